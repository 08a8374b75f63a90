/*
 * Waits for the SDK's list of package paths, then runs a coroutine that loads them one after
 * another and opens the scene at the end. Each package also starts a separate fill animation,
 * which the loading does not wait for.
 */
#include "services/LoadFromFileExample.h"

#include <algorithm>
#include <memory>

#include "platform/http.h"
#include "platform/log.h"
#include "platform/package.h"
#include "services/ClientIdeSystem.h"

namespace ls {

void LoadFromFileExample::Start() {
    // The answer may come after this object is gone; the reference then tests false and the paths
    // are dropped.
    Ref<LoadFromFileExample> self(this);
    ClientIdeSystem::Control("onAbPath", PathsCallback([self](const std::vector<std::string>& p) {
                                 if (self) self->acceptPaths(p);
                             }));
}

void LoadFromFileExample::acceptPaths(const std::vector<std::string>& paths) {
    PathArr = paths;
    startSequence(loadAll());
}

Sequence LoadFromFileExample::progress(int n, int count) {
    const float target = float(n) / float(count);
    // The fill restarts from 0 for each package and stops at the first step past its share:
    // package 1 of 3 has target 0.333 and ends at about 0.35. For the last one the step can pass
    // 1, hence the cap.
    for (float v = 0; v <= target;) {
        co_await wait::seconds(0.01f);
        v += 0.05f;
        if (LodingImage) LodingImage->fillAmount = std::min(v, 1.0f);
    }
}

Sequence LoadFromFileExample::loadAll() {
    while (!package::ready()) co_await wait::nextFrame();
    // A copy, because acceptPaths may replace PathArr while this coroutine is suspended.
    const std::vector<std::string> paths = PathArr;
    const int count = int(paths.size());
    for (int i = 0; i < count; ++i) {
        startSequence(progress(i + 1, count));
        const std::string& path = paths[std::size_t(i)];
        if (path.empty()) continue;
        while (!package::ready()) {
            log::info("packages: the cache is busy; " + http::forLog(path) + " waits a frame");
            co_await wait::nextFrame();
        }
        struct Result {
            bool done = false, ok = false;
            std::string error;
        };
        // Shared with the callback, which may run after this coroutine has been stopped.
        auto result = std::make_shared<Result>();
        package::load(path, kPackageVersion, [result](bool ok, const std::string& error) {
            result->done = true;
            result->ok = ok;
            result->error = error;
        });
        // A plain pointer in the condition (see NativeAdView's picture download).
        const Result* pending = result.get();
        co_await wait::until([pending] { return pending->done; });
        if (!result->ok) {
            log::warn("packages: " + http::forLog(path) + " not loaded: " + result->error);
            if (failureNote) failureNote->setActive(true);
            co_return;
        }
    }
    if (!sceneName.empty()) world().loadScene(sceneName);
}

}  // namespace ls

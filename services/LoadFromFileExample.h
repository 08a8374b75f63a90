// The start-up loader: asks the SDK for the content packages of this build ("onAbPath"),
// loads each in turn through the package cache (platform/package.h) with a progress fill,
// and then opens sceneName. A package that fails to load stops it on its progress image, with
// the reason logged and failureNote shown; the scene is not opened.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class LoadFromFileExample : public Behaviour {
public:
    static constexpr int kPackageVersion = 1;

    std::vector<std::string> PathArr;
    std::string sceneName;
    Ref<ui::Image> LodingImage;
    // Optional: shown when a package fails, so the player sees why the loader stopped.
    Ref<GameObject> failureNote;

    void Start() override;
    // What the path callback does.
    void acceptPaths(const std::vector<std::string>& paths);

private:
    Sequence loadAll();
    Sequence progress(int n, int count);
};

}  // namespace ls

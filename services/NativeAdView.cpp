#include "services/NativeAdView.h"

#include <memory>

#include "platform/http.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/render.h"
#include "services/ClientIdeSystem.h"

namespace ls {

namespace {

void show(Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
void clear(Ref<ui::Image>& i) {
    NativeAdView::clearPicture(i.get());
}

bool webAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

// An empty picture draws nothing (not a white box); a picture that arrives draws as it is.
void NativeAdView::clearPicture(ui::Image* i) {
    if (!i) return;
    i->texture.reset();
    i->color = {1, 1, 1, 0};
}

Color NativeAdView::closeAreaColor(bool isTest) {
    return {0, 1, 34 / 255.0f, (isTest ? 120 : 0) / 255.0f};
}

// Must run before showPictures for a new advert: it raises the generation, so downloads started
// earlier would be dropped along with the old ones.
void NativeAdView::resetParts(NativeAdParts p) {
    forgetDownloads();
    show(p.imageGroup, false);
    show(p.smallGroup, false);
    show(p.threeGroup, false);
    show(p.videoGroup, false);
    clear(p.image);
    clear(p.smallImage);
    clear(p.video);
    if (p.threeGroup) clearPicture(p.threeGroup->getComponent<ui::Image>());
    for (auto& i : p.threeImages) clear(i);
}

bool NativeAdView::showPictures(NativeAdParts p, const JCLNaviteAdItem& item) {
    const std::string first = item.imgUrlList.empty() ? "" : item.imgUrlList[0];
    auto single = [&](Ref<GameObject>& group, Ref<ui::Image>& image, bool needsPicture) {
        // Without an address no group is shown. A small picture may be missing and the advert
        // still goes on; a large picture or video refuses it.
        if (first.empty()) return !needsPicture;
        downloadPicture(first, image);
        show(group, true);
        return true;
    };
    switch (layoutOf(item.creativeType)) {
        case AdLayout::LargePicture:
            return single(p.imageGroup, p.image, true);
        case AdLayout::Video:
            return single(p.videoGroup, p.video, true);
        case AdLayout::SmallPicture:
            return single(p.smallGroup, p.smallImage, false);
        case AdLayout::ThreePictures:
            if (item.imgUrlList.empty()) return false;
            // The first picture is fetched twice: once as the backdrop here and once for the first
            // of the three images below.
            if (p.threeGroup)
                downloadPicture(first, Ref<ui::Image>(p.threeGroup->getComponent<ui::Image>()));
            // Stops at the shorter of the two lists: with two addresses and three images, the
            // third stays empty from the reset.
            for (std::size_t i = 0; i < item.imgUrlList.size() && i < p.threeImages.size(); ++i)
                downloadPicture(item.imgUrlList[i], p.threeImages[i]);
            show(p.threeGroup, true);
            return true;
        case AdLayout::None:
            return true;
    }
    return true;
}

void NativeAdView::placeCloseArea(GameObject* area, const JCLADConfig& c) {
    if (!area) return;
    if (auto* rt = area->getComponent<ui::RectTransform>()) {
        rt->sizeDelta = {float(c.closeBtnWidth), float(c.closeBtnHeight)};
        // The config measures y downward and the UI upward, so a closePosY of 30 becomes -30.
        rt->anchoredPosition = {float(c.closePosX), -float(c.closePosY)};
    }
    if (auto* img = area->getComponent<ui::Image>()) img->color = closeAreaColor(c.isTest);
}

void NativeAdView::report(const char* command) const {
    ClientIdeSystem::Control(command, adId);
}

void NativeAdView::downloadPicture(const std::string& url, Ref<ui::Image> target) {
    // The generation is taken now, when the download is asked for, and compared after the answer.
    startSequence(pictureSequence(url, std::move(target), generation_));
}

Sequence NativeAdView::pictureSequence(std::string url, Ref<ui::Image> target,
                                       unsigned generation) {
    ++num;
    if (!webAddress(url)) {
        log::warn("native advert: picture " + http::forLog(url) +
                  " is not an http or https address");
        co_return;
    }
    // Shared with the callback: the sequence may be stopped before the answer comes. The
    // picture is decoded on the picture worker from the moment it arrives: a large one would
    // hold a frame up for tens of milliseconds.
    struct Answer {
        bool done = false, ok = false;
        std::shared_ptr<image::Decoding> picture;
    };
    auto answer = std::make_shared<Answer>();
    http::Request r;
    r.url = url;
    r.timeoutSeconds = kPictureSeconds;
    r.maxBytes = kPictureBytes;
    r.owner = life();
    http::get(std::move(r), [answer](bool ok, std::string body) {
        answer->ok = ok;
        if (ok) answer->picture = image::decodeLater(std::move(body));
        answer->done = true;
    });
    // A plain pointer in the condition: the frame keeps the answer alive, and the compiler is
    // known to mishandle a lambda owning a shared_ptr inside co_await.
    const Answer* pending = answer.get();
    co_await wait::until([pending] {
        return pending->done && (!pending->picture || pending->picture->done.load());
    });
    if (!answer->ok) co_return;  // the HTTP layer logged why
    const image::Decoding& decoded = *answer->picture;
    if (!decoded.ok) {
        log::warn("native advert: picture " + http::forLog(url) + " unusable: " + decoded.why);
        co_return;
    }
    if (generation != generation_ || !target) co_return;  // a newer advert took the view
    const image::Picture& pic = decoded.picture;
    render::TextureParams params;
    params.repeat = false;
    target->texture = std::make_shared<Texture>("native advert", pic.width, pic.height, 4,
                                                pic.rgba.data(), params);
    target->color = {1, 1, 1, 1};
}

}  // namespace ls

// What the two native advert views (ADCanvasInfo, ADCanvasIconInfo) share: the picture groups
// chosen by the advert's layout, the close area, picture downloads and the reports.
//
// Pictures come over http or https only, at most kPictureBytes and kPictureSeconds each, and
// are decoded within image::Limits; one that fails leaves its image empty with one log line
// and the advert shows without it. A download that ends after the view was reset (a newer
// advert, a close) is dropped.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"
#include "services/NativeAdRecord.h"

namespace ls {

// The parts of a view that one layout fills, by reference into the view's own members.
struct NativeAdParts {
    Ref<GameObject>& imageGroup;
    Ref<ui::Image>& image;
    Ref<GameObject>& smallGroup;
    Ref<ui::Image>& smallImage;
    Ref<GameObject>& threeGroup;  // its own Image is the backdrop of the three pictures
    std::vector<Ref<ui::Image>>& threeImages;
    Ref<GameObject>& videoGroup;
    Ref<ui::Image>& video;
};

class NativeAdView : public Behaviour {
public:
    static constexpr std::size_t kPictureBytes = std::size_t(4) << 20;
    static constexpr float kPictureSeconds = 10;

    std::string adId;
    int num = 0;  // picture downloads started

    // Empties a picture: it then draws nothing until a new one arrives.
    static void clearPicture(ui::Image* image);
    // The colour of the close area: visible green in test set-ups, else invisible.
    static Color closeAreaColor(bool isTest);

protected:
    // Hides the picture groups and empties every picture of `parts`.
    void resetParts(NativeAdParts parts);
    // Step 5 of a show: fills and shows the group of the item's layout. False when the advert
    // must not show at all (a large picture or video without a picture address).
    bool showPictures(NativeAdParts parts, const JCLNaviteAdItem& item);
    // Sizes, places and colours a close area.
    static void placeCloseArea(GameObject* area, const JCLADConfig& config);
    // Downloads `url` into `target` (a timed sequence per picture).
    void downloadPicture(const std::string& url, Ref<ui::Image> target);
    void report(const char* command) const;
    // Makes downloads still running for the previous advert land nowhere.
    void forgetDownloads() { ++generation_; }

private:
    Sequence pictureSequence(std::string url, Ref<ui::Image> target, unsigned generation);
    unsigned generation_ = 0;
};

}  // namespace ls

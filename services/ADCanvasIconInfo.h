// The icon-sized native advert: a small card (the full icon advert) or, in mini mode, a single
// small picture, placed on the screen where the advert's record says. The SDK hands it the
// advert (ClientIdeMessage::callIconNaviteData); reports go back with the "icon_" names.
#pragma once
#include <vector>

#include "platform/instance.h"
#include "platform/mathx.h"
#include "services/NativeAdView.h"

namespace ls {

class ADCanvasIconInfo : public NativeAdView {
public:
    static inline InstanceSlot<ADCanvasIconInfo> Instance;

    Ref<GameObject> Icon_NativeGroup;  // the whole icon area
    Ref<GameObject> Icon_NativeAd;     // the full icon advert
    Ref<GameObject> Icon_AdImageGroup;
    Ref<ui::Image> Icon_AdImage;
    Ref<GameObject> Icon_AdSmallGroup;
    Ref<ui::Image> Icon_AdSmallImage;
    Ref<GameObject> Icon_AdThreeGroup;
    std::vector<Ref<ui::Image>> Icon_AdThreeImages;
    Ref<GameObject> Icon_AdVideoGroup;
    Ref<ui::Image> Icon_Advideo;
    Ref<GameObject> Icon_AdTextGroup;
    Ref<GameObject> Icon_AdCloseBtn;  // the close area
    Ref<GameObject> Icon_AdCloseIcon;
    Ref<ui::Text> Icon_AdSourceText, Icon_AdTitle;
    Ref<GameObject> Icon_miniAD;  // mini mode
    Ref<ui::Image> Icon_miniAdImage;
    Ref<GameObject> Icon_miniAdCloseBtn;
    Ref<GameObject> Icon_miniAdCloseIcon;

    bool Icon_AdTextGroupBtn = false;
    bool Icon_AdCloseIconBtn = false;

    void Awake() override;
    void OnDestroy() override;

    void infoNative();
    void showNativeAD(const JCLNaviteAdData& record);
    void clickNativeBtn();
    void onNativeDownload();
    void onNativeClose();
    void clickNativeCloseBg();
    void clickNativeTextGroup();
    void onCallNativeClose();
    void setIconShow(bool show);

    // The placement rule: anchors both corners of `rect` at the chosen edge and sets its
    // position `icon`'s distance from it, kept on a screen of `screen` canvas units.
    static void placeIcon(ui::RectTransform& rect, const JCLIconAd& icon, Vec2 screen);

private:
    NativeAdParts parts();
    Vec2 screenSize() const;
};

}  // namespace ls

// The large native advert panel: texts, one picture group by the advert's layout, the action
// and download buttons, the close button and the close area. The SDK hands it the advert
// (ClientIdeMessage::callNaviteData); shows, clicks, download requests and the player's close
// go back as reports with the advert's adId.
#pragma once
#include <vector>

#include "platform/instance.h"
#include "services/NativeAdView.h"

namespace ls {

class ADCanvasInfo : public NativeAdView {
public:
    static inline InstanceSlot<ADCanvasInfo> Instance;

    Ref<GameObject> NativeAd;  // the whole panel
    Ref<GameObject> AdImageGroup;
    Ref<ui::Image> AdImage;
    Ref<GameObject> AdSmallGroup;
    Ref<ui::Image> AdSmallImage;
    Ref<GameObject> AdThreeGroup;
    std::vector<Ref<ui::Image>> AdThreeImages;
    Ref<GameObject> AdVideoGroup;
    Ref<ui::Image> Advideo;  // the video, shown as a still picture
    Ref<GameObject> AdTextGroup;
    Ref<GameObject> AdCloseBtn;   // the close area
    Ref<GameObject> AdCloseIcon;  // the close button
    Ref<GameObject> AdBtn;
    Ref<ui::Text> AdBtnText, AdSourceText, AdTitle;

    bool AdTextGroupBtn = false;  // a tap on the texts counts as a click
    bool AdCloseIconBtn = false;  // a tap on the close area counts as a click

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void infoNative();
    void showNativeAD(const JCLNaviteAdData& record);
    void clickNativeBtn();
    void onNativeDownload();
    void onNativeClose();
    void clickNativeCloseBg();
    void clickNativeTextGroup();
    void onCallNativeClose();
    void Func();

private:
    NativeAdParts parts();
};

}  // namespace ls

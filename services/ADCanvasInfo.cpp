/*
 * Fits the canvas to the screen's orientation, then shows one large advert per SDK record.
 * showNativeAD clears the old state, checks the record, fills texts and pictures, and only then
 * activates the panel and reports the show. The click handlers rely on what it stored: the flags
 * choose which areas count, and an empty adId silences click and download reports.
 */
#include "services/ADCanvasInfo.h"

#include "platform/device.h"
#include "platform/log.h"

namespace ls {

void ADCanvasInfo::Awake() {
    Instance.set(this);
}

void ADCanvasInfo::OnDestroy() {
    Instance.clear(this);
}

NativeAdParts ADCanvasInfo::parts() {
    return {AdImageGroup, AdImage,       AdSmallGroup, AdSmallImage,
            AdThreeGroup, AdThreeImages, AdVideoGroup, Advideo};
}

void ADCanvasInfo::Start() {
    if (auto* scaler = gameObject().getComponent<ui::CanvasScaler>()) {
        // The reference size's long side follows the screen's; a square screen takes the portrait
        // setting.
        if (device::screenWidth() > device::screenHeight())
            scaler->setScaleWithScreenSize({1024, 576}, 1);
        else
            scaler->setScaleWithScreenSize({576, 1024}, 0);
    }
}

// Does not touch the panel's own active state, so callers hide NativeAd themselves.
void ADCanvasInfo::infoNative() {
    resetParts(parts());
    AdTextGroupBtn = false;
    AdCloseIconBtn = false;
    for (Ref<ui::Text>* t : {&AdSourceText, &AdBtnText, &AdTitle})
        if (*t) (*t)->text.clear();
}

void ADCanvasInfo::showNativeAD(const JCLNaviteAdData& record) {
    infoNative();
    // An advert that does not show hides the one before: never old pictures under new texts.
    if (NativeAd) NativeAd->setActive(false);
    if (record.code != 200 || record.adList.empty()) return;
    const JCLNaviteAdItem& item = record.adList[0];
    if (AdSourceText) AdSourceText->text = item.source;
    if (AdBtnText) AdBtnText->text = item.clickBtnTxt;
    if (AdTitle) AdTitle->text = item.title;
    placeCloseArea(AdCloseBtn.get(), record.config);
    AdTextGroupBtn = record.config.isTextBtn;
    AdCloseIconBtn = record.config.closeBgBtn;
    // Texts and flags are already filled in, so a failure clears them; the panel is still hidden
    // at this point.
    if (!showPictures(parts(), item)) {
        infoNative();
        return;
    }
    if (NativeAd) NativeAd->setActive(true);
    adId = item.adId;
    report("reportAdShow");
}

void ADCanvasInfo::clickNativeBtn() {
    if (!adId.empty()) report("reportAdClick");
}

void ADCanvasInfo::onNativeDownload() {
    if (!adId.empty()) report("startDownload");
}

void ADCanvasInfo::clickNativeCloseBg() {
    if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasInfo::clickNativeTextGroup() {
    if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasInfo::onNativeClose() {
    if (NativeAd) NativeAd->setActive(false);
    infoNative();
    report("reportAdclose");
}

// Closes as onNativeClose does, without the close report.
void ADCanvasInfo::onCallNativeClose() {
    if (NativeAd) NativeAd->setActive(false);
    infoNative();
}

void ADCanvasInfo::Func() {
    // Videos are shown as their still picture on the desktop; there is no player to start.
    log::info("native advert: no video player; the still picture stays");
}

}  // namespace ls

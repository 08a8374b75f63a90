/*
 * Shows one icon advert at a time from an SDK record and reports what the player does with it.
 * showNativeAD clears the old advert, fills the texts, places the cards and then picks the mini
 * picture or the full card by the icon's type. The adId it stores last lets later clicks and
 * downloads be reported, since both are skipped while it is empty. The two button flags come from
 * the record and decide which extra taps count as clicks.
 */
#include "services/ADCanvasIconInfo.h"

#include "platform/device.h"

namespace ls {

void ADCanvasIconInfo::Awake() {
    Instance.set(this);
}

void ADCanvasIconInfo::OnDestroy() {
    Instance.clear(this);
}

NativeAdParts ADCanvasIconInfo::parts() {
    return {Icon_AdImageGroup, Icon_AdImage,       Icon_AdSmallGroup, Icon_AdSmallImage,
            Icon_AdThreeGroup, Icon_AdThreeImages, Icon_AdVideoGroup, Icon_Advideo};
}

// Canvas units when this object carries a canvas, otherwise the device's pixels.
Vec2 ADCanvasIconInfo::screenSize() const {
    if (auto* c = gameObject().getComponent<ui::Canvas>()) return c->size();
    return {float(device::screenWidth()), float(device::screenHeight())};
}

// Half the rect's size is added to the record's distance. A rect 100 wide, set 20 from the right,
// gets anchor 1 and x = -(50 + 20) = -70.
void ADCanvasIconInfo::placeIcon(ui::RectTransform& rect, const JCLIconAd& icon, Vec2 screen) {
    const float w = rect.sizeDelta.x / 2, h = rect.sizeDelta.y / 2;
    // An edge name not matched below keeps the centre anchor, with the record's number as a plain
    // offset.
    float ax = 0.5f, ay = 0.5f;
    float x = float(icon.horizontal_num), y = float(icon.vertical_num);
    if (icon.horizontal == "left")
        ax = 0, x = w + icon.horizontal_num;
    else if (icon.horizontal == "right")
        ax = 1, x = -(w + icon.horizontal_num);
    if (icon.vertical == "top")
        ay = 1, y = -(h + icon.vertical_num);
    else if (icon.vertical == "bottom")
        ay = 0, y = h + icon.vertical_num;
    rect.setAnchors({ax, ay}, {ax, ay});
    // Limits the offset in both directions: on a screen 1000 wide with w at 50, 980 becomes 950
    // and -980 becomes -950.
    const float maxX = screen.x - w, maxY = screen.y - h;
    if (x > 0 && x > maxX) x = maxX;
    if (x <= 0 && -x > maxX) x = -maxX;
    if (y > 0 && y > maxY) y = maxY;
    if (y <= 0 && -y > maxY) y = -maxY;
    rect.anchoredPosition = {x, y};
}

void ADCanvasIconInfo::infoNative() {
    resetParts(parts());
    Icon_AdTextGroupBtn = false;
    Icon_AdCloseIconBtn = false;
    for (Ref<ui::Text>* t : {&Icon_AdSourceText, &Icon_AdTitle})
        if (*t) (*t)->text.clear();
    if (Icon_miniAD) Icon_miniAD->setActive(false);
    if (Icon_NativeAd) Icon_NativeAd->setActive(false);
    clearPicture(Icon_miniAdImage.get());
}

void ADCanvasIconInfo::showNativeAD(const JCLNaviteAdData& record) {
    // Clearing comes before the check, so a refused record leaves both cards hidden.
    infoNative();
    if (record.code != 200 || record.adList.empty()) return;
    const JCLNaviteAdItem& item = record.adList[0];
    if (Icon_AdSourceText) Icon_AdSourceText->text = item.source;
    if (Icon_AdTitle) Icon_AdTitle->text = item.title;
    const Vec2 screen = screenSize();
    for (GameObject* o : {Icon_NativeAd.get(), Icon_miniAD.get()})
        if (auto* rt = o ? o->getComponent<ui::RectTransform>() : nullptr)
            placeIcon(*rt, record.icon, screen);
    Icon_AdTextGroupBtn = record.config.isTextBtn;
    Icon_AdCloseIconBtn = record.config.closeBgBtn;
    const bool mini = record.icon.type == 2;
    if (mini) {
        placeCloseArea(Icon_miniAdCloseBtn.get(), record.config);
        std::string picture = item.icon;
        // The first listed image stands in when the advert has no icon.
        if (picture.empty() && !item.imgUrlList.empty()) picture = item.imgUrlList[0];
        if (!picture.empty()) downloadPicture(picture, Icon_miniAdImage);
        if (Icon_miniAD) Icon_miniAD->setActive(true);
    } else {
        placeCloseArea(Icon_AdCloseBtn.get(), record.config);
        // The texts and flags are already set by now, so a failure has to clear them again.
        if (!showPictures(parts(), item)) {
            infoNative();
            return;
        }
        if (Icon_NativeAd) Icon_NativeAd->setActive(true);
    }
    // The group is switched on after the early returns, so a refused advert does not open it.
    if (Icon_NativeGroup) Icon_NativeGroup->setActive(true);
    adId = item.adId;
    report("icon_reportAdShow");
}

void ADCanvasIconInfo::clickNativeBtn() {
    if (!adId.empty()) report("icon_reportAdClick");
}

void ADCanvasIconInfo::onNativeDownload() {
    if (!adId.empty()) report("icon_startDownload");
}

// A tap here counts as a click if the record asked for it; it does not close the advert.
void ADCanvasIconInfo::clickNativeCloseBg() {
    if (Icon_AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasIconInfo::clickNativeTextGroup() {
    if (Icon_AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasIconInfo::onNativeClose() {
    if (Icon_NativeGroup) Icon_NativeGroup->setActive(false);
    infoNative();
    report("icon_reportAdclose");
}

// Closes as onNativeClose does, but sends no report.
void ADCanvasIconInfo::onCallNativeClose() {
    if (Icon_NativeGroup) Icon_NativeGroup->setActive(false);
    infoNative();
}

// Toggles the area alone; the advert's contents and adId stay as they are.
void ADCanvasIconInfo::setIconShow(bool show) {
    if (Icon_NativeGroup) Icon_NativeGroup->setActive(show);
}

}  // namespace ls

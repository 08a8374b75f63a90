// The native advert the channel SDK hands the game to draw itself, as JSON, read by field name.
// A field missing from the text (or null) keeps its default: 0, false, empty, no list.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ls {

struct JCLNaviteAdItem {
    std::string adId;  // sent back with every report
    std::string title;
    std::string desc;
    std::string source;  // the advertiser
    std::string icon;    // the small picture of the mini icon advert
    std::vector<std::string> imgUrlList;
    std::vector<std::string> videoUrlList;
    std::vector<std::string> videoRatio;
    std::string logoUrl;
    std::string clickBtnTxt;
    int creativeType = 0;  // the layout, see layoutOf()
    int interactionType = 0;
};

struct JCLADConfig {
    bool closeBgBtn = false;  // a tap on the close area counts as a click on the advert
    bool isTest = false;      // draw the close area visibly
    bool isTextBtn = false;   // a tap on the text area counts as a click on the advert
    int closeBtnWidth = 0, closeBtnHeight = 0;  // UI units
    int closePosX = 0, closePosY = 0;           // y measured downward
};

struct JCLIconAd {
    int type = 0;            // 2: mini mode (one small picture); else the full icon advert
    std::string horizontal;  // "left", "right", else the centre
    std::string vertical;    // "top", "bottom", else the middle
    int horizontal_num = 0, vertical_num = 0;  // distance from the chosen edges, UI units
};

struct JCLNaviteAdData {
    std::vector<JCLNaviteAdItem> adList;  // only the first is shown
    int code = 0;                         // shown only when 200
    JCLADConfig config;
    JCLIconAd icon;
};

enum class AdLayout { LargePicture, Video, SmallPicture, ThreePictures, None };
AdLayout layoutOf(int creativeType);

// Bounds on what a record may hold; a record beyond them is refused whole.
constexpr std::size_t kMaxAdListEntries = 8;
constexpr std::size_t kMaxAdUrls = 8;
constexpr std::size_t kMaxAdText = 2048;  // bytes of any one text

// Reads a record. Not JSON (or not valid UTF-8), not an object, a value of the wrong type, a
// list or text beyond the bounds, nesting or length beyond the channel's limits, or a record
// with code 200 and no advert: false with the reason in `why`, and `out` untouched.
bool readNativeAd(const std::string& text, JCLNaviteAdData& out, std::string& why);

}  // namespace ls

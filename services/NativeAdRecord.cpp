/*
 * Turns the channel's JSON text into an advert record and maps creative types to layouts.
 * readNativeAd parses the text, then walks the list, the config and the icon with one Fields
 * reader per object, all writing to the same reason string. The result is built in a local record
 * and handed over only after the last check.
 */
#include "services/NativeAdRecord.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "services/ChannelAnswer.h"

namespace ls {

// A listed code above 100 has the layout of the code 100 lower: 106 gives Video like 6. Unlisted
// codes, among them the default 0, give None.
AdLayout layoutOf(int creativeType) {
    switch (creativeType) {
        case 2:
        case 3:
        case 4:
        case 102:
        case 103:
        case 104:
            return AdLayout::LargePicture;
        case 6:
        case 9:
        case 106:
        case 109:
            return AdLayout::Video;
        case 7:
        case 107:
            return AdLayout::SmallPicture;
        case 8:
        case 108:
            return AdLayout::ThreePictures;
        default:
            return AdLayout::None;
    }
}

namespace {

using nlohmann::json;

// Reads the fields of one object; the first problem stops it and names the field.
class Fields {
public:
    // Keeps references to the object and to the reason, so both must outlive the reader. The path
    // goes in front of the key in messages: "adList[2]." and "title" give "adList[2].title".
    Fields(const json& j, std::string path, std::string& why)
        : j_(j), path_(std::move(path)), why_(why) {}

    bool ok() const { return ok_; }
    void text(const char* key, std::string& out) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_string()) return fail(key, "is not a text");
        const auto& s = v->get_ref<const std::string&>();
        if (s.size() > kMaxAdText) return fail(key, "is too long");
        out = s;
    }
    void integer(const char* key, int& out) {
        const json* v = find(key);
        if (!v) return;
        // Unsigned comes first because is_number_integer() is true for unsigned values as well,
        // and a huge one read as int64 would wrap. Here 3000000000 is refused as above 2147483647.
        // A number written as 1.0 is a float to the parser and is refused below as not whole.
        if (v->is_number_unsigned()) {
            auto n = v->get<std::uint64_t>();
            if (n > std::uint64_t(std::numeric_limits<int>::max()))
                return fail(key, "is out of range");
            out = int(n);
        } else if (v->is_number_integer()) {
            auto n = v->get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return fail(key, "is out of range");
            out = int(n);
        } else {
            fail(key, "is not a whole number");
        }
    }
    void flag(const char* key, bool& out) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_boolean()) return fail(key, "is not true or false");
        out = v->get<bool>();
    }
    void texts(const char* key, std::vector<std::string>& out) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_array()) return fail(key, "is not a list");
        if (v->size() > kMaxAdUrls) return fail(key, "has too many entries");
        // Collected aside, so a bad entry halfway leaves `out` as it was.
        std::vector<std::string> got;
        for (const json& e : *v) {
            if (!e.is_string()) return fail(key, "holds something other than texts");
            if (e.get_ref<const std::string&>().size() > kMaxAdText)
                return fail(key, "holds a text too long");
            got.push_back(e.get<std::string>());
        }
        out = std::move(got);
    }
    // An object field; null or missing gives nullptr (the defaults stay).
    const json* object(const char* key) {
        const json* v = find(key);
        if (v && !v->is_object()) {
            fail(key, "is not an object");
            return nullptr;
        }
        return v;
    }
    const json* list(const char* key) {
        const json* v = find(key);
        if (v && !v->is_array()) {
            fail(key, "is not a list");
            return nullptr;
        }
        return v;
    }
    void fail(const char* key, const char* what) {
        // Only the first problem is kept; later ones would hide the cause.
        if (!ok_) return;
        ok_ = false;
        why_ = "\"" + path_ + key + "\" " + what;
    }

private:
    // After a failure each lookup gives nullptr, which readers take as a missing field. Callers
    // can therefore read a run of fields and test ok() once at the end. JSON null counts as
    // missing too.
    const json* find(const char* key) {
        if (!ok_) return nullptr;
        auto it = j_.find(key);
        if (it == j_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    const json& j_;
    std::string path_;
    std::string& why_;
    bool ok_ = true;
};

bool readItem(const json& j, std::size_t index, JCLNaviteAdItem& item, std::string& why) {
    if (!j.is_object()) {
        why = "\"adList[" + std::to_string(index) + "]\" is not an object";
        return false;
    }
    // The index counts from 0, as in the JSON list, so the reason points at the exact entry.
    Fields f(j, "adList[" + std::to_string(index) + "].", why);
    f.text("adId", item.adId);
    f.text("title", item.title);
    f.text("desc", item.desc);
    f.text("source", item.source);
    f.text("icon", item.icon);
    f.texts("imgUrlList", item.imgUrlList);
    f.texts("videoUrlList", item.videoUrlList);
    f.texts("videoRatio", item.videoRatio);
    f.text("logoUrl", item.logoUrl);
    f.text("clickBtnTxt", item.clickBtnTxt);
    f.integer("creativeType", item.creativeType);
    f.integer("interactionType", item.interactionType);
    return f.ok();
}

}  // namespace

bool readNativeAd(const std::string& text, JCLNaviteAdData& out, std::string& why) {
    json j;
    if (!parseChannelJson(text, j, why)) return false;
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    JCLNaviteAdData next;
    Fields top(j, "", why);
    top.integer("code", next.code);
    if (const json* list = top.list("adList")) {
        // This clears top.ok(), so the loop below reads no entry, the later lookups on `top` find
        // nothing, and the check near the end returns false.
        if (list->size() > kMaxAdListEntries) top.fail("adList", "has too many entries");
        for (std::size_t i = 0; top.ok() && i < list->size(); ++i) {
            JCLNaviteAdItem item;
            // The reason is already in `why`, written by the item's own reader; `top` does not
            // know of the failure, so it must be passed on here.
            if (!readItem((*list)[i], i, item, why)) return false;
            next.adList.push_back(std::move(item));
        }
    }
    if (const json* c = top.object("config")) {
        Fields f(*c, "config.", why);
        f.flag("closeBgBtn", next.config.closeBgBtn);
        f.flag("isTest", next.config.isTest);
        f.flag("isTextBtn", next.config.isTextBtn);
        f.integer("closeBtnWidth", next.config.closeBtnWidth);
        f.integer("closeBtnHeight", next.config.closeBtnHeight);
        f.integer("closePosX", next.config.closePosX);
        f.integer("closePosY", next.config.closePosY);
        // Each nested reader has its own ok flag, separate from that of `top`, and needs its own
        // test.
        if (!f.ok()) return false;
    }
    if (const json* ic = top.object("icon")) {
        Fields f(*ic, "icon.", why);
        f.integer("type", next.icon.type);
        f.text("horizontal", next.icon.horizontal);
        f.text("vertical", next.icon.vertical);
        f.integer("horizontal_num", next.icon.horizontal_num);
        f.integer("vertical_num", next.icon.vertical_num);
        if (!f.ok()) return false;
    }
    // Catches what `top` itself met: a bad "code", or a list or object field of the wrong type.
    if (!top.ok()) return false;
    // Only code 200 demands an advert; a record with another code and an empty list is accepted.
    if (next.code == 200 && next.adList.empty()) {
        why = "code 200 but no advert in \"adList\"";
        return false;
    }
    // The single write to `out`, after all checks, which keeps the caller's record whole on
    // failure.
    out = std::move(next);
    return true;
}

}  // namespace ls

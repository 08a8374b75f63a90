// Every screen of the game, walked in Chinese: each image finds its sprite, and no text a
// player can see is left in English (names, numbers and units aside).
#include <set>

#include "platform/ui.h"
#include "ride/Milestones.h"
#include "ride_run.h"
#include "services/JOperateFunction.h"
#include "services/LanguageTextComponent.h"

using namespace e2e;

namespace {

// What a text shows in the Chinese game: its Chinese version when it has one.
std::string shownInChinese(ui::Text& t) {
    if (auto* lang = t.gameObject().getComponent<LanguageTextComponent>())
        return lang->ChineseText.empty() ? t.text : lang->ChineseText;
    return t.text;
}

bool hasCjk(const std::string& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xE3 && c <= 0xE9) return true;  // U+3000..U+9FFF and the full-width forms
        if (c == 0xEF && static_cast<unsigned char>(s[i + 1]) >= 0xBC) return true;
    }
    return false;
}

// Latin words allowed in the Chinese game: the game's and the bikes' names, units and marks.
bool allowedWord(const std::string& w) {
    static const std::set<std::string> ok = {"LANESPLIT", "Lanesplit", "KM",  "KM/H", "MPH",
                                             "X",         "N",         "GIF", "Pc",   "Null"};
    return ok.contains(w);
}

// The Latin words of s that are not allowed ("" when there are none).
std::string englishIn(const std::string& s) {
    std::string bad, word;
    auto flush = [&] {
        bool letters = false;
        for (char c : word) letters |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (letters && !allowedWord(word)) bad += (bad.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : s) {
        if (c == ' ' || c == '\n' || c == '!' || c == '?' || c == '.' || c == ',' || c == ':' ||
            c == '(' || c == ')' || c == '+' || c == '-')
            flush();
        else
            word += c;
    }
    flush();
    return bad;
}

class Screens : public RideRun {
protected:
    void walk(const std::string& where) {
        for (ui::Image* img : w().findObjectsOfType<ui::Image>(true))
            if (!img->sprite.empty())
                EXPECT_TRUE(ui::hasSprite(img->sprite))
                    << where << ": " << img->gameObject().name << " draws a sprite \""
                    << img->sprite << "\" nobody registered";
        for (ui::Text* t : w().findObjectsOfType<ui::Text>(true)) {
            const std::string s = shownInChinese(*t);
            if (s.empty() || hasCjk(s)) continue;
            // The 1 km milestone has no Chinese text of its own: it says the same in both.
            if (s == ride::kMilestones[0].english) continue;
            const std::string english = englishIn(s);
            EXPECT_TRUE(english.empty())
                << where << ": " << t->gameObject().name << " shows \"" << s << "\" in Chinese";
        }
    }
};

TEST_F(Screens, EveryScreenFindsItsSpritesAndSpeaksChinese) {
    struct Case {
        const char* mode;
        const char* scene;
        int selectedCar;  // the police bike brings the siren button
    };
    // The city first: sprites stay registered for the whole process, so a screen that leaned
    // on another's registration would pass after that one.
    const Case cases[] = {{"city", "A_MainMap", 2},    {"race", "Start", 0},
                          {"race", "Garage", 0},       {"race", "Desert", 2},
                          {"demolition", "Desert", 0}, {"race", "Packages", 0}};
    for (const Case& c : cases) {
        const std::string where = std::string(c.scene) + " " + c.mode;
        SCOPED_TRACE(where);
        TearDown();
        prepare(c.mode, false, 7, "zh");
        SettingsStore::setInt(keys::selectedCar, c.selectedCar);
        w().loadSceneNow(c.scene);
        run(0.5f);
        if (JOperateFunction::Instance)
            for (const TemplateRef& t :
                 {JOperateFunction::Instance->LBR, JOperateFunction::Instance->RP})
                w().instantiate(t);
        frame();
        walk(where);
    }
}

}  // namespace

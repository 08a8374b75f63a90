/*
 * Builds the controls and display settings pages on one canvas of their own. The page components
 * live on a separate host object, and the builders hand each one its panel and the texts it has to
 * update. Presses go back to the component with a row number, plus a slot number for key bindings,
 * so the order in which rows are built is part of the agreement between the two. Both panels start
 * hidden.
 */
#include "content/ui/settings_pages.h"

#include "content/ui/front_widgets.h"
#include "frontend/Bindings.h"
#include "frontend/ControlsPage.h"
#include "frontend/DisplayPage.h"
#include "services/LanguageTextComponent.h"

namespace content {

using namespace ls;

namespace {

constexpr int kOrder = 60;  // above the garage's and the ride's screens, below the focus frame
// Within +-460 of the middle, so a 4:3 screen shows the pages whole.
const Place kPanel{{0.5f, 0.5f}, {0, 0}, {920, 700}};
// Heights are measured from the panel's middle, with up positive; the panel reaches 350 either
// way.
constexpr float kTitleY = 306, kHeaderY = 258, kRowTop = 222, kRowStep = 37;
constexpr float kLabelX = -290, kLabelW = 300;
// Centres of the two key columns and the gamepad column. At 186 wide they cover -123 to 63, 77 to
// 263 and 267 to 453, so they clear the labels, which end at -140, and stay inside the panel's
// 460.
constexpr float kSlotX[3] = {-30, 170, 360};
constexpr float kSlotW = 186, kSlotH = 32;

Place centred(float x, float y, float w, float h) {
    return {{0.5f, 0.5f}, {x, y}, {w, h}};
}

// The text inside a front button, whose caption the page sets in every language.
ui::Text* caption(ui::Button* b) {
    // The language component is switched off because it would otherwise compete with the page for
    // this text. The result is null when the button has no "Text" child.
    Transform* t = b->transform().find("Text");
    ui::Text* text = t ? t->gameObject().getComponent<ui::Text>() : nullptr;
    if (text)
        if (auto* lang = text->gameObject().getComponent<LanguageTextComponent>())
            lang->setEnabled(false);
    return text;
}

// The dimmed page (returned) and its panel (box).
GameObject* pagePanel(GameObject& canvas, const char* name, const char* en, const char* zh,
                      GameObject*& box) {
    GameObject* dim = frontPanel(canvas, name, nullptr, {0, 0, 0, 0.8f});
    box = frontPanel(*dim, std::string(name) + " box", &kPanel, {0.1f, 0.07f, 0.05f, 1});
    frontText(*box, "title", en, zh, centred(-160, kTitleY, 560, 52), 38, kFrontGold, true,
              ui::Align::MiddleLeft);
    return dim;
}

// Builds one row per entry of actionTexts(), with two key slots and a gamepad slot, then the notes
// and the bottom buttons.
void buildControls(GameObject& canvas, ControlsPage& page) {
    GameObject* box = nullptr;
    GameObject* dim = pagePanel(canvas, "controls page", "CONTROLS", "按键设置", box);
    GameObject& p = *box;
    page.page = dim;
    frontText(p, "head key 1", "KEY 1", "按键 1", centred(kSlotX[0], kHeaderY, kSlotW, 30), 20,
              kFrontGold, true);
    frontText(p, "head key 2", "KEY 2", "按键 2", centred(kSlotX[1], kHeaderY, kSlotW, 30), 20,
              kFrontGold, true);
    frontText(p, "head pad", "GAMEPAD", "手柄", centred(kSlotX[2], kHeaderY, kSlotW, 30), 20,
              kFrontGold, true);
    // The actions hold a Ref and test it, so a press after the page component has gone does
    // nothing.
    Ref<ControlsPage> self(&page);
    const auto& texts = bindings::actionTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const float y = kRowTop - kRowStep * float(i);
        frontText(p, std::string("action ") + texts[i].id, texts[i].en, texts[i].zh,
                  centred(kLabelX, y, kLabelW, kSlotH), 20, kFrontCream, false,
                  ui::Align::MiddleLeft);
        ControlsPage::Row row;
        row.action = texts[i].id;
        for (int s = 0; s < 3; ++s) {
            // The lambda keeps its own copies of row and slot, as the loop variables change and
            // end before any press.
            const int r = int(i);
            auto* b = frontButton(
                p, std::string("bind ") + texts[i].id + " " + std::to_string(s), "-", "-",
                centred(kSlotX[s], y, kSlotW, kSlotH), s == 2 ? kFrontTeal : kFrontGrey,
                [self, r, s] {
                    if (self) self->listen(r, s);
                },
                s == 2 ? 16 : 18);
            row.captions[std::size_t(s)] = caption(b);
        }
        // Pushed in the same order as the texts, so the r given to listen() is also this row's
        // index in page.rows.
        page.rows.push_back(row);
    }
    // The notes follow the last row, while the bottom buttons stay at -300. With 12 actions this
    // is 222 - 12 * 37 = -222, and the pad name then ends at -272, exactly where the buttons
    // begin; more rows would need a smaller step.
    const float below = kRowTop - kRowStep * float(texts.size());
    page.note = codeText(p, "note", centred(0, below - 4, 860, 30), 20, kFrontGold);
    page.padName =
        codeText(p, "pad name", centred(0, below - 36, 860, 28), 18, {0.8f, 0.75f, 0.65f, 1});
    auto* rumble = frontButton(
        p, "rumble", "RUMBLE", "震动", centred(-300, -300, 240, 56), kFrontTeal,
        [self] {
            if (self) self->ToggleRumble();
        },
        22);
    page.rumbleCaption = caption(rumble);
    frontButton(
        p, "reset controls", "RESET TO DEFAULTS", "恢复默认", centred(0, -300, 300, 56),
        kFrontOrange,
        [self] {
            if (self) self->ResetToDefaults();
        },
        22);
    frontButton(
        p, "controls back", "BACK", "返回", centred(300, -300, 200, 56), kFrontGrey,
        [self] {
            if (self) self->close();
        },
        24);
    dim->setActive(false);
}

void buildDisplay(GameObject& canvas, DisplayPage& page) {
    GameObject* box = nullptr;
    GameObject* dim = pagePanel(canvas, "display page", "DISPLAY", "显示", box);
    GameObject& p = *box;
    page.page = dim;
    struct RowText {
        const char *en, *zh;
    };
    // DisplayPage::kRows is the count, while the plain name below means this table. An entry's
    // position is the index passed to Step() and used for captions, so reordering the table means
    // reordering the page's handling too.
    static const RowText kRows[DisplayPage::kRows] = {
        {"Window", "窗口模式"},
        {"Resolution", "分辨率"},
        {"Vsync", "垂直同步"},
        {"Frame cap", "帧率上限"},
        {"HUD and text scale", "界面与文字大小"},
        {"Reduced motion", "减少动态效果"},
        {"Colour-blind-safe HUD", "色盲友好配色"},
    };
    Ref<DisplayPage> self(&page);
    for (int i = 0; i < DisplayPage::kRows; ++i) {
        // Rows are 66 apart: the first is centred at 230 and the seventh at 230 - 6 * 66 = -166,
        // which leaves room for the note at -236.
        const float y = 230 - 66 * float(i);
        frontText(p, std::string("row ") + kRows[i].en, kRows[i].en, kRows[i].zh,
                  centred(-200, y, 420, 50), 26, kFrontCream, false, ui::Align::MiddleLeft);
        // The "-" is a placeholder in both languages; the page writes the real value through the
        // caption stored below.
        auto* b = frontButton(
            p, std::string("display ") + kRows[i].en, "-", "-", centred(230, y, 300, 52),
            kFrontTeal,
            [self, i] {
                if (self) self->Step(i);
            },
            24);
        page.captions[i] = caption(b);
    }
    page.note = codeText(p, "note", centred(0, -236, 860, 30), 20, kFrontGold);
    frontButton(
        p, "display back", "BACK", "返回", centred(0, -300, 220, 56), kFrontGrey,
        [self] {
            if (self) self->close();
        },
        24);
    dim->setActive(false);
}

}  // namespace

SettingsPages buildSettingsPages(World& w) {
    GameObject* canvas = ui::createCanvas(w, "Settings pages", {1280, 720}, 1, kOrder);
    // The host is separate from the panels, so hiding a panel doesn't deactivate the component
    // that has to show it again.
    GameObject* host = w.create("Settings pages host");
    SettingsPages out;
    // Both components must exist before the builders run, since those fill in their fields and
    // capture references to them.
    out.controls = host->addComponent<ControlsPage>();
    out.display = host->addComponent<DisplayPage>();
    buildControls(*canvas, *out.controls);
    buildDisplay(*canvas, *out.display);
    return out;
}

}  // namespace content

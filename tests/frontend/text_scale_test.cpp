// Texts at the largest HUD scale on the smallest window: every text of the garage and of the
// ride, in English and in Chinese, fits its box, and the scale still makes texts larger.
#include <gtest/gtest.h>

#include "frontend/DisplayPage.h"
#include "frontend/DisplaySettings.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/ClientIdeMessage.h"
#include "services/LanguageManager.h"
#include "services/LanguageTextComponent.h"

using namespace ls;

namespace {

struct Case {
    const char* scene;
    Language language;
};

class TextScale : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        log::setQuiet(true);
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        host::reset();
        device::setScreen(800, 600, 96);
        LanguageManager::mLanguage = GetParam().language;
        w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        app::registerAllScenes(w);
        ui::install(w);
    }
    void TearDown() override {
        ui::uninstall(w);
        LanguageManager::mLanguage = Language::English;
        device::setScreen(1280, 720, 96);
    }
    World w;
};

TEST_P(TextScale, EveryTextFitsItsBoxAt150PercentOn800x600) {
    w.loadSceneNow(GetParam().scene);
    w.step(1.0f / 60);
    // Every text in the language of the case, shown or not (a closed panel opens later).
    for (auto* lang : w.findObjectsOfType<LanguageTextComponent>(true))
        lang->ChangLanguage(GetParam().language);
    ui::Text* probe = nullptr;
    for (ui::Text* t : w.findObjectsOfType<ui::Text>(true))
        if (!t->text.empty() && t->fontSize <= 24 && t->text.size() <= 4) probe = t;
    ASSERT_NE(probe, nullptr);
    // On the screen: the HUD scale grows a text's group and its font size both.
    auto pixels = [](const ui::Text& t) {
        return float(t.fontSize) * t.rectTransform()->pixelsPerUnit();
    };
    const float before = pixels(*probe);

    display::setHudScalePercent(150);
    applyHudLook(w);
    int checked = 0;
    for (ui::Text* t : w.findObjectsOfType<ui::Text>(true)) {
        if (t->text.empty()) continue;
        ++checked;
        EXPECT_TRUE(textFits(*t)) << t->gameObject().name << ": \"" << t->text << "\" at "
                                  << t->fontSize;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(pixels(*probe), before)
        << "a short text grows with the scale: " << probe->gameObject().name;
}

INSTANTIATE_TEST_SUITE_P(
    GarageAndRide, TextScale,
    ::testing::Values(Case{"Garage", Language::English}, Case{"Garage", Language::Chinese},
                      Case{"Desert", Language::English}, Case{"Desert", Language::Chinese}),
    [](const auto& c) {
        return std::string(c.param.scene) + (c.param.language == Language::Chinese ? "Zh" : "En");
    });

}  // namespace

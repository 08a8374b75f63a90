// The controls page in the real garage: a slot waits for its key, a key another action had
// moves with a note, Escape and the time-out change nothing, and the store keeps the result.
#include <gtest/gtest.h>

#include "frontend/Bindings.h"
#include "frontend/ControlsPage.h"
#include "frontend/garage.h"
#include "frontend/returnButton.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/ClientIdeMessage.h"
#include "services/LanguageManager.h"

using namespace ls;
using input::Key;

namespace {

// Drives the controls page through simulated key presses and checks three things after each
// change: the live binding, the stored string and the text on the page. The fixture loads the
// garage scene over an in-memory store, and a test starts a wait with listen(), taps a key and
// reads the outcome. Input bindings, the store and the log are shared by the whole process, so
// they are cleared around the tests. The last test needs no scene: it feeds stored strings
// straight to bindings::load().
class ControlsPageTest : public ::testing::Test {
protected:
    // The store is emptied before the scene loads, so no binding saved by an earlier test is
    // picked up. English is set because the tests compare captions and the note with English text.
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        host::reset();
        input::reset();
        device::setScreen(1280, 720, 96);
        LanguageManager::mLanguage = Language::English;
        w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        app::registerAllScenes(w);
        input::install(w);
        ui::install(w);
        w.loadSceneNow("Garage");
        frames(2);
        page = w.findObjectOfType<ControlsPage>();
        ASSERT_NE(page, nullptr);
        garage::Instance->SettingsMenu();
        page->open();
        frames(1);
    }
    void TearDown() override {
        ui::uninstall(w);
        input::uninstall(w);
        input::reset();
    }
    // Time moves only here, by 1/60 s a step, so waits are counted in frames and do not depend on
    // the machine's speed.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            w.step(1.0f / 60);
            host::pump();
        }
    }
    // Press and release each get a frame of their own, so the page can see the key go down before
    // it comes up.
    void tap(Key k) {
        input::simulateKey(k, true);
        frames(1);
        input::simulateKey(k, false);
        frames(1);
    }
    // Gives -1 for an unknown id; caption() uses the result as an index unchecked, so its id must
    // have a row.
    int row(const char* id) {
        for (std::size_t i = 0; i < page->rows.size(); ++i)
            if (page->rows[i].action == id) return int(i);
        return -1;
    }
    std::string caption(const char* id, int slot) {
        return page->rows[std::size_t(row(id))].captions[std::size_t(slot)]->text;
    }
    World w;
    ControlsPage* page = nullptr;
};

TEST_F(ControlsPageTest, AKeyTakenFromAnotherActionMovesWithANote) {
    page->listen(row(bindings::kSteerLeft), 0);
    EXPECT_EQ(caption(bindings::kSteerLeft, 0), "press a key...");
    tap(Key::J);
    EXPECT_FALSE(page->listening());
    EXPECT_EQ(input::binding(bindings::kSteerLeft).keys[0], Key::J);
    // The stored form is first key, second key and pad input, split by bars; J replaces only the
    // first part.
    EXPECT_EQ(SettingsStore::getString("bind_steer_left"), "J|A|leftx-");
    EXPECT_EQ(caption(bindings::kSteerLeft, 0), "J");

    page->listen(row(bindings::kThrottle), 1);  // W's slot
    tap(Key::J);
    EXPECT_EQ(input::binding(bindings::kThrottle).keys[1], Key::J);
    EXPECT_EQ(input::binding(bindings::kSteerLeft).keys[0], Key::None) << "J moved";
    // An emptied slot keeps its bar, so A stays the second key.
    EXPECT_EQ(SettingsStore::getString("bind_steer_left"), "|A|leftx-");
    EXPECT_EQ(page->note->text, "J moved from Steer left to Throttle");
    EXPECT_EQ(caption(bindings::kSteerLeft, 0), "-");

    // A new scene reads the store again.
    input::resetBindings();
    // The live bindings were reset just above, so finding J again shows that it came from the
    // store.
    bindings::load();
    EXPECT_EQ(input::binding(bindings::kThrottle).keys[1], Key::J);

    page->ResetToDefaults();
    EXPECT_EQ(input::binding(bindings::kSteerLeft).keys[0], Key::LeftArrow);
    // Going back to the defaults removes the stored entry.
    EXPECT_FALSE(SettingsStore::hasKey("bind_throttle"));
}

TEST_F(ControlsPageTest, EscapeAndTheTimeOutChangeNothingAndLeaveThePageOpen) {
    const input::Binding before = input::binding(bindings::kHandbrake);
    page->listen(row(bindings::kHandbrake), 0);
    tap(Key::Escape);
    EXPECT_FALSE(page->listening());
    EXPECT_TRUE(page->isOpen()) << "Escape ended the wait, not the page";
    EXPECT_TRUE(returnButton::Instance->inSettings) << "nor the settings under it";
    EXPECT_EQ(input::binding(bindings::kHandbrake), before);

    page->listen(row(bindings::kHandbrake), 0);
    // 310 frames are about 5.17 s, by which time the wait must have ended by itself.
    for (int i = 0; i < 5 * 60 + 10; ++i) frames(1);
    EXPECT_FALSE(page->listening());
    EXPECT_EQ(input::binding(bindings::kHandbrake), before);
    EXPECT_FALSE(SettingsStore::hasKey("bind_handbrake"));

    tap(Key::Escape);  // not waiting: Escape closes the page
    EXPECT_FALSE(page->isOpen());
    EXPECT_TRUE(returnButton::Instance->inSettings);
}

// A stored string needs exactly three parts, and each non-empty one must name something known.
// "||" is kept as an action with nothing bound, while "J|L" and "J|L|a|b" fail on their number of
// parts.
TEST(StoredBindings, OneNamingNoKeyIsDroppedWithOneLineAndTheDefaultUsed) {
    log::setQuiet(true);
    log::clear();
    SettingsStore::openInMemory();
    SettingsStore::deleteAll();
    input::reset();
    struct Case {
        const char* stored;
        bool kept;
    } cases[] = {
        {"J|L|a", true},   {"||", true},   {"Nope||", false},
        {"J|L|zz", false}, {"J|L", false}, {"J|L|a|b", false},
    };
    for (const Case& c : cases) {
        SettingsStore::setString("bind_brake", c.stored);
        // Cleared for each case, so the count below covers this load alone.
        log::clear();
        bindings::load();
        const input::Binding b = input::binding(bindings::kBrake);
        if (c.kept) {
            EXPECT_EQ(bindings::encode(b), c.stored);
            EXPECT_TRUE(SettingsStore::hasKey("bind_brake"));
        } else {
            EXPECT_EQ(b.keys[0], Key::DownArrow) << c.stored;
            EXPECT_FALSE(SettingsStore::hasKey("bind_brake")) << c.stored;
            int lines = 0;
            for (const auto& l : log::recent())
                lines +=
                    l.find("bind") != std::string::npos || l.find("binding") != std::string::npos;
            EXPECT_EQ(lines, 1) << c.stored;
        }
    }
    input::reset();
}

}  // namespace

/*
 * Checks the save banner's wording for given store states, then its text in a running world as the
 * store goes from a path it cannot open to one it can.
 */
#include "platform/app/notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/store.h"

using ls::SettingsStore;
using ls::app::SaveNotice;

// What the banner says for each state of the store.
TEST(SaveNotice, SaysWhyNothingIsSavedAndStaysQuietWhileSaving) {
    // The checks below compare English text, so the language must not come from the machine.
    ls::device::overrideLanguage("en");
    SettingsStore::Status saving;
    saving.saving = true;
    EXPECT_EQ(SaveNotice::textFor(saving, 0, false), "");

    SettingsStore::Status memory;
    memory.why = "The saved game can only be read: changes are not saved.";
    EXPECT_EQ(SaveNotice::textFor(memory, 0, false), memory.why);

    // Only the second argument differs between the two checks: writes pending at 0.5 stay
    // unmentioned, at 5 they are reported.
    SettingsStore::Status locked = saving;
    locked.pending = 3;
    EXPECT_EQ(SaveNotice::textFor(locked, 0.5, false), "") << "a moment's lock is no news";
    EXPECT_NE(SaveNotice::textFor(locked, 5, false).find("locked by another program"),
              std::string::npos);

    // A shared store alone is not enough; the last argument must be true as well.
    SettingsStore::Status shared = saving;
    shared.shared = true;
    EXPECT_NE(SaveNotice::textFor(shared, 0, true).find("Another copy"), std::string::npos);
    EXPECT_EQ(SaveNotice::textFor(shared, 0, false), "");
}

// On screen: a store that cannot open its file shows the banner from the first frame.
TEST(SaveNotice, ShowsOnScreenWhenTheStoreRunsInMemory) {
    ls::log::setQuiet(true);
    ls::device::overrideLanguage("en");
    char tmpl[] = "/tmp/ls-notice-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/plain") << "a file where a folder goes";  // nothing opens under it
    ls::World world;
    EXPECT_FALSE(SettingsStore::open(dir + "/plain/lanesplit.db"));
    SaveNotice* notice = SaveNotice::install(world);
    world.step(1.0f / 60);
    EXPECT_EQ(notice->shown(), "The saved game cannot be opened: nothing is saved.");

    // The same notice follows the store: the next step clears its text without a new install.
    SettingsStore::open(dir + "/other.db");
    world.step(1.0f / 60);
    EXPECT_EQ(notice->shown(), "");
    // Closed first, so the store no longer has its file open when the folder goes.
    SettingsStore::close();
    std::filesystem::remove_all(dir);
}

/*
 * Checks settings keys that form groups in which one member at a time may be present, holding its
 * own marker text. Choices and unlocks go through the keys helpers, and the outcome is read back
 * from SettingsStore by key. Tests that touch the store open it in memory first; the skin table
 * test needs no store, since it compares the names the helpers return.
 */
#include "ride/Keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

using ls::SettingsStore;
namespace keys = ls::keys;

namespace {
// Counts keys that exist, whatever text they hold, so a leftover with a wrong marker still counts.
int presentMembers(std::span<const char* const> group) {
    int n = 0;
    for (const char* k : group) n += SettingsStore::hasKey(k) ? 1 : 0;
    return n;
}
}  // namespace

TEST(Keys, DemolitionAfterRaceLeavesOnlyItsModeKey) {
    SettingsStore::openInMemory();
    keys::chooseMode(keys::Race_Gameplay);
    keys::chooseMode(keys::Demolishion_Gameplay);
    // A count of 2 would mean the race key survived the second choice.
    EXPECT_EQ(presentMembers(keys::modeGroup), 1);
    EXPECT_EQ(SettingsStore::getString(keys::Demolishion_Gameplay), "dm");
}

TEST(Keys, EveryGroupHelperKeepsExactlyOneMemberWithItsMarker) {
    struct Case {
        std::span<const char* const> group;
        std::function<void(const char*)> choose;
    };
    const Case cases[] = {
        {keys::modeGroup, keys::chooseMode},   {keys::steeringGroup, keys::chooseSteering},
        {keys::unitsGroup, keys::chooseUnits}, {keys::qualityGroup, keys::chooseQuality},
        {keys::musicGroup, keys::chooseMusic}, {keys::cameraGroup, keys::chooseCameraView},
    };
    // Opened once for all groups and not cleared between choices, so each choice has to remove the
    // member chosen before it.
    SettingsStore::openInMemory();
    for (const Case& c : cases) {
        for (const char* member : c.group) {
            c.choose(member);
            EXPECT_EQ(presentMembers(c.group), 1) << member;
            EXPECT_EQ(SettingsStore::getString(member), keys::markerOf(member)) << member;
        }
    }
    // The last member chosen from a group is still in the store after the loop, so its marker can
    // be checked as plain text.
    EXPECT_EQ(SettingsStore::getString(keys::Steer_Tilt), "3");
    EXPECT_EQ(SettingsStore::getString(keys::Switch_1), "sw1");
}

TEST(Keys, ChoosingASkinClearsTheOtherMarkers) {
    SettingsStore::openInMemory();
    // Outside edits can leave several markers; choosing one clears them all.
    SettingsStore::setString("3_choosed", "3ch");
    // Two markers are now present at once, so removing a single previous choice would not bring
    // the count down to 1.
    SettingsStore::setString("20_choosed", "20ch");
    keys::chooseSkin(7);
    EXPECT_EQ(presentMembers(keys::skinChosenGroup), 1);
    EXPECT_EQ(SettingsStore::getString("7_choosed"), "7ch");
    keys::chooseSkin(34);
    EXPECT_EQ(presentMembers(keys::skinChosenGroup), 1);
    EXPECT_EQ(SettingsStore::getString("34_choosed"), "34ch");
}

TEST(Keys, SkinTablesAreConsistent) {
    // A set, so two skins sharing an unlock key would make the final count too small.
    std::set<std::string> unlockKeys;
    for (int n = 1; n <= keys::kSkinCount; ++n) {
        EXPECT_EQ(keys::skinChosenKey(n), std::to_string(n) + "_choosed");
        EXPECT_EQ(keys::skinChosenMarker(n), std::to_string(n) + "ch");
        // Skin 1 has no unlock key. The loop moves on here because building a std::string from a
        // null pointer is not allowed.
        if (n == 1) {
            EXPECT_EQ(keys::skinUnlockKey(n), nullptr);
            continue;
        }
        const std::string key = keys::skinUnlockKey(n);
        EXPECT_TRUE(key.starts_with("Skin_") && key.ends_with("_Unlocked")) << key;
        EXPECT_EQ(keys::skinUnlockMarker(n), "sk_" + std::to_string(n));
        unlockKeys.insert(key);
    }
    // Skins 2 to 34 give 33 different keys.
    EXPECT_EQ(unlockKeys.size(), 33u);
    EXPECT_STREQ(keys::skinUnlockKey(7), "Skin_Robber_Unlocked");
    EXPECT_STREQ(keys::skinUnlockKey(34), "Skin_Redneck_Unlocked");
}

TEST(Keys, FlagsAndSkinUnlocks) {
    SettingsStore::openInMemory();
    keys::setFlag(keys::Agree_to_the_privacy_policy);
    EXPECT_EQ(SettingsStore::getString("Agree to the privacy policy"), "Agreed");
    // The store is empty of skin keys, yet skin 1 counts as unlocked, while 16 needs its key.
    EXPECT_TRUE(keys::skinUnlocked(1));
    EXPECT_FALSE(keys::skinUnlocked(16));
    keys::unlockSkin(16);
    EXPECT_TRUE(keys::skinUnlocked(16));
    EXPECT_EQ(SettingsStore::getString("Skin_Trucker_Unlocked"), "sk_16");
    // Keys without a fixed marker text give null, so callers of markerOf must check before using
    // the result as a string.
    EXPECT_EQ(keys::markerOf(keys::PP), nullptr);
    EXPECT_EQ(keys::markerOf(keys::selectedCar), nullptr);
}

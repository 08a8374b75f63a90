/*
 * Pairs each flag key with its marker and passes flag writes on to SettingsStore. The choose
 * functions differ only in the group they hand to choose(), which finds the marker with markerOf
 * and replaces the whole group in one call, while setFlag takes ungrouped flags and asserts that
 * no grouped key reaches it. Skins bypass the flag table and get their strings from arrays indexed
 * by skin number. countRestart stands apart: it keeps an int that starts over once it passes
 * another stored count.
 */
#include "ride/Keys.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <string_view>

#include "platform/store.h"

namespace ls::keys {
namespace {

struct Flag {
    std::string_view key;
    const char* marker;
};

// A new flag needs a row here as well as its two constants, or markerOf returns nullptr for it and
// the asserts in setFlag fail. Skin keys have no rows, since markerOf searches their arrays.
constexpr Flag kFlags[] = {
    {Race_Gameplay, mark::Race_Gameplay},
    {City_Gameplay, mark::City_Gameplay},
    {Demolishion_Gameplay, mark::Demolishion_Gameplay},
    {UnlockedWheelie, mark::UnlockedWheelie},
    {UnlockedHandbrake, mark::UnlockedHandbrake},
    {City_Unlocked, mark::City_Unlocked},
    {SuperbikeUnlocked, mark::SuperbikeUnlocked},
    {PoliceUnlocked, mark::PoliceUnlocked},
    {Steer_Arrows, mark::Steer_Arrows},
    {Steer_Tilt, mark::Steer_Tilt},
    {MPH, mark::MPH},
    {KMH, mark::KMH},
    {Hi_Quality, mark::Hi_Quality},
    {Low_Quality, mark::Low_Quality},
    {MusicOff, mark::MusicOff},
    {MusicOn, mark::MusicOn},
    {GIF_OFF, mark::GIF_OFF},
    {Switch_0, mark::Switch_0},
    {Switch_1, mark::Switch_1},
    {Cheated, mark::Cheated},
    {RaceDialogOK, mark::RaceDialogOK},
    {CityDialogOK, mark::CityDialogOK},
    {Lock_banner, mark::Lock_banner},
    {User_1_04_banner, mark::User_1_04_banner},
    {Agree_to_the_privacy_policy, mark::Agree_to_the_privacy_policy},
    {GPGS_OK, mark::GPGS_OK},
    {Prevent_Update_Rating, mark::Prevent_Update_Rating},
    {Rate_Was_Opened, mark::Rate_Was_Opened},
};

// Called only from asserts, which vanish when NDEBUG is defined; maybe_unused keeps such builds
// free of a warning.
[[maybe_unused]] bool validSkin(int n) {
    return n >= 1 && n <= kSkinCount;
}

// Comparing through string_view matches the text, not the pointer. The group must hold no nullptr,
// which is why skinChosenGroup starts at entry 1 of its array.
[[maybe_unused]] bool inGroup(std::span<const char* const> group, std::string_view key) {
    return std::any_of(group.begin(), group.end(), [&](const char* m) { return key == m; });
}

void choose(std::span<const char* const> group, const char* key) {
    assert(key && inGroup(group, key) && "key is not a member of this group");
    SettingsStore::setExclusive(key, markerOf(key), group);
}

}  // namespace

const char* skinUnlockKey(int n) {
    assert(validSkin(n));
    return skinUnlockKeys[static_cast<std::size_t>(n)];
}
const char* skinUnlockMarker(int n) {
    assert(validSkin(n));
    return skinUnlockMarkers[static_cast<std::size_t>(n)];
}
const char* skinChosenKey(int n) {
    assert(validSkin(n));
    return skinChosenKeys[static_cast<std::size_t>(n)];
}
const char* skinChosenMarker(int n) {
    assert(validSkin(n));
    return skinChosenMarkers[static_cast<std::size_t>(n)];
}

// Searches the flag table first, then the skins: "7_choosed" is found at n = 7 and gives "7ch".
const char* markerOf(std::string_view key) {
    for (const Flag& f : kFlags)
        if (f.key == key) return f.marker;
    for (int n = 1; n <= kSkinCount; ++n) {
        auto i = static_cast<std::size_t>(n);
        if (skinChosenKeys[i] == key) return skinChosenMarkers[i];
        // The unlock key of skin 1 is nullptr, and comparing that with a string_view is undefined,
        // so the pointer is tested first.
        if (skinUnlockKeys[i] && skinUnlockKeys[i] == key) return skinUnlockMarkers[i];
    }
    return nullptr;
}

void setFlag(const char* key) {
    const char* marker = markerOf(key);
    assert(marker && "not a flag the game writes");
    assert(!inGroup(modeGroup, key) && !inGroup(steeringGroup, key) && !inGroup(unitsGroup, key) &&
           !inGroup(qualityGroup, key) && !inGroup(musicGroup, key) && !inGroup(cameraGroup, key) &&
           !inGroup(skinChosenGroup, key) &&
           "grouped flags are written with their choose function");
    SettingsStore::setString(key, marker);
}

void chooseMode(const char* modeKey) {
    choose(modeGroup, modeKey);
}
void chooseSteering(const char* steerKey) {
    choose(steeringGroup, steerKey);
}
void chooseUnits(const char* unitsKey) {
    choose(unitsGroup, unitsKey);
}
void chooseQuality(const char* qualityKey) {
    choose(qualityGroup, qualityKey);
}
void chooseMusic(const char* musicKey) {
    choose(musicGroup, musicKey);
}
void chooseCameraView(const char* switchKey) {
    choose(cameraGroup, switchKey);
}
void chooseSkin(int n) {
    choose(skinChosenGroup, skinChosenKey(n));
}

void unlockSkin(int n) {
    // Starts at 2 because skin 1 has neither an unlock key nor a marker to write.
    assert(n >= 2 && n <= kSkinCount);
    SettingsStore::setString(skinUnlockKey(n), skinUnlockMarker(n));
}

bool skinUnlocked(int n) {
    // Skin 1 must be answered before the lookup, as its key is nullptr.
    return n == 1 || SettingsStore::hasKey(skinUnlockKey(n));
}

void countRestart() {
    long long n = static_cast<long long>(SettingsStore::getInt(RESTART_COUNT)) + 1;
    // Only the stored value is capped; the comparison below uses the uncapped n.
    int stored = static_cast<int>(std::min<long long>(n, std::numeric_limits<int>::max()));
    SettingsStore::setInt(RESTART_COUNT, stored);
    SettingsStore::save();
    int shows = SettingsStore::getInt(SHOWS_COUNT);
    // With SHOWS_COUNT at 3, a stored 2 becomes 3 and stays, and the next restart makes 4 and
    // returns the count to 0.
    if (n > shows) {
        SettingsStore::setInt(RESTART_COUNT, 0);
        return;
    }
    if (shows == 200) return;
    SettingsStore::setInt(RESTART_COUNT, stored);
}

}  // namespace ls::keys

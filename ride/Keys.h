// Every persistent key the game reads or writes, the marker strings its flags hold, and the
// exclusive groups. Game code names keys only through this file.
//
// A flag means true by its presence; its stored marker is never interpreted by a reader.
// Writing one member of an exclusive group deletes the other members in the same step, so use
// the choose*() helpers for grouped flags and setFlag() for the rest.
#pragma once
#include <array>
#include <span>
#include <string_view>

namespace ls::keys {

// --- Ride results (floats)
inline constexpr const char* bestDistance = "bestDistance";
inline constexpr const char* bestScore = "bestScore";
inline constexpr const char* bestDestroyedCars = "bestDestroyedCars";

// --- Mode of the next ride (exclusive flags)
inline constexpr const char* Race_Gameplay = "Race_Gameplay";
inline constexpr const char* City_Gameplay = "City_Gameplay";
inline constexpr const char* Demolishion_Gameplay = "Demolishion_Gameplay";

// --- Unlocked features and bikes (flags). A bike's owned key is its roster name (an int key).
inline constexpr const char* UnlockedWheelie = "UnlockedWheelie";
inline constexpr const char* UnlockedHandbrake = "UnlockedHandbrake";
inline constexpr const char* City_Unlocked = "City_Unlocked";
inline constexpr const char* SuperbikeUnlocked = "SuperbikeUnlocked";
inline constexpr const char* PoliceUnlocked = "PoliceUnlocked";

// --- Selections (ints): bike 0..2, skin number minus one 0..33
inline constexpr const char* selectedCar = "selectedCar";
inline constexpr const char* selectedSkin = "selectedSkin";

// --- Settings: exclusive pairs of flags, and the master volume (float 0..1, absent = 1)
inline constexpr const char* Steer_Arrows = "Steer_Arrows";
inline constexpr const char* Steer_Tilt = "Steer_Tilt";
inline constexpr const char* MPH = "MPH";
inline constexpr const char* KMH = "KMH";
inline constexpr const char* Hi_Quality = "Hi_Quality";
inline constexpr const char* Low_Quality = "Low_Quality";
inline constexpr const char* MusicOff = "MusicOff";
inline constexpr const char* MusicOn = "MusicOn";
inline constexpr const char* volume = "volume";
inline constexpr const char* GIF_OFF = "GIF_OFF";
inline constexpr const char* Switch_0 = "Switch_0";
inline constexpr const char* Switch_1 = "Switch_1";

// --- Desktop options beyond the phone's settings (ints, absent = off unless noted)
inline constexpr const char* reducedMotion =
    "reducedMotion";                                 // 1: no camera shake, wobble or FOV kick
inline constexpr const char* ghostOff = "ghostOff";  // 1: no ghost of the best Race
inline constexpr const char* firstRideDone = "firstRideDone";  // set once the first ride has ended

// --- Play time: minutes (int), taps towards the hidden grant (int), grant used (flag)
inline constexpr const char* Time_InGame = "Time_InGame";
inline constexpr const char* CH_COUNT = "CH_COUNT";
inline constexpr const char* Cheated = "Cheated";

// --- First-run, layout and consent markers (flags)
inline constexpr const char* RaceDialogOK = "RaceDialogOK";
inline constexpr const char* CityDialogOK = "CityDialogOK";
inline constexpr const char* Lock_banner = "Lock_banner";
inline constexpr const char* User_1_04_banner = "User_1_04_banner";
inline constexpr const char* Agree_to_the_privacy_policy = "Agree to the privacy policy";
inline constexpr const char* PP = "PP";  // read only; nothing in the game writes it

// --- Services: counts (ints) and flags
inline constexpr const char* GPGS_OK = "GPGS_OK";
inline constexpr const char* SHOWS_COUNT = "SHOWS_COUNT";
inline constexpr const char* RESTART_COUNT = "RESTART_COUNT";
inline constexpr const char* RATE_COUNT = "RATE_COUNT";
inline constexpr const char* Prevent_Update_Rating = "Prevent_Update_Rating";
inline constexpr const char* Rate_Was_Opened = "Rate_Was_Opened";
inline constexpr const char* Already_Rated = "Already_Rated";  // read only

// The markers flags are stored with, named after their key.
namespace mark {
inline constexpr const char* Race_Gameplay = "ra";
inline constexpr const char* City_Gameplay = "ci";
inline constexpr const char* Demolishion_Gameplay = "dm";
inline constexpr const char* UnlockedWheelie = "uwh";
inline constexpr const char* UnlockedHandbrake = "uha";
inline constexpr const char* City_Unlocked = "ciun";
inline constexpr const char* SuperbikeUnlocked = "sbun";
inline constexpr const char* PoliceUnlocked = "pbun";
inline constexpr const char* Steer_Arrows = "2";
inline constexpr const char* Steer_Tilt = "3";
inline constexpr const char* MPH = "mp";
inline constexpr const char* KMH = "km";
inline constexpr const char* Hi_Quality = "hiq";
inline constexpr const char* Low_Quality = "loq";
inline constexpr const char* MusicOff = "musoff";
inline constexpr const char* MusicOn = "muson";
inline constexpr const char* GIF_OFF = "gio";
inline constexpr const char* Switch_0 = "sw0";
inline constexpr const char* Switch_1 = "sw1";
inline constexpr const char* Cheated = "chhh";
inline constexpr const char* RaceDialogOK = "rdok";
inline constexpr const char* CityDialogOK = "cdok";
inline constexpr const char* Lock_banner = "lbb";
inline constexpr const char* User_1_04_banner = "104";
inline constexpr const char* Agree_to_the_privacy_policy = "Agreed";
inline constexpr const char* GPGS_OK = "Authenticated";
inline constexpr const char* Prevent_Update_Rating = "pupr";
inline constexpr const char* Rate_Was_Opened = "rwop";
}  // namespace mark

// --- Skins, indexed by skin number 1..34 (entry 0 unused; skin 1 needs no unlock).
inline constexpr int kSkinCount = 34;
inline constexpr std::array<const char*, kSkinCount + 1> skinUnlockKeys = {
    nullptr,
    nullptr,
    "Skin_Policeman_Unlocked",
    "Skin_Swat_Unlocked",
    "Skin_Sheriff_Unlocked",
    "Skin_Mountie_Unlocked",
    "Skin_Doctor_Unlocked",
    "Skin_Robber_Unlocked",
    "Skin_Punk_Unlocked",
    "Skin_Wife_Unlocked",
    "Skin_Prostitute_Unlocked",
    "Skin_Pimp_Unlocked",
    "Skin_Businessman_Unlocked",
    "Skin_Roadworker_Unlocked",
    "Skin_Waitress_Unlocked",
    "Skin_Firefighter_Unlocked",
    "Skin_Trucker_Unlocked",
    "Skin_Hobo_Unlocked",
    "Skin_Beachbabe_Unlocked",
    "Skin_Streetman_Unlocked",
    "Skin_Cheerleader_Unlocked",
    "Skin_Grandma_Unlocked",
    "Skin_Grandpa_Unlocked",
    "Skin_Nerd_Unlocked",
    "Skin_Prisoner_Unlocked",
    "Skin_Racer_Unlocked",
    "Skin_Runner_Unlocked",
    "Skin_Shopkeeper_Unlocked",
    "Skin_Tourist_Unlocked",
    "Skin_Luchador_Unlocked",
    "Skin_Hippie_Unlocked",
    "Skin_Emo_Unlocked",
    "Skin_Clown_Unlocked",
    "Skin_Footballer_Unlocked",
    "Skin_Redneck_Unlocked",
};
inline constexpr std::array<const char*, kSkinCount + 1> skinUnlockMarkers = {
    nullptr, nullptr, "sk_2",  "sk_3",  "sk_4",  "sk_5",  "sk_6",  "sk_7",  "sk_8",
    "sk_9",  "sk_10", "sk_11", "sk_12", "sk_13", "sk_14", "sk_15", "sk_16", "sk_17",
    "sk_18", "sk_19", "sk_20", "sk_21", "sk_22", "sk_23", "sk_24", "sk_25", "sk_26",
    "sk_27", "sk_28", "sk_29", "sk_30", "sk_31", "sk_32", "sk_33", "sk_34",
};
// "n_choosed": skin n is the one worn in rides (an exclusive group of all 34).
inline constexpr std::array<const char*, kSkinCount + 1> skinChosenKeys = {
    nullptr,      "1_choosed",  "2_choosed",  "3_choosed",  "4_choosed",  "5_choosed",
    "6_choosed",  "7_choosed",  "8_choosed",  "9_choosed",  "10_choosed", "11_choosed",
    "12_choosed", "13_choosed", "14_choosed", "15_choosed", "16_choosed", "17_choosed",
    "18_choosed", "19_choosed", "20_choosed", "21_choosed", "22_choosed", "23_choosed",
    "24_choosed", "25_choosed", "26_choosed", "27_choosed", "28_choosed", "29_choosed",
    "30_choosed", "31_choosed", "32_choosed", "33_choosed", "34_choosed",
};
inline constexpr std::array<const char*, kSkinCount + 1> skinChosenMarkers = {
    nullptr, "1ch",  "2ch",  "3ch",  "4ch",  "5ch",  "6ch",  "7ch",  "8ch",  "9ch",  "10ch", "11ch",
    "12ch",  "13ch", "14ch", "15ch", "16ch", "17ch", "18ch", "19ch", "20ch", "21ch", "22ch", "23ch",
    "24ch",  "25ch", "26ch", "27ch", "28ch", "29ch", "30ch", "31ch", "32ch", "33ch", "34ch",
};

// Skin n in 1..34 (asserted). The unlock key and marker of skin 1 are nullptr.
const char* skinUnlockKey(int n);
const char* skinUnlockMarker(int n);
const char* skinChosenKey(int n);
const char* skinChosenMarker(int n);

// --- Exclusive groups
inline constexpr std::array<const char*, 3> modeGroup = {Race_Gameplay, City_Gameplay,
                                                         Demolishion_Gameplay};
inline constexpr std::array<const char*, 2> steeringGroup = {Steer_Arrows, Steer_Tilt};
inline constexpr std::array<const char*, 2> unitsGroup = {MPH, KMH};
inline constexpr std::array<const char*, 2> qualityGroup = {Hi_Quality, Low_Quality};
inline constexpr std::array<const char*, 2> musicGroup = {MusicOff, MusicOn};
inline constexpr std::array<const char*, 2> cameraGroup = {Switch_0, Switch_1};
inline constexpr std::span<const char* const> skinChosenGroup{skinChosenKeys.data() + 1,
                                                              kSkinCount};

// The marker a flag key is stored with; nullptr for a key that is not a written flag.
const char* markerOf(std::string_view key);

// Writes a flag that belongs to no group with its marker (asserted to be one).
void setFlag(const char* key);

// Each writes the chosen member of its group with its marker and deletes the others; the key
// must be a member of that group (asserted).
void chooseMode(const char* modeKey);
void chooseSteering(const char* steerKey);
void chooseUnits(const char* unitsKey);
void chooseQuality(const char* qualityKey);
void chooseMusic(const char* musicKey);
void chooseCameraView(const char* switchKey);
// Skin n (1..34) becomes the one worn in rides.
void chooseSkin(int n);

// Counts one restart of a ride in "RESTART_COUNT" (saved at once) and returns to 0 once it
// passes "SHOWS_COUNT". Counted wide: a stored count at the int limit goes one past it (and so
// past any "SHOWS_COUNT"), which makes it an interstitial point instead of a wrap.
void countRestart();

// Skin n (2..34) unlocked; skin 1 always is.
void unlockSkin(int n);
bool skinUnlocked(int n);

}  // namespace ls::keys

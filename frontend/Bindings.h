// The game's controls as input actions: the list with its default keys and pad controls, and
// the bindings the player chose, kept in the store as one string key per action.
//
// Rules of use:
// - The list is registered when the program starts; load() reads the stored bindings (every
//   scene load does, see the start hook), assign*() change one binding and store it at once.
// - Stored form: "bind_<action>" = "<key>|<key>|<pad>", SDL's key names and the pad's stored
//   name (input::padControlName), an empty field for an empty slot. A stored value that names
//   no key is dropped with one log line and the default used.
#pragma once
#include <string>
#include <vector>

#include "platform/input.h"

namespace ls::bindings {

inline constexpr const char* kSteerLeft = "steer_left";
inline constexpr const char* kSteerRight = "steer_right";
inline constexpr const char* kThrottle = "throttle";
inline constexpr const char* kBrake = "brake";
inline constexpr const char* kHandbrake = "handbrake";
inline constexpr const char* kWheelie = "wheelie";
inline constexpr const char* kCamera = "camera";
inline constexpr const char* kBack = "back";
inline constexpr const char* kMap = "map";
inline constexpr const char* kTrain = "train";
inline constexpr const char* kFullscreen = "fullscreen";

inline constexpr const char* kStorePrefix = "bind_";
// Present (1): no rumble on a crash or a close pass.
inline constexpr const char* kRumbleOff = "rumbleOff";

struct ActionText {
    const char* id;
    const char* en;
    const char* zh;
};
// The actions in the order the controls page lists them, with their names.
const std::vector<ActionText>& actionTexts();

// The game's list with its defaults (registered once at start).
std::vector<input::Action> defaultActions();

// Reads every stored binding; a bad one is deleted from the store, logged and left at default.
void load();
// Writes one action's binding as it stands now.
void store(const std::string& id);
std::string encode(const input::Binding& b);
// False when a field names no key or pad control of ours.
bool decode(const std::string& s, input::Binding& out);

// Puts a key in an action's slot (0 or 1), or the pad control in its pad slot. When another
// action (or the other slot) had it, it is taken from there; the result names that action
// ("" when nothing moved). Both bindings are stored.
std::string assignKey(const std::string& id, int slot, input::Key k);
std::string assignPad(const std::string& id, input::PadControl c);
// Every binding back to its default, and the stored ones deleted.
void resetAll();

// Rumble on a crash or a close pass, unless the player turned it off.
bool rumbleOn();
void rumbleEvent(bool crash);

}  // namespace ls::bindings

// Internal to input: the entry points the event feeds (SDL, simulation, script) write to.
#pragma once
#include <cstdint>

#include "platform/input.h"

namespace ls::input::detail {

// Who holds a key: keys held by several sources stay held until all let go.
constexpr int kKeyboard = 0;
constexpr int kSimulated = 1;
constexpr int kGamepadBase = 100;  // + the pad's instance id

void setKey(int source, Key k, bool down);
void releaseAll(int source);

// Pointer sources: the mouse, a hardware finger, a simulated finger.
constexpr std::uint64_t kMouseSource = 1;
int pointerDown(std::uint64_t source, Vec2 position);  // returns the finger id
void pointerMove(std::uint64_t source, Vec2 position);
void pointerUp(std::uint64_t source, bool canceled);
void mouseMoved(Vec2 position);
void mouseButton(int button, bool down);  // 1 right, 2 middle (0 goes through pointerDown)

struct PadAxes {
    float leftX = 0, leftY = 0;               // -1..1, y up
    float rightX = 0, rightY = 0;             // -1..1, y up
    float leftTrigger = 0, rightTrigger = 0;  // 0..1
    std::uint32_t buttons = 0;                // bit (control - 1) per PadControl button held
};
void setPad(int instance, const PadAxes& axes);  // creates the pad when new; keys go by setKey
void removePad(int instance);

void setSensor(Vec3 g, bool present);

// For the actions (actions.cpp): keys from the keyboard and simulation only, and the active
// pad's controls.
bool keyboardHeld(Key k);
bool keyboardDown(Key k);
bool keyboardUp(Key k);
Key firstKeyboardDown();
bool padHeld(PadControl c);
bool padDown(PadControl c);
bool padUp(PadControl c);
float padAmount(PadControl c);
PadControl firstPadDown();
int activePadId();
// Every keyboard key and active-pad control is up.
bool nothingHeld();
// The eased target of the emulated tilt (keys of the tilt actions), -1..1.
float tiltKeyTarget();
bool tiltActionsSet();
// Ends a finished capture once nothing is held (newFrame).
void actionsNewFrame();
// Bindings back to their defaults, no capture (reset).
void actionsReset();

}  // namespace ls::input::detail

// SDL events into the input state. Gamepads become virtual keys (so they drive exactly what the
// keyboard drives) plus analog axes; a touch screen's emulated mouse events are dropped because
// the fingers arrive on their own.
#include "platform/input/sdl_feed.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input/state.h"
#include "platform/log.h"

namespace ls::input {
namespace {

struct Pad {
    // Opened by openPad and closed by closePad, which must run before the entry is dropped.
    SDL_GameController* gc = nullptr;
    detail::PadAxes axes;
    // SDL button numbers held now, kept as a set so that refreshPadKeys can work out shared keys
    // afresh after each event.
    std::set<int> buttons;
};
// The pads and the sensor a run opened.
struct FeedContext : Engine::Context {
    // Keyed by SDL's joystick instance id, which stays with a pad while it is connected, not by
    // device index.
    std::map<int, Pad> pads;
    SDL_Sensor* accelerometer = nullptr;
};
FeedContext& feed() {
    return Engine::current().context<FeedContext>();
}
std::map<int, Pad>& pads() {
    return feed().pads;
}
// The comparison is strict: a raw trigger value of 9830 out of 32767 is just under and holds
// nothing, 9831 does.
constexpr float kTriggerKey = 0.3f;  // a trigger pressed this far holds its key

// One row of the table read both ways, by keyFor from SDL's code and by sdlKeyFor from ours. Two
// codes may share a key: the Android back button arrives as Escape, but Escape goes back out as
// SDLK_ESCAPE.
struct KeyCode {
    SDL_Keycode sdl;
    Key key;
};
// Keys of ours that are no letter, digit or F key; the first entry of a key names it.
constexpr KeyCode kSpecialKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_AC_BACK, Key::Escape},
    {SDLK_SPACE, Key::Space},
    {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::Return},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_DELETE, Key::Delete},
    {SDLK_UP, Key::UpArrow},
    {SDLK_DOWN, Key::DownArrow},
    {SDLK_LEFT, Key::LeftArrow},
    {SDLK_RIGHT, Key::RightArrow},
    {SDLK_INSERT, Key::Insert},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
};

// Letters, digits and F keys are mapped by distance from the first of their run, so Key must list
// each run without gaps and in SDL's order. SDLK_c is 2 past SDLK_a and becomes Key::A + 2. A code
// found nowhere gives None.
Key keyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    for (const KeyCode& c : kSpecialKeys)
        if (c.sdl == k) return c.key;
    return Key::None;
}

// The reverse of keyFor, resting on the same unbroken runs in Key. Key::None matches no row and
// comes out as SDLK_UNKNOWN, which keyName turns into an empty name.
SDL_Keycode sdlKeyFor(Key k) {
    int v = int(k);
    if (v >= int(Key::A) && v <= int(Key::Z)) return SDLK_a + (v - int(Key::A));
    if (v >= int(Key::Alpha0) && v <= int(Key::Alpha9)) return SDLK_0 + (v - int(Key::Alpha0));
    if (v >= int(Key::F1) && v <= int(Key::F12)) return SDLK_F1 + (v - int(Key::F1));
    for (const KeyCode& c : kSpecialKeys)
        if (c.key == k) return c.sdl;
    return SDLK_UNKNOWN;
}

// Several buttons may give one key, so a button going up does not mean its key does;
// refreshPadKeys settles that. A new key returned here must also be added to the list
// refreshPadKeys walks, or it will never be set.
Key keyForButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Space;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::LeftShift;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Escape;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::RightArrow;
        default:
            return Key::None;
    }
}

// Every key a pad holds, from its buttons and triggers together (two buttons share Shift, the
// d-pad and a trigger share Up), set once each so no key flickers.
void refreshPadKeys(int instance) {
    // Indexing would create an entry for an unknown instance, so the event code looks the pad up
    // first and calls this only for pads it has.
    Pad& p = pads()[instance];
    // Rebuilt from the set each time, one bit per button number: buttons 0 and 3 held give 1 | 8 =
    // 9. Numbers from kButtonControls up get no bit.
    p.axes.buttons = 0;
    for (int b : p.buttons)
        if (b >= 0 && b < kButtonControls) p.axes.buttons |= 1u << b;
    // Gathering into a set first merges doubles: X and a shoulder both add LeftShift, and letting
    // go of one leaves the other holding it. A None from an unmapped button gets in too, but the
    // loop below never asks for it.
    std::set<Key> held;
    for (int b : p.buttons) held.insert(keyForButton(b));
    if (p.axes.rightTrigger > kTriggerKey) held.insert(Key::UpArrow);
    if (p.axes.leftTrigger > kTriggerKey) held.insert(Key::DownArrow);
    // Walks every key a pad can give, not just the held ones, because a key missing from the set
    // has to be reported as up.
    for (Key k : {Key::Space, Key::LeftShift, Key::Escape, Key::LeftArrow, Key::RightArrow,
                  Key::UpArrow, Key::DownArrow})
        detail::setKey(detail::kGamepadBase + instance, k, held.count(k) > 0);
    // Hands on the sticks, triggers and button bits as well, so this runs after stick moves that
    // change no key.
    detail::setPad(instance, p.axes);
}

// The device index serves only to open the pad; from then on the instance id names it in the map,
// in the input state and in later events.
void openPad(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        log::warn(std::string("input: cannot open gamepad: ") + SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    // SDL counts opens of the same controller, so a repeated one is closed again to keep the count
    // at one and the existing entry is left as it is.
    if (pads().count(id)) {
        SDL_GameControllerClose(gc);
        return;
    }
    pads()[id].gc = gc;
    detail::setPad(id, {});
    // Whatever the pad holds as it connects (a trigger resting half way) is its rest, not a press.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(gc, SDL_GameControllerButton(b)))
            pads()[id].buttons.insert(b);
    // SDL may have no name for a pad and return null, which must not reach std::string.
    const char* name = SDL_GameControllerName(gc);
    log::info(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
}

// Takes the id by value, which matters: closeDevices passes the key of the very entry erased here,
// and removePad still needs it afterwards. An unknown id does nothing.
void closePad(int instance) {
    auto it = pads().find(instance);
    if (it == pads().end()) return;
    SDL_GameControllerClose(it->second.gc);
    pads().erase(it);
    detail::removePad(instance);
}

// Window coordinates (y down) to drawable pixels (y up).
Vec2 toScreen(Uint32 windowId, float wx, float wy, bool normalized) {
    float sw = float(std::max(1, device::screenWidth())),
          sh = float(std::max(1, device::screenHeight()));
    // Without a window (events made up by tests) coordinates are taken as drawable pixels.
    int ww = int(sw), wh = int(sh);
    // If no window is found, the size stays that of the drawable and the scale below is 1.
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &ww, &wh);
    // Both are divisors below, so a window reporting a size of 0 must not get through.
    ww = std::max(ww, 1), wh = std::max(wh, 1);
    // Finger positions run from 0 to 1 with 0 at the top: wy 0.25 on a drawable 800 high gives
    // 0.75 * 800 = 600.
    if (normalized) return {wx * sw, (1 - wy) * sh};
    // The half aims at the middle of the window's pixel. With a 400 by 300 window on an 800 by 600
    // drawable, the top left pixel (0, 0) gives x = 0.5 * 800 / 400 = 1 and y = 600 - 0.5 * 600 /
    // 300 = 599.
    return {(wx + 0.5f) * sw / float(ww), sh - (wy + 0.5f) * sh / float(wh)};
}

std::uint64_t fingerSource(SDL_TouchID t, SDL_FingerID f) {
    std::uint64_t h = std::uint64_t(t) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(f);
    return (h & ((1ull << 62) - 1)) | 2;  // clear of the mouse (1) and simulated fingers
}

// The range of Sint16 is lopsided, so each side has its own divisor: -32768 gives exactly -1 and
// 32767 exactly 1, with neither end going past.
float axisValue(Sint16 v) {
    return v < 0 ? float(v) / 32768.f : float(v) / 32767.f;
}

// Read both ways by padControlName and padControlFromName, so controls and names must each appear
// once. Changing a name means that bindings written with the old one read back as None.
struct PadName {
    PadControl control;
    const char* stored;
};
// Stored names: SDL's own for buttons, SDL's axis name and a sign for stick directions.
constexpr PadName kPadNames[] = {
    {PadControl::A, "a"},
    {PadControl::B, "b"},
    {PadControl::X, "x"},
    {PadControl::Y, "y"},
    {PadControl::Back, "back"},
    {PadControl::Guide, "guide"},
    {PadControl::Start, "start"},
    {PadControl::LeftStick, "leftstick"},
    {PadControl::RightStick, "rightstick"},
    {PadControl::LeftShoulder, "leftshoulder"},
    {PadControl::RightShoulder, "rightshoulder"},
    {PadControl::DpadUp, "dpup"},
    {PadControl::DpadDown, "dpdown"},
    {PadControl::DpadLeft, "dpleft"},
    {PadControl::DpadRight, "dpright"},
    {PadControl::LeftStickLeft, "leftx-"},
    {PadControl::LeftStickRight, "leftx+"},
    {PadControl::LeftStickUp, "lefty-"},
    {PadControl::LeftStickDown, "lefty+"},
    {PadControl::RightStickLeft, "rightx-"},
    {PadControl::RightStickRight, "rightx+"},
    {PadControl::RightStickUp, "righty-"},
    {PadControl::RightStickDown, "righty+"},
    {PadControl::LeftTrigger, "lefttrigger"},
    {PadControl::RightTrigger, "righttrigger"},
};

// Null when no pad is active or the active id is not in the map. The pointer belongs to the map
// and is closed by closePad, so callers use it at once.
SDL_GameController* activeController() {
    auto it = pads().find(detail::activePadId());
    return it == pads().end() ? nullptr : it->second.gc;
}

}  // namespace

// SDL's name for the key, which keyFromName reads back; empty for a key that has no SDL code.
std::string keyName(Key k) {
    SDL_Keycode c = sdlKeyFor(k);
    if (c == SDLK_UNKNOWN) return "";
    return SDL_GetKeyName(c);
}

Key keyFromName(const std::string& name) {
    if (name.empty()) return Key::None;
    // SDL answers a name it does not know with SDLK_UNKNOWN, which keyFor turns into None.
    return keyFor(SDL_GetKeyFromName(name.c_str()));
}

std::string padControlName(PadControl c) {
    for (const PadName& n : kPadNames)
        if (n.control == c) return n.stored;
    return "";
}

// The match is exact, including case and the sign: "leftx" alone names no control and gives None.
PadControl padControlFromName(const std::string& name) {
    for (const PadName& n : kPadNames)
        if (name == n.stored) return n.control;
    return PadControl::None;
}

// The wording follows the type of the active pad, so ask again when another pad takes over. With
// no active pad, or one of another type, the last choice in each line applies, such as "LB". These
// texts are not the ones padControlFromName reads.
std::string padControlLabel(PadControl c) {
    SDL_GameControllerType type = SDL_CONTROLLER_TYPE_UNKNOWN;
    if (SDL_GameController* gc = activeController()) type = SDL_GameControllerGetType(gc);
    const bool ps = type == SDL_CONTROLLER_TYPE_PS3 || type == SDL_CONTROLLER_TYPE_PS4 ||
                    type == SDL_CONTROLLER_TYPE_PS5;
    const bool nintendo = type == SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO;
    switch (c) {
        case PadControl::None:
            return "";
        case PadControl::A:
            return ps ? "Cross" : nintendo ? "B" : "A";
        case PadControl::B:
            return ps ? "Circle" : nintendo ? "A" : "B";
        case PadControl::X:
            return ps ? "Square" : nintendo ? "Y" : "X";
        case PadControl::Y:
            return ps ? "Triangle" : nintendo ? "X" : "Y";
        case PadControl::Back:
            return ps ? "Share" : nintendo ? "-" : "Back";
        case PadControl::Start:
            return ps ? "Options" : nintendo ? "+" : "Start";
        case PadControl::Guide:
            return ps ? "PS" : "Guide";
        case PadControl::LeftShoulder:
            return ps ? "L1" : nintendo ? "L" : "LB";
        case PadControl::RightShoulder:
            return ps ? "R1" : nintendo ? "R" : "RB";
        case PadControl::LeftTrigger:
            return ps ? "L2" : nintendo ? "ZL" : "LT";
        case PadControl::RightTrigger:
            return ps ? "R2" : nintendo ? "ZR" : "RT";
        case PadControl::LeftStick:
            return ps ? "L3" : "Left stick press";
        case PadControl::RightStick:
            return ps ? "R3" : "Right stick press";
        case PadControl::DpadUp:
            return "D-pad up";
        case PadControl::DpadDown:
            return "D-pad down";
        case PadControl::DpadLeft:
            return "D-pad left";
        case PadControl::DpadRight:
            return "D-pad right";
        case PadControl::LeftStickLeft:
            return "Left stick left";
        case PadControl::LeftStickRight:
            return "Left stick right";
        case PadControl::LeftStickUp:
            return "Left stick up";
        case PadControl::LeftStickDown:
            return "Left stick down";
        case PadControl::RightStickLeft:
            return "Right stick left";
        case PadControl::RightStickRight:
            return "Right stick right";
        case PadControl::RightStickUp:
            return "Right stick up";
        case PadControl::RightStickDown:
            return "Right stick down";
        default:
            return "";
    }
}

int activePad() {
    return detail::activePadId();
}

std::string activePadName() {
    SDL_GameController* gc = activeController();
    const char* n = gc ? SDL_GameControllerName(gc) : nullptr;
    // A connected pad without a name still gets a text, so an empty result means that there is no
    // active pad.
    return gc ? (n ? n : "Gamepad") : "";
}

bool rumble(float low, float high, int ms) {
    SDL_GameController* gc = activeController();
    if (!gc) return false;
    // Clamped before the conversion, because a float outside the range of Uint16 has no defined
    // result. 0.5 gives 32767.
    auto strength = [](float v) { return Uint16(std::clamp(v, 0.f, 1.f) * 65535.f); };
    // A negative time would turn into a huge unsigned one, hence the floor of 0. SDL returns 0 on
    // success, so a pad that cannot rumble gives false.
    return SDL_GameControllerRumble(gc, strength(low), strength(high), Uint32(std::max(ms, 0))) ==
           0;
}

// Opens no pads itself: SDL announces those already plugged in with device-added events, and
// feedSdlEvent opens them. A failure of the gamepad part does not keep the sensors from being
// tried.
void openDevices() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warn(std::string("input: no gamepad support: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        log::info(std::string("input: no sensors: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // The first accelerometer that opens is used; one that fails to open leaves null and the
        // search goes on.
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        feed().accelerometer = SDL_SensorOpen(i);
        if (feed().accelerometer) {
            log::info("input: accelerometer found, tilt steering uses it");
            break;
        }
    }
}

void closeDevices() {
    while (!pads().empty()) closePad(pads().begin()->first);
    if (feed().accelerometer) SDL_SensorClose(feed().accelerometer);
    // With null here, a second call closes nothing twice and late sensor events are ignored.
    feed().accelerometer = nullptr;
    // Puts gravity back to straight down, so the last tilt of the closed sensor does not linger.
    detail::setSensor({0, -1, 0}, false);
}

void feedSdlEvent(const void* sdlEvent) {
    // The pointer is cast unchecked, so callers must pass a real SDL_Event.
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-downs while a key is held; only the first counts as a
            // press.
            if (!e.key.repeat)
                detail::setKey(detail::kKeyboard, keyFor(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            // Keys released while another window has focus would otherwise stick.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                detail::releaseAll(detail::kKeyboard);
                detail::pointerUp(detail::kMouseSource, true);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                detail::mouseMoved(
                    toScreen(e.motion.windowID, float(e.motion.x), float(e.motion.y), false));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = toScreen(e.button.windowID, float(e.button.x), float(e.button.y), false);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Moves the mouse first, so its position is already that of the click when the
                // press or release is handled.
                detail::mouseMoved(p);
                if (down)
                    detail::pointerDown(detail::kMouseSource, p);
                else
                    detail::pointerUp(detail::kMouseSource, false);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                // Right is button 1 and middle is button 2; the left button goes through the
                // pointer calls above, the same ones the fingers use.
                detail::mouseButton(1, down);
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                detail::mouseButton(2, down);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p = toScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
            std::uint64_t src = fingerSource(e.tfinger.touchId, e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                detail::pointerDown(src, p);
            else if (e.type == SDL_FINGERMOTION)
                detail::pointerMove(src, p);
            else {
                // pointerUp takes no position, so the place where the finger lifted has to be sent
                // as a last move.
                detail::pointerMove(src, p);
                detail::pointerUp(src, false);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event SDL puts a device index in which; for the removal below the same
            // field holds the instance id. Hence openPad and closePad take different numbers.
            openPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads().find(e.cbutton.which);
            // Events can come from a pad that failed to open; indexing the map would make an entry
            // for it with a null controller.
            if (it == pads().end()) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                it->second.buttons.insert(e.cbutton.button);
            else
                it->second.buttons.erase(e.cbutton.button);
            // Works the keys out from all held buttons, so releasing X while a shoulder is down
            // keeps LeftShift held.
            refreshPadKeys(e.cbutton.which);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads().find(e.caxis.which);
            if (it == pads().end()) break;
            // A reference to the stored axes, so each event changes one value and refreshPadKeys
            // sends on all of them.
            detail::PadAxes& a = it->second.axes;
            float v = axisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    a.leftX = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // Turned so that up is positive: a stick pushed fully up reads -32768, v is -1
                    // and leftY becomes 1.
                    a.leftY = -v;
                    break;  // SDL's y points down
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    a.rightX = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    a.rightY = -v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // SDL reports triggers from 0 to 32767, so v runs from 0 at rest to 1 and
                    // needs no change of sign.
                    a.leftTrigger = v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    a.rightTrigger = v;
                    break;
                default:
                    break;
            }
            refreshPadKeys(e.caxis.which);
            break;
        }
        case SDL_SENSORUPDATE:
            // Only the sensor opened by openDevices counts. A device held upright and still reads
            // about (0, 9.8, 0), which becomes (0, -1, 0), the same rest value closeDevices sets.
            if (feed().accelerometer &&
                e.sensor.which == SDL_SensorGetInstanceID(feed().accelerometer)) {
                // SDL reports the reaction to gravity in m/s^2; the game wants gravity in g.
                detail::setSensor({-e.sensor.data[0] / SDL_STANDARD_GRAVITY,
                                   -e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                                   -e.sensor.data[2] / SDL_STANDARD_GRAVITY},
                                  true);
            }
            break;
        default:
            break;
    }
}

}  // namespace ls::input

/*
 * Supplies the default controls, converts bindings to stored text and back, and keeps the live
 * bindings in the input layer in step with the settings store. At program start the defaults are
 * registered, then load() lays the stored bindings over them. assignKey() and assignPad() change
 * the live bindings and write them out through store(). Because load() begins with a reset, a live
 * change that was not stored is lost at the next scene load.
 */
#include "frontend/Bindings.h"

#include "platform/app.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ls::bindings {

using input::Binding;
using input::Key;
using input::PadControl;

const std::vector<ActionText>& actionTexts() {
    static const std::vector<ActionText> t = {
        {kSteerLeft, "Steer left", "向左转"},
        {kSteerRight, "Steer right", "向右转"},
        {kThrottle, "Throttle", "油门"},
        {kBrake, "Brake / reverse", "刹车 / 倒车"},
        {kHandbrake, "Handbrake", "手刹"},
        {kWheelie, "Wheelie boost", "翘头加速"},
        {kCamera, "Camera view", "切换视角"},
        {kBack, "Back / pause", "返回 / 暂停"},
        {kMap, "Map view (city)", "地图视图（城市）"},
        {kTrain, "Leave train view (city)", "离开火车视图（城市）"},
        {kFullscreen, "Fullscreen", "全屏"},
    };
    return t;
}

std::vector<input::Action> defaultActions() {
    auto b = [](Key k1, Key k2, PadControl p) {
        Binding out;
        out.keys[0] = k1, out.keys[1] = k2, out.pad = p;
        return out;
    };
    // No key or pad control appears twice in this list, and load() does not check for duplicates,
    // so a new default needs a free one. The ids are part of the store keys: renaming one orphans
    // its saved binding.
    return {
        {kSteerLeft, b(Key::LeftArrow, Key::A, PadControl::LeftStickLeft)},
        {kSteerRight, b(Key::RightArrow, Key::D, PadControl::LeftStickRight)},
        {kThrottle, b(Key::UpArrow, Key::W, PadControl::RightTrigger)},
        {kBrake, b(Key::DownArrow, Key::S, PadControl::LeftTrigger)},
        {kHandbrake, b(Key::Space, Key::None, PadControl::A)},
        {kWheelie, b(Key::LeftShift, Key::RightShift, PadControl::X)},
        {kCamera, b(Key::C, Key::None, PadControl::Y)},
        {kBack, b(Key::Escape, Key::None, PadControl::Start)},
        {kMap, b(Key::M, Key::None, PadControl::Back)},
        {kTrain, b(Key::T, Key::None, PadControl::LeftShoulder)},
        {kFullscreen, b(Key::F11, Key::None, PadControl::None)},
    };
}

std::string encode(const Binding& b) {
    return input::keyName(b.keys[0]) + "|" + input::keyName(b.keys[1]) + "|" +
           input::padControlName(b.pad);
}

// Needs exactly three fields: "Up|W|" splits into "Up", "W" and an empty pad field, while an empty
// string is a single field and fails. "||" is valid and means nothing is bound, unlike a missing
// entry, which means the default. out is written on success only.
bool decode(const std::string& s, Binding& out) {
    std::vector<std::string> f;
    std::size_t from = 0;
    for (;;) {
        std::size_t bar = s.find('|', from);
        f.push_back(s.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    if (f.size() != 3) return false;
    Binding b;
    for (int i = 0; i < 2; ++i) {
        if (f[std::size_t(i)].empty()) continue;
        b.keys[i] = input::keyFromName(f[std::size_t(i)]);
        if (b.keys[i] == Key::None) return false;
    }
    if (!f[2].empty()) {
        b.pad = input::padControlFromName(f[2]);
        if (b.pad == PadControl::None) return false;
    }
    out = b;
    return true;
}

void load() {
    input::resetBindings();
    for (const input::Action& a : input::actions()) {
        const std::string key = kStorePrefix + a.id;
        if (!SettingsStore::hasKey(key)) continue;
        const std::string v = SettingsStore::getString(key);
        Binding b;
        if (decode(v, b)) {
            input::setBinding(a.id, b);
        } else {
            log::warn("controls: the stored binding of " + a.id + " (\"" + v +
                      "\") names no key; using the default");
            SettingsStore::deleteKey(key);
        }
    }
}

void store(const std::string& id) {
    SettingsStore::setString(kStorePrefix + id, encode(input::binding(id)));
}

// With the defaults, putting W in slot 0 of throttle empties its slot 1 and returns "", as the key
// stayed within the action. Putting A there takes it from steer_left and returns that id. A bad
// slot or Key::None also returns "" but changes nothing.
std::string assignKey(const std::string& id, int slot, Key k) {
    if (slot < 0 || slot > 1 || k == Key::None) return "";
    std::string moved;
    for (const input::Action& a : input::actions()) {
        Binding other = input::binding(a.id);
        bool changed = false;
        for (int i = 0; i < 2; ++i)
            if (other.keys[i] == k && !(a.id == id && i == slot)) {
                other.keys[i] = Key::None;
                changed = true;
            }
        if (!changed) continue;
        input::setBinding(a.id, other);
        // The action that loses the key is stored too, or the next load() would hand the key back
        // to it and two actions would share it.
        store(a.id);
        if (a.id != id) moved = a.id;
    }
    // Read after the loop, which may have just emptied this action's other slot; an earlier copy
    // would restore the key there.
    Binding b = input::binding(id);
    b.keys[slot] = k;
    input::setBinding(id, b);
    store(id);
    return moved;
}

std::string assignPad(const std::string& id, PadControl c) {
    if (c == PadControl::None) return "";
    std::string moved;
    for (const input::Action& a : input::actions()) {
        // An action has a single pad slot, so its own is simply overwritten below.
        if (a.id == id) continue;
        Binding other = input::binding(a.id);
        if (other.pad != c) continue;
        other.pad = PadControl::None;
        input::setBinding(a.id, other);
        store(a.id);
        moved = a.id;
    }
    Binding b = input::binding(id);
    b.pad = c;
    input::setBinding(id, b);
    store(id);
    return moved;
}

void resetAll() {
    input::resetBindings();
    // Without this the next load() would bring the old bindings back. The rumble switch lacks the
    // prefix and stays as it is.
    for (const input::Action& a : input::actions()) SettingsStore::deleteKey(kStorePrefix + a.id);
}

bool rumbleOn() {
    // Presence alone decides and the value is not read, so an empty store means rumble is on.
    return !SettingsStore::hasKey(kRumbleOff);
}

void rumbleEvent(bool crash) {
    if (!rumbleOn()) return;
    if (crash)
        input::rumble(1.0f, 0.8f, 450);
    else
        input::rumble(0.25f, 0.6f, 140);
}

namespace {

// Registered before any scene, so behaviours and tests find the actions; the stored bindings
// are read again at every scene load, so a change made elsewhere applies at the next scene.
struct Register {
    Register() {
        input::registerActions(defaultActions());
        input::setTiltActions(kSteerLeft, kSteerRight);
        app::setFullscreenAction(kFullscreen);
    }
} gRegister;

const app::StartHook kLoad([](const app::Config&, World& world) {
    load();
    world.onSceneLoaded([](const SceneInfo&) { load(); });
});

}  // namespace

}  // namespace ls::bindings

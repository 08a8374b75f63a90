/*
 * Runs the wait for a new key or pad control and draws the current bindings into the page's
 * captions. listen() marks a slot as waiting, Update() polls for a press each frame, hands it to
 * the bindings functions and calls finish(), which ends the capture and redraws. A row_ of zero or
 * more is what marks the page as waiting, so row_ and the input capture have to begin and end
 * together.
 */
#include "frontend/ControlsPage.h"

#include "frontend/Bindings.h"
#include "platform/input.h"
#include "platform/store.h"
#include "services/LanguageManager.h"

namespace ls {

namespace {

bool chinese() {
    return LanguageManager::mLanguage == Language::Chinese;
}

const bindings::ActionText* textOf(const std::string& id) {
    for (const auto& t : bindings::actionTexts())
        if (id == t.id) return &t;
    return nullptr;
}

// An id without an entry in the table is shown as the raw id.
std::string actionName(const std::string& id, bool zh) {
    const bindings::ActionText* t = textOf(id);
    return t ? (zh ? t->zh : t->en) : id;
}

}  // namespace

void ControlsPage::listen(int row, int slot) {
    if (row < 0 || row >= int(rows.size()) || slot < 0 || slot > kPadSlot) return;
    // Closing the earlier wait before row_ changes lets its refresh() replace the prompt in the
    // old slot with the binding's name.
    if (listening()) finish();
    row_ = row, slot_ = slot;
    fromFrame_ = world().time().frameCount;
    since_ = world().time().realtime;
    input::beginCapture();
    if (focus()) focus()->setEnabled(false);
    if (auto* c = rows[std::size_t(row)].captions[std::size_t(slot)].get())
        c->text = slot == kPadSlot ? (chinese() ? "按下手柄按键..." : "press a pad button...")
                                   : (chinese() ? "按下按键..." : "press a key...");
    setNote(slot == kPadSlot ? "Press a gamepad button, stick or trigger. Escape cancels."
                             : "Press a key. Escape cancels.",
            slot == kPadSlot ? "按下手柄按键、摇杆或扳机。Esc 取消。" : "按下按键。Esc 取消。");
}

void ControlsPage::finish() {
    // Cleared before refresh(), which skips the waiting row and would otherwise leave the prompt
    // standing.
    row_ = -1;
    input::endCapture();
    refresh();
}

void ControlsPage::Update() {
    SettingsPage::Update();
    if (!listening()) {
        // A pad plugged in or taken over while the page shows.
        if (isOpen() && input::activePadName() != shownPad_) refresh();
        return;
    }
    // A page closed in mid-wait gives up the capture and leaves the binding alone.
    if (!isOpen()) {
        finish();
        return;
    }
    // The press that opened the slot (Enter, a click) is not its new key.
    if (world().time().frameCount <= fromFrame_) return;
    // Copied now because finish() sets row_ to -1, and the id is still needed for the note.
    const std::string id = rows[std::size_t(row_)].action;
    const input::Press p = input::firstPressThisFrame();
    // Tested before any assignment, so Escape cannot be bound from this page, only returned to an
    // action by the reset to defaults.
    if (p.key == input::Key::Escape) {
        finish();
        setNote("Nothing changed.", "未更改。");
        return;
    }
    // Comes before the assignment, so a press first seen at 5 seconds or later is dropped.
    if (world().time().realtime - since_ >= kTimeout) {
        finish();
        setNote("No key pressed in 5 seconds: nothing changed.", "5 秒内未按键：未更改。");
        return;
    }
    std::string moved;
    std::string got;
    if (p.key != input::Key::None && slot_ != kPadSlot) {
        moved = bindings::assignKey(id, slot_, p.key);
        got = input::keyName(p.key);
    } else if (p.pad != input::PadControl::None) {
        // Also reached while a key slot waits: a pad press then goes to the action's pad slot and
        // the key slot keeps its key.
        moved = bindings::assignPad(id, p.pad);
        got = input::padControlLabel(p.pad);
    } else {
        return;  // a key on the pad slot waits on
    }
    // Runs after the assignment so that the redraw shows the new binding, and the gap left in
    // another row if the control moved.
    finish();
    if (moved.empty())
        setNote(got + ": " + actionName(id, false), got + "：" + actionName(id, true));
    else
        setNote(got + " moved from " + actionName(moved, false) + " to " + actionName(id, false),
                got + " 已从“" + actionName(moved, true) + "”移到“" + actionName(id, true) + "”");
}

void ControlsPage::ResetToDefaults() {
    if (listening()) finish();
    bindings::resetAll();
    refresh();
    setNote("Every control is back to its default.", "所有按键已恢复默认。");
}

void ControlsPage::ToggleRumble() {
    if (bindings::rumbleOn())
        SettingsStore::setInt(bindings::kRumbleOff, 1);
    else
        SettingsStore::deleteKey(bindings::kRumbleOff);
    refresh();
    if (bindings::rumbleOn()) bindings::rumbleEvent(false);  // a taste of it
}

void ControlsPage::refresh() {
    const bool zh = chinese();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The whole row is skipped to keep the prompt in place; finish() redraws it later.
        if (listening() && int(r) == row_) continue;
        const input::Binding b = input::binding(rows[r].action);
        for (int s = 0; s < 3; ++s) {
            ui::Text* c = rows[r].captions[std::size_t(s)].get();
            if (!c) continue;
            std::string name =
                s == kPadSlot ? input::padControlLabel(b.pad) : input::keyName(b.keys[s]);
            c->text = name.empty() ? "-" : name;
        }
    }
    if (auto* t = rumbleCaption.get())
        t->text = bindings::rumbleOn() ? (zh ? "震动：开" : "RUMBLE: ON")
                                       : (zh ? "震动：关" : "RUMBLE: OFF");
    if (auto* t = padName.get()) {
        // Remembers the name just drawn; Update() compares it with the active pad to see when a
        // redraw is due.
        std::string n = shownPad_ = input::activePadName();
        t->text = n.empty() ? (zh ? "未使用手柄（按任意手柄按键）"
                                  : "No gamepad in use (press any pad button)")
                            : (zh ? "手柄：" : "Gamepad: ") + n;
    }
}

}  // namespace ls

// The controls page: every action with its two keys and its pad control. Pressing a slot waits
// for the key or pad control to put there; Escape or five seconds without a press leave the
// binding as it was. A key or control another action had moves here, and the note says so.
//
// Rules of use:
// - The builder fills `rows` in the order of bindings::actionTexts(), each slot's button and
//   caption, and the rumble toggle's caption; clicks call listen() and the operations below.
#pragma once
#include <array>
#include <vector>

#include "frontend/SettingsPage.h"

namespace ls {

class ControlsPage : public SettingsPage {
public:
    static constexpr float kTimeout = 5;  // real seconds a slot waits for a press
    static constexpr int kPadSlot = 2;

    struct Row {
        std::string action;
        std::array<Ref<ui::Text>, 3> captions;  // key 1, key 2, pad
    };
    std::vector<Row> rows;
    Ref<ui::Text> rumbleCaption;
    Ref<ui::Text> padName;

    void listen(int row, int slot);
    bool listening() const { return row_ >= 0; }
    void ResetToDefaults();
    void ToggleRumble();

    void refresh() override;
    void Update() override;

private:
    void finish();
    int row_ = -1, slot_ = 0;
    std::uint64_t fromFrame_ = 0;
    double since_ = 0;
    std::string shownPad_;
};

}  // namespace ls

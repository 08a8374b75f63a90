// The ride's notices stack in a column of places instead of sharing one spot, so two shown at
// once are both readable: the notices showing keep the order they appeared in, from the top,
// and close up when one is hidden.
//
// Rules of use:
// - notices are UI elements that others only show and hide; slots are their anchored
//   positions, highest first. More notices at once than slots share the last one.
// - Runs in LateUpdate, after the sequences that show notices, so a notice is in its place on
//   the frame it appears.
#pragma once
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class NoticeStack : public Behaviour {
public:
    std::vector<Ref<GameObject>> notices;
    std::vector<Vec2> slots;

    void LateUpdate() override;

private:
    std::vector<Ref<GameObject>> shown_;  // in the order they took their places
};

}  // namespace ls

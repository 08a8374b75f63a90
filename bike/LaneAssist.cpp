#include "bike/LaneAssist.h"

#include <cmath>

namespace ls {

namespace {
constexpr float kNearEdge = 0.8f;  // this near the edge lane counts as there
}

bool LaneAssist::laneBeyond(float from, int side, float& lane) const {
    if (side > 0) {
        for (float c : centres)
            if (c > from + ahead) return lane = c, true;
    } else {
        for (auto it = centres.rbegin(); it != centres.rend(); ++it)
            if (*it < from - ahead) return lane = *it, true;
    }
    return false;
}

void LaneAssist::reset() {
    mode_ = Mode::Idle;
    held_ = 0;
    heldFor_ = 0;
    atEdgeFor_ = 0;
}

LaneAssist::Mode LaneAssist::update(int side, float across, float dt) {
    if (side == 0) {
        held_ = 0;
        heldFor_ = 0;
        atEdgeFor_ = 0;
        if (mode_ == Mode::Free) mode_ = Mode::Idle;
        return mode_;
    }
    if (centres.empty()) {
        held_ = side;
        return mode_ = Mode::Free;
    }
    float lane = 0;
    if (side != held_) {
        // A new press. During a change toward this side it queues the lane after the one
        // the bike is headed for; otherwise it picks the next lane from where the bike is.
        held_ = side;
        heldFor_ = 0;
        atEdgeFor_ = 0;
        const bool underWay = mode_ == Mode::Lane && (target_ - across) * float(side) > 0;
        if (mode_ == Mode::Free) mode_ = Mode::Idle;
        if (laneBeyond(underWay ? target_ : across, side, lane)) {
            target_ = lane;
            mode_ = Mode::Lane;
        } else if (!underWay) {
            // Nothing further that way: keep to the lane it is in, if it is in one.
            float nearest = centres.front();
            for (float c : centres)
                if (std::fabs(c - across) < std::fabs(nearest - across)) nearest = c;
            if (std::fabs(nearest - across) < 2 * kNearEdge) {
                target_ = nearest;
                mode_ = Mode::Lane;
            }
        }
        return mode_;
    }
    // Held on.
    heldFor_ += dt;
    if (mode_ == Mode::Free) return mode_;
    const bool near = mode_ != Mode::Lane || std::fabs(target_ - across) < repeatWithin;
    const float from = mode_ == Mode::Lane ? target_ : across;
    if (!laneBeyond(from, side, lane)) {
        if (mode_ != Mode::Lane || std::fabs(target_ - across) < kNearEdge) atEdgeFor_ += dt;
        if (atEdgeFor_ >= pastEdge) mode_ = Mode::Free;
    } else if (heldFor_ >= repeatAfter && near) {
        target_ = lane;
        mode_ = Mode::Lane;
    }
    return mode_;
}

}  // namespace ls

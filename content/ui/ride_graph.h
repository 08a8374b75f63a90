// The ride graph: speed over distance, the score line on its own scale, markers for the ride's
// close passes, jumps, milestones and crashes, and the best ride's speed beside it, drawn with
// the UI's own quads. Small on the game-over and Demolition end panels, full size on the
// garage's RIDES screen.
//
// Rules of use: buildRideGraph() makes the element with its captions; set() gives it a ride.
// The captions are in the player's language.
#pragma once
#include <string>
#include <vector>

#include "content/ui/hud_kit.h"
#include "platform/ui.h"
#include "replay/Recording.h"

namespace content {

struct RideGraphData {
    std::vector<ls::replay::Sample> ride, best;
    std::vector<ls::replay::Event> events;
    double score = -1;  // the ride's score as its summary has it; below 0: the samples' highest
};

class RideGraph : public ls::ui::Graphic {
public:
    RideGraphData data;
    ls::Ref<ls::ui::Text> topLabel, endLabel, scoreLabel;

    void set(RideGraphData d);
    void draw(ls::ui::DrawList& out) const override;
    // Where the plot sits inside the element's screen rectangle (pixels).
    ls::Rect plotRect() const;
};

// A graph of size at.size under parent; captionSize is the legend's font size.
RideGraph* buildRideGraph(ls::GameObject& parent, const char* name, hud::At at, int captionSize);

// The speeds and positions of the best ride of a mode, read from the store (empty when none).
std::vector<ls::replay::Sample> bestRideSamples(const std::string& mode);

}  // namespace content

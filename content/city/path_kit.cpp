/*
 * Turns a list of node settings into a linked chain of objects listed by the mover's CarPath. The
 * first pass creates a child object with a NodeScript per entry, the second links neighbours, and
 * the last works out the curves. An empty list still yields a CarPath, with no nodes.
 */
#include "content/city/path_kit.h"

#include <string>

#include "traffic/CarPath.h"
#include "traffic/NodeScript.h"

namespace content {

using namespace ls;

CarPath* addPath(GameObject& mover, GameObject& nodeParent, const std::vector<PathNode>& nodes,
                 bool repeat, const char* nodeName) {
    World& w = mover.world();
    auto* path = mover.addComponent<CarPath>();
    path->Repeat = repeat;
    path->NodeParent = &nodeParent;
    std::vector<NodeScript*> scripts;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PathNode& n = nodes[i];
        GameObject* o =
            w.create(std::string(nodeName) + " " + std::to_string(i), &nodeParent.transform());
        o->transform().setLocalPosition(n.local);
        auto* s = o->addComponent<NodeScript>();
        s->Speed = n.speed;
        s->StopPoint = n.stop;
        s->SmoothStopping = n.smooth;
        s->StopTime = n.stopTime;
        // A node marked both curve and stop counts as a stop.
        s->CurvePoint = n.curve && !n.stop;
        s->EntryDistance = n.entry;
        s->ExitDistance = n.exit;
        s->Car = &mover;
        path->Nodes.push_back(o);
        scripts.push_back(s);
    }
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        if (i > 0) scripts[i]->BefNode = &scripts[i - 1]->gameObject();
        if (i + 1 < scripts.size()) scripts[i]->AftNode = &scripts[i + 1]->gameObject();
    }
    // A path that starts over runs round: its ends are neighbours.
    if (repeat && scripts.size() > 2) {
        // Two nodes stay open-ended even with repeat set, since closing them would make each the
        // other's neighbour on both sides.
        scripts.front()->BefNode = &scripts.back()->gameObject();
        scripts.back()->AftNode = &scripts.front()->gameObject();
    }
    // Comes last so that the links, ring included, are complete.
    for (auto* s : scripts)
        if (s->CurvePoint) s->UpdateCurvePoints();
    return path;
}

}  // namespace content

// Laying out a scripted mover's path in code: the nodes as children of a parent object, each
// with its NodeScript linked to its neighbours, and the mover's CarPath listing them.
//
// Rules of use:
// - Call inside a scene or template build. Node positions are local to `nodeParent`.
// - Curve points are worked out here from the nodes' world positions, so curve nodes belong
//   in scenes, where the parent already stands where it will stay; a template's parent moves
//   when it is placed, so templates use plain and stop nodes.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace ls {
class CarPath;
}

namespace content {

struct PathNode {
    ls::Vec3 local{0, 0, 0};
    float speed = 10;
    bool stop = false;
    bool smooth = false;
    float stopTime = 0;
    bool curve = false;
    float entry = 0, exit = 0;
};

ls::CarPath* addPath(ls::GameObject& mover, ls::GameObject& nodeParent,
                     const std::vector<PathNode>& nodes, bool repeat = true,
                     const char* nodeName = "node");

}  // namespace content

// A node of a path with the speed the mover drives on the way to it.
#pragma once
#include "platform/scene.h"

namespace ls {

struct NodeListClass {
    Ref<GameObject> Node;
    float Speed = 0;  // units per second
};

}  // namespace ls

/*
 * Keeps a path node in step with its neighbours and with its mover's CarPath. BefNode and AftNode
 * form a chain linked both ways, so joining or leaving it writes to the nodes on either side. A
 * node that its path does not yet list joins on start, and a destroyed node closes the gap and
 * leaves both lists.
 */
#include "traffic/NodeScript.h"

#include <algorithm>

#include "traffic/CarPath.h"

namespace ls {

namespace {
// Does not clamp: a distance longer than the gap lands beyond `to`. Points that coincide give
// `from` instead of a division by zero.
Vec3 toward(Vec3 from, Vec3 to, float distance) {
    Vec3 d = to - from;
    float len = length(d);
    return len > 1e-6f ? from + d * (distance / len) : from;
}
}  // namespace

CarPath* NodeScript::carPath() const {
    return Car ? Car->getComponent<CarPath>() : nullptr;
}

// Set before any CarPath starts, whatever order the starts run in.
void NodeScript::Awake() {
    ThisNodeClass = {&gameObject(), Speed};
}

void NodeScript::Start() {
    // ThisNodeClass holds a copy of Speed, so this picks up a value set since Awake.
    ThisNodeClass = {&gameObject(), Speed};
    CarPath* path = carPath();
    if (!path) return;
    auto& nodes = path->Nodes;
    if (std::find(nodes.begin(), nodes.end(), Ref<GameObject>(&gameObject())) != nodes.end())
        return;
    // A node added after the path was laid out: link it in and take the parent's order.
    if (AftNode)
        if (auto* next = AftNode->getComponent<NodeScript>()) next->BefNode = &gameObject();
    if (BefNode)
        if (auto* prev = BefNode->getComponent<NodeScript>()) prev->AftNode = &gameObject();
    if (!path->NodeParent) return;
    // Rebuilt rather than appended to, so a node placed mid-path gets its place from the child
    // order.
    nodes.clear();
    for (Transform* c : path->NodeParent->transform().children())
        if (c->gameObject().getComponent<NodeScript>()) nodes.push_back(&c->gameObject());
}

void NodeScript::OnDestroy() {
    NodeScript* prev = BefNode ? BefNode->getComponent<NodeScript>() : nullptr;
    NodeScript* next = AftNode ? AftNode->getComponent<NodeScript>() : nullptr;
    // Each neighbour inherits this node's other link: A-B-C becomes A-C, and at an end of the
    // chain the empty link is passed on.
    if (prev) prev->AftNode = AftNode;
    if (next) next->BefNode = BefNode;
    CarPath* path = carPath();
    if (!path) return;
    GameObject* self = &gameObject();
    std::erase_if(path->Nodes,
                  [self](const Ref<GameObject>& n) { return n.rawUnchecked() == self; });
    std::erase_if(path->NodesProperties,
                  [self](const NodeListClass& n) { return n.Node.rawUnchecked() == self; });
}

void NodeScript::UpdateCurvePoints() {
    Vec3 at = transform().position();
    // With EntryDistance 5 and BefNode 20 units away, the curve starts a quarter of the way back.
    // Without a neighbour the point is the node itself.
    CurveStartPoint = BefNode ? toward(at, BefNode->transform().position(), EntryDistance) : at;
    CurveEndPoint = AftNode ? toward(at, AftNode->transform().position(), ExitDistance) : at;
}

}  // namespace ls

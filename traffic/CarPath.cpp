/*
 * Turns a list of nodes into a list of points and moves the object along them from a coroutine.
 * buildPath fills points and NodesProperties, tunes the turning speed and reach, and starts
 * Following, which then works from those two lists. nodeIndex_ selects the speed entry and
 * pointIndex_ the point to face, and both advance only inside Following. The other methods steer
 * the running coroutine by changing speed entries, or replace it through a rebuild.
 */
#include "traffic/CarPath.h"

#include <algorithm>

#include "platform/log.h"
#include "traffic/NodeScript.h"

namespace ls {

void CarPath::Awake() {
    defineMethod("RecalculatePath", [this] { RecalculatePath(); });
}

void CarPath::Start() {
    buildPath(false);
}

// Upper limits are exclusive, and an average from 12 up to 20 leaves both values as they were. An
// average of 60 gives a turning speed of 120 and a threshold of 1.35 on start, or 1.55 on a
// rebuild.
void CarPath::retune(float a, bool rebuild, float& rotationSpeed, float& nodeThreshold) {
    if (a < 12) {
        rotationSpeed = 30, nodeThreshold = 0.35f;
    } else if (a < 20) {
        // as set on the mover
    } else if (a < 50) {
        rotationSpeed = 100, nodeThreshold = 0.95f;
    } else if (a < 100) {
        rotationSpeed = 120, nodeThreshold = rebuild ? 1.55f : 1.35f;
    } else if (a < 200) {
        rotationSpeed = 150, nodeThreshold = rebuild ? 1.95f : 1.55f;
    } else if (a < 300) {
        rotationSpeed = 250, nodeThreshold = 2.75f;
    } else {
        rotationSpeed = 350, nodeThreshold = 2.5f;
    }
}

NodeScript* CarPath::script(int node) const {
    if (node < 0 || node >= int(Nodes.size()) || !Nodes[std::size_t(node)]) return nullptr;
    return Nodes[std::size_t(node)]->getComponent<NodeScript>();
}

// An index without an entry falls back to SingleSpeed, while setSpeed ignores such an index.
float CarPath::speedAt(int node) const {
    if (node < 0 || node >= int(NodesProperties.size())) return SingleSpeed;
    return NodesProperties[std::size_t(node)].Speed;
}

void CarPath::setSpeed(int node, float v) {
    if (node >= 0 && node < int(NodesProperties.size()))
        NodesProperties[std::size_t(node)].Speed = v;
}

void CarPath::buildPath(bool rebuild) {
    if (rebuild) {
        // The old Following has to end before the lists are cleared, because it indexes points
        // after each wait, and two of them would move the object at once.
        stopAllSequences();
        points.clear();
        NodesProperties.clear();
    }
    std::vector<NodeScript*> scripts;
    for (auto& n : Nodes) scripts.push_back(n ? n->getComponent<NodeScript>() : nullptr);
    // Entries already filled in before start are kept. A missing node still gets an entry with
    // speed 0, so that entry i keeps belonging to node i.
    if (NodesProperties.empty())
        for (std::size_t i = 0; i < Nodes.size(); ++i) {
            NodeScript* s = scripts[i];
            // Read straight from the node: its own start may not have run yet.
            NodesProperties.push_back({Nodes[i], s ? s->Speed : 0.0f});
        }
    if (SingleSpeedForAllNodes) ApplySpeeds();

    if (!Nodes.empty()) {
        // The average comes from the NodeScript speeds, not from NodesProperties, so SingleSpeed
        // has no influence on the tuning. Missing nodes count as 0.
        float sum = 0;
        for (NodeScript* s : scripts) sum += s ? s->Speed : 0.0f;
        retune(sum / float(Nodes.size()), rebuild, RotationSpeed, NodeThreshold);
    }

    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        if (!Nodes[i]) continue;
        NodeScript* s = scripts[i];
        Vec3 at = Nodes[i]->transform().position();
        if (s && s->CurvePoint) {
            // After a shift the stored curve points lie where the node used to be.
            if (rebuild && (s->BefNode || s->AftNode)) s->UpdateCurvePoints();
            int n = NumberOfTurnPoints;
            for (int k = 0; k < n; ++k) {
                // Dividing by n - 1 makes the last point land exactly on CurveEndPoint, which
                // Following needs to recognise the end of the curve. At t = 0.5 the weights are
                // 0.25, 0.5 and 0.25; a single turn point gives just the start.
                float t = n > 1 ? float(k) / float(n - 1) : 0.0f;
                float u = 1 - t;
                points.push_back(s->CurveStartPoint * (u * u) + at * (2 * u * t) +
                                 s->CurveEndPoint * (t * t));
            }
        } else {
            points.push_back(at);
        }
    }
    if (ReverseDirections) std::reverse(points.begin(), points.end());

    if (Nodes.size() < 2) {
        log::warn("Too few nodes to follow");
        return;
    }
    startSequence(Following());
}

// Measures straight-line distance from the previous node, so 3 units into a leg of 12 gives 0.25.
// A missing node or a leg without length counts as finished, which spares a division by zero.
float CarPath::legFraction(int node) const {
    auto at = [this](int i) -> const Ref<GameObject>& {
        int n = int(Nodes.size());
        // Wraps negative indexes too: with 4 nodes, -1 becomes (-1 + 4) % 4 = 3.
        return Nodes[std::size_t((i % n + n) % n)];
    };
    if (Nodes.empty()) return 1;
    const Ref<GameObject>& cur = at(node);
    // The leg into the first node starts at the last one.
    const Ref<GameObject>& prev = at(node - 1);
    if (!cur || !prev) return 1;
    Vec3 from = prev->transform().position();
    float whole = distance(from, cur->transform().position());
    if (whole < 1e-6f) return 1;
    return clamp01(distance(from, transform().position()) / whole);
}

Sequence CarPath::Following() {
    for (;;) {
        nodeIndex_ = 0;
        pointIndex_ = 0;
        bool waited = false, again = false;
        const std::size_t count = points.size();
        for (std::size_t k = 0; k < count && k < points.size(); ++k) {
            const Vec3 p = points[k];
            enum class Leg { Plain, SmoothStop, SmoothStart } leg = Leg::Plain;
            NodeScript* cur = script(nodeIndex_);
            NodeScript* prev = nodeIndex_ > 0 ? script(nodeIndex_ - 1) : nullptr;
            // Stopping is tested first, so a smooth stop that directly follows another one brakes
            // and does not use the slow start.
            if (cur && cur->StopPoint && cur->SmoothStopping) {
                leg = Leg::SmoothStop;
                OriginalSpeed = speedAt(nodeIndex_);
            } else if (prev && prev->StopPoint && prev->SmoothStopping) {
                leg = Leg::SmoothStart;
                OriginalSpeed = speedAt(nodeIndex_);
                setSpeed(nodeIndex_, kSmoothStartSpeed);
            }
            auto settle = [&] {
                setSpeed(nodeIndex_, SingleSpeedForAllNodes ? SingleSpeed : OriginalSpeed);
            };

            // Each round moves, turns, adjusts the speed for the next round and then waits one
            // physics step. The speed entry is read again every round, so a change from
            // ApplySpeeds acts while the object is under way.
            while (distance(transform().position(), p) > NodeThreshold) {
                const float dt = Time::fixedDeltaTime();
                Transform& t = transform();
                t.setPosition(moveTowards(t.position(), p, speedAt(nodeIndex_) * dt));
                Vec3 look = points[std::size_t(pointIndex_)] - t.position();
                // Standing exactly on the target gives no direction to look in, so the next point
                // is used; without one the rotation stays.
                if (length(look) < 1e-6f && std::size_t(pointIndex_) + 1 < points.size())
                    look = points[std::size_t(pointIndex_) + 1] - t.position();
                if (length(look) >= 1e-6f)
                    t.setRotation(slerp(t.rotation(), lookRotation(look, kUp), dt * RotationSpeed));
                if (leg == Leg::SmoothStop) {
                    if (speedAt(nodeIndex_) > 0.05f) {
                        // From an original speed of 10, half the leg gives 5. The braking ends at
                        // 0.05 or below, about 99.5 percent of the way, since a speed reaching 0
                        // might never bring the object within NodeThreshold.
                        setSpeed(nodeIndex_, lerp(OriginalSpeed, 0.0f, legFraction(nodeIndex_)));
                    } else {
                        settle();
                        break;
                    }
                }
                if (leg == Leg::SmoothStart) {
                    if (speedAt(nodeIndex_) < OriginalSpeed) {
                        setSpeed(nodeIndex_,
                                 lerp(kSmoothStartSpeed, OriginalSpeed, legFraction(nodeIndex_)));
                    } else {
                        settle();
                        break;
                    }
                }
                co_await wait::nextFixedStep();
                waited = true;
            }
            // Leaving the loop through NodeThreshold skips settle, so the lowered entry is
            // restored here. Otherwise the next point of the same curve, or the next lap, would
            // take the reduced speed as its original.
            if (leg == Leg::SmoothStop && speedAt(nodeIndex_) != OriginalSpeed)
                setSpeed(nodeIndex_, OriginalSpeed);
            ++pointIndex_;

            // Only a point that matches a node's position or a curve's end moves nodeIndex_ on, so
            // the points inside a curve share one speed entry. The index stops at the last node.
            for (std::size_t i = 0; i < Nodes.size(); ++i) {
                if (!Nodes[i]) continue;
                NodeScript* s = script(int(i));
                bool here = approx(Nodes[i]->transform().position(), p) ||
                            (s && s->CurvePoint && approx(s->CurveEndPoint, p));
                if (!here) continue;
                if (nodeIndex_ < int(Nodes.size()) - 1) ++nodeIndex_;
                if (s && s->StopPoint) {
                    // The wait belongs to the node just reached, although nodeIndex_ already names
                    // the next one.
                    co_await wait::seconds(s->StopTime);
                    waited = true;
                }
                break;
            }
            if (!points.empty() && approx(p, points.back()) && Repeat) {
                again = true;
                break;
            }
        }
        if (!again) co_return;
        // A path whose points all lie within reach would otherwise go round without a pause.
        if (!waited) co_await wait::nextFixedStep();
    }
}

// NodesProperties is filled again from the nodes, so speeds changed only in the entries are lost
// unless SingleSpeedForAllNodes applies.
void CarPath::RecalculatePath() {
    buildPath(true);
}

void CarPath::StopCarPath() {
    stopAllSequences();
}

void CarPath::ApplySpeeds() {
    // Without a single speed every node keeps the speed of its own entry.
    if (!SingleSpeedForAllNodes) return;
    for (auto& n : NodesProperties) n.Speed = SingleSpeed;
}

void CarPath::TrainStart_CarPath() {
    SingleSpeed = kTrainRunning;
    ApplySpeeds();
}

// The standing speed is slightly above 0, so Following keeps running and picks up again once
// TrainStart_CarPath raises the speed. Without SingleSpeedForAllNodes the entries stay untouched.
void CarPath::TrainStop_CarPath() {
    SingleSpeed = kTrainStanding;
    ApplySpeeds();
}

void CarPath::SampleRotation() {
    SampledRotation = transform().rotation();
}

// Places the object on the first node with the rotation last stored by SampleRotation. Following
// and its indexes are left alone, so a running path continues toward its current point.
void CarPath::MTSP() {
    if (Nodes.empty() || !Nodes.front()) return;
    transform().setPositionAndRotation(Nodes.front()->transform().position(), SampledRotation);
}

// Takes the nodes from NodeParent's children in their order, or keeps the present list without a
// parent. The rebuild must follow, since points and speed entries still describe the old list.
void CarPath::ReevaluatePath() {
    if (NodeParent) {
        Nodes.clear();
        for (Transform* c : NodeParent->transform().children()) Nodes.push_back(&c->gameObject());
    }
    RecalculatePath();
}

}  // namespace ls

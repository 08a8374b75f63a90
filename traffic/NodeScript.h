// One node of a scripted mover's path (CarPath): its speed, and whether the path curves
// through it or stops at it. Curve and stop are exclusive.
//
// Rules of use:
// - Curve points are world positions. UpdateCurvePoints() sets them from EntryDistance and
//   ExitDistance toward BefNode and AftNode; content calls it once the nodes stand where they
//   belong, and CarPath's rebuild calls it again so a shifted path curves where it now is.
// - `Car` is the mover whose CarPath owns this node.
#pragma once
#include "platform/scene.h"
#include "traffic/NodeListClass.h"

namespace ls {

class CarPath;

class NodeScript : public Behaviour {
public:
    bool CurvePoint = false;
    bool StopPoint = false;
    bool SmoothStopping = false;
    float StopTime = 0;  // seconds
    float EntryDistance = 0, ExitDistance = 0;
    float Speed = 0;  // units per second, on the way to this node
    Ref<GameObject> BefNode, AftNode;
    Vec3 CurveStartPoint{0, 0, 0};
    Vec3 CurveEndPoint{0, 0, 0};
    Ref<GameObject> Car;
    NodeListClass ThisNodeClass;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateCurvePoints();

private:
    CarPath* carPath() const;
};

}  // namespace ls

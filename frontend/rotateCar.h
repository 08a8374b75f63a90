// The garage's turntables: the display bike (rotateCar) and the rider of the skin view
// (rotateSkins) turn slowly on their own and follow a drag of the primary pointer, horizontal
// and vertical drags both turning them about their own vertical axis.
#pragma once
#include "platform/mathx.h"
#include "platform/scene.h"

namespace ls {

class rotateCar : public Behaviour {
public:
    float sensitivity = 0.25f;  // degrees per frame on its own, per pixel of drag
    Vec3 mouseReference{0, 0, 0}, mouseOffset{0, 0, 0}, rotation{0, 0, 0};

    void Update() override;

private:
    bool dragging_ = false;
};

// The rider turns only while the skin panel is open; when the panel closes he faces the garage
// camera again as he stood before.
class rotateSkins : public rotateCar {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    Quat before_{};
    bool kept_ = false;
};

}  // namespace ls

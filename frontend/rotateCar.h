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

class rotateSkins : public rotateCar {};

}  // namespace ls

// What tells the rider how fast the bike goes, beyond the speedometer: wind that grows with
// speed, and near the bike's top speed a slightly wider view and a slight shake of the camera
// (neither with the stored reducedMotion = 1).
//
// Rules of use:
// - Put it on the ride camera's object, next to its Camera and BikeCamera; it reads the bike
//   the BikeCamera follows. wind is a looping source it starts and drives itself (optional).
// - It adds to the pose and field of view the BikeCamera set this frame (LateUpdate), so it
//   never builds up over frames in the views that set them afresh each frame.
#pragma once
#include "platform/audio.h"
#include "platform/scene.h"

namespace ls {

class BikeCamera;
class Camera;

class SpeedFeel : public Behaviour {
public:
    Ref<AudioSource> wind;
    float windFullAt = 220;  // speed of the loudest wind
    float windVolume = 0.7f;
    float nearTop = 0.8f;       // the shake and the wider view begin at this share of top speed
    float fovKick = 5;          // degrees more at top speed
    float shakeUnits = 0.035f;  // the camera's shake at top speed

    void Start() override;
    void LateUpdate() override;

    // 0 below nearTop x top speed, rising to 1 at it.
    float nearTopShare(float speed, float top) const;
    bool reducedMotion() const { return reducedMotion_; }

private:
    Ref<BikeCamera> camera_;
    Ref<Camera> lens_;
    Vec3 shake_{0, 0, 0};   // the offset added last frame
    Vec3 placed_{0, 0, 0};  // where that left the camera
    bool reducedMotion_ = false;
};

}  // namespace ls

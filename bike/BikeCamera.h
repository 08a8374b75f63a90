// The ride camera: a chase view behind the followed bike with a smoothed heading, or one of the
// views mounted on the bike; the speedometer and gear; the put-back of a bike that has turned
// away from the road; and the entry points every control (pedals, arrows, buttons, keyboard,
// gamepad) drives the bike through.
//
// Rules of use:
// - Sits on the object with the ride's Camera. Set moto1..moto3 (or targetObj) before Start;
//   "selectedCar" picks the followed bike: 0 -> moto2, 1 -> moto1, 2 -> moto3.
// - The entry points write straight into the followed bike's inputs and do nothing while no
//   bike is followed. Amounts: throttle > 0 while pressed, brake < 0 while pressed, steering
//   -1 (left) .. +1 (right); 0 on release.
// - Headings are world yaw in degrees; riding straight ahead (toward -x) is 270.
// - The put-back places the bike at (its current x, its start height, its start lane) facing
//   the way it started, as the crash restore does.
#pragma once
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class BikeControl;
class Camera;

class BikeCamera : public Behaviour {
public:
    static constexpr const char* kCityScene = "A_MainMap";
    static constexpr float kPutBackSpeed = 25;  // slower than this, a turned bike is put back
    static constexpr float kPutBackLeft = 230, kPutBackRight = 320;  // heading band kept
    static constexpr float kPutBackHeight = 1;  // in the air: put back at any speed (chase)
    static constexpr float kJumpDropHeight = 3.2f;

    Ref<GameObject> target;
    Ref<GameObject> BikerMan;
    Ref<GameObject> targetObj;
    Ref<GameObject> moto1, moto2, moto3;
    Ref<GameObject> SpeedometerGUI;
    Ref<ui::Text> speedometerTxt, gearTxt;  // the instrument's speed and gear
    float kmh = 1, mph = 0.6213712f;
    float speedUnit = 1;
    std::string speedUnitString = "\nKM/H", speedUnitStringNoEnter = " KM/H";
    Ref<GameObject> Cam_Map, Cam_Moto;
    Ref<GameObject> mapRadar;
    float camStartPosZ = 0;
    Quat camStartRot{1, 0, 0, 0};
    bool stopMassFind = false;
    float smooth = 0.3f;
    float distance = 5;
    float height = 1;
    float Angle = 20;
    std::vector<Ref<GameObject>> cameraSwitchView;
    struct BikeUIRecord {
        Ref<ui::Text> speedText;
    } BikeUI;
    std::uint32_t lineOfSightMask = 0;
    Ref<AudioSource> audioSourceCam;
    AudioClipRef rotSound;
    float yVelocity = 0;
    int Switch = 0;
    int gearst = 0;
    float restTime = 0;
    Ref<Rigidbody> myRigidbody;
    Ref<BikeControl> bikeScript;
    int PLValue = 0;

    void Start() override;
    void Update() override;

    // Entry points of the controls.
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool held);
    void BikeShift(bool held);

    void CameraSwitch();
    void MapCam();
    void MapCam_Off();
    void RestBike();
    void PoliceLightSwitch();

private:
    void speedDisplay();
    void putBikeBack();
    bool inCity() const;
    float smoothedHeading();
};

}  // namespace ls

// An autopilot rider for the city map (tests, demos, benchmarks). It rides a closed route of
// street corners through the same entry points as a player's controls, looks ahead along its
// heading with ray casts (barrels aside: it rides into those to end the police chase),
// brakes for what stands in its way and steers round it when it stays
// blocked, backs off when lodged, puts the bike back on its wheels when it hangs nose high, and
// waits at the train view for a few seconds before getting back on the bike. On its tour it also
// opens the map view once and pauses once, as a newcomer would.
//
// Rules of use: one per city ride, created with the scene; `route` is in world coordinates on
// the road surface, in riding order, and closes on itself.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace ls {

class BikeCamera;
class BikeControl;
class trainCAM;

class CityBot : public Behaviour {
public:
    Ref<BikeCamera> camera;
    std::vector<Vec3> route;
    // After the last corner the round goes on to this one: the corners before it lead in.
    std::size_t loopFrom = 0;
    std::vector<Ref<trainCAM>> trainViews;
    float cruiseSpeed = 75;  // game speed units (km/h)
    float cornerSpeed = 24;
    float watchTrainFor = 4;  // seconds in the train view before Train_Off
    // The tour, in game seconds since the map loaded (negative: skipped).
    float mapViewAt = 40, mapViewFor = 3, pauseAt = 52;
    float pauseForReal = 0.6f;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    int leg() const { return leg_; }
    // Nearest hit ahead along the bike's heading from a point `side` units to its right.
    float clearAhead(BikeControl& bike, float side, float lookAhead) const;
    // The same at several sides at once (one physics query for the lot).
    std::vector<float> clearAhead(BikeControl& bike, const std::vector<float>& sides,
                                  float lookAhead) const;

private:
    void drive(BikeControl& bike);
    void write(float fwd, float back, float steer);
    Vec3 target(Vec3 at, float lookAhead);
    void tour();
    std::size_t next(std::size_t i) const { return i + 1 < route.size() ? i + 1 : loopFrom; }

    int leg_ = 0;
    float stuckSince_ = 0, reverseUntil_ = -1, hungSince_ = 0;
    float blockedSince_ = -1, dodgeUntil_ = -1, dodge_ = 0;
    float trainSince_ = -1;
    bool mapShown_ = false, mapClosed_ = false, paused_ = false, resumed_ = false;
    float pausedAtReal_ = 0;
};

}  // namespace ls

/*
 * Runs one traffic vehicle from its placing to its removal. Start lays it along the road and
 * launches the timed sequences; Update drives it, carries out a lane change that otherLine has
 * requested through nextPos and a moving flag, and removes it when it is out of range of the
 * rider. Contacts either wreck it or park it, and both raise collisionStopEverything, which halts
 * the driving but not the range check. The rider travels toward negative x, so same-direction
 * vehicles do too.
 */
#include "traffic/MoveObject.h"

#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "traffic/CarSpawner.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/playerPosition.h"

namespace ls {

namespace {
bool demolitionRide() {
    return SettingsStore::hasKey(keys::Demolishion_Gameplay);
}
}  // namespace

void MoveObject::Start() {
    // One vehicle in three gets the chance to change lane; otherLine may still decline.
    if (Random::range(0, 3) == 0 && car && switchLine && !isObstacleRoad)
        startSequence(otherLine());
    startSequence(checkSpawnTimeForTrain());
    if (car && switchLine) {
        if (Transform* l = transform().find("light left")) lightLeft = &l->gameObject();
        if (Transform* r = transform().find("light right")) lightRight = &r->gameObject();
        if (lightLeft) lightLeft->setActive(false);
        if (lightRight) lightRight->setActive(false);
    }
    // The model faces +z: a turn of -90 points it toward -x, the rider's way, and +90 toward +x.
    // For a same-direction vehicle, its right is then +z and its left -z.
    if (sameDirection && car) transform().rotate({0, -90, 0});
    if (!sameDirection && car) {
        transform().rotate({0, 90, 0});
        if (Transform* f = transform().find("light front")) frontLights = &f->gameObject();
        if (frontLights) frontLights->setActive(false);
    }
    audioSource = gameObject().getComponent<AudioSource>();
    body_ = gameObject().getComponent<Rigidbody>();
}

bool MoveObject::rayHits(Vec3 origin, Vec3 direction, float length) const {
    physics::PhysicsWorld* pw = physics::current();
    // Without a physics world nothing counts as being in the way.
    if (!pw) return false;
    RaycastHit hit;
    // The ray starts inside the vehicle's own body, which must not count.
    return pw->raycast(origin, direction, length, physics::kAllLayers, hit, false, body_.get());
}

void MoveObject::Update() {
    Transform& t = transform();
    float dt = Time::deltaTime();
    if (!collisionStopEverything) {
        Vec3 p = t.position();
        // Vehicles belong at height 0. One lifted or sunk by 0.1 or more is wrecked, so a spawn
        // height outside that band would wreck it on its first update.
        if (p.y >= 0.1f || p.y <= -0.1f) PerformCrash();
        if (car) {
            // The ray only matters to an oncoming vehicle that has not warned yet; skipping it
            // otherwise changes nothing and spares most of the ray casts.
            if (!sameDirection && !blinkFront && rayHits(p + Vec3{0, 0.5f, 0}, t.forward(), 30))
                startSequence(blinkLights());
            float speed = sameDirection ? kSameDirectionSpeed : kOncomingSpeed;
            t.translate(kForward * (speed * dt), Space::Self);
        }
        // A change of 4 units at 3 units per second takes about 1.3 s. The flag is lowered on the
        // frame that reaches nextPos, which also ends the blink sequence at its next check.
        if (isMovingLeft && t.position().z > nextPos) {
            t.translate(-kRight * (kLaneChangeSpeed * dt), Space::Self);
            if (t.position().z <= nextPos) {
                isMovingLeft = false;
                if (lightLeft) lightLeft->setActive(false);
            }
        }
        if (isMovingRight && t.position().z < nextPos) {
            t.translate(kRight * (kLaneChangeSpeed * dt), Space::Self);
            if (t.position().z >= nextPos) {
                isMovingRight = false;
                if (lightRight) lightRight->setActive(false);
            }
        }
    }
    float riderX = playerPosition::Instance ? playerPosition::Instance->playerPosXstatic : 0;
    // Positive means behind the rider. With the rider at -1000, a vehicle at -1250 measures -250
    // and stays, while one at -984 measures 16 and is removed. The origin reset relies on this
    // value too.
    behindPlayer = t.position().x - riderX;
    stepped_ = true;
    if (behindPlayer > kBehindLimit || behindPlayer < kAheadLimit) world().destroy(&gameObject());
}

bool MoveObject::sideIsFree(Vec3 direction) const {
    Vec3 p = transform().position();
    float l = vehicleLength;
    // Five rays along the vehicle's length, at offsets 6, 3, 0, -3 and -6 for a length of 6. The
    // offsets are along world x because vehicles lie along the road.
    for (float dx : {l, l / 2, 0.0f, -l / 2, -l})
        if (rayHits({p.x + dx, p.y + 0.5f, p.z}, direction, 6)) return false;
    return true;
}

// Waits 2 to 4 seconds, then decides once. Nothing waits between the ray check and raising the
// moving flag, so the answer isn't stale when the change begins.
Sequence MoveObject::otherLine() {
    co_await wait::seconds(Random::range(0.2f, 0.4f) * 10);
    bool left = Random::range(0, 2) == 0;
    float z0 = transform().position().z;
    bool free = sideIsFree(left ? -transform().right() : transform().right());
    if (CarSpawner* s = CarSpawner::Instance.get();
        s && s->leftSameDirection != s->rightSameDirection) {
        // Two-way road: never cross into the oncoming half.
        if (left && z0 > 0 && z0 < 4) co_return;
        if (!left && z0 > -4 && z0 < 0) co_return;
    }
    if (!free || !sameDirection) co_return;
    float z = transform().position().z;
    // The lanes lie at -6, -2, 2 and 6, so the 5.8 limits keep a vehicle in an outer lane from
    // leaving the road.
    if (left && z > -5.8f) {
        nextPos = z0 - 4;
        isMovingLeft = true;
        if (lightLeft) lightLeft->setActive(true);
        startSequence(leftTurnBlink());
    } else if (!left && z < 5.8f) {
        nextPos = z0 + 4;
        isMovingRight = true;
        if (lightRight) lightRight->setActive(true);
        startSequence(rightTurnBlink());
    }
}

Sequence MoveObject::leftTurnBlink() {
    if (collisionStopEverything) co_return;
    // The flag is checked again after each wait, before the lamp is touched, so a lamp that Update
    // has switched off isn't lit again.
    while (isMovingLeft) {
        if (lightLeft) lightLeft->setActive(!lightLeft->activeSelf());
        co_await wait::seconds(0.25f);
    }
}

Sequence MoveObject::rightTurnBlink() {
    if (collisionStopEverything) co_return;
    while (isMovingRight) {
        if (lightRight) lightRight->setActive(!lightRight->activeSelf());
        co_await wait::seconds(0.25f);
    }
}

Sequence MoveObject::blinkLights() {
    // Update tests this flag before starting the sequence, which limits the warning to one per
    // vehicle.
    blinkFront = true;
    if (audioSource) {
        audioSource->clip = horn;
        audioSource->play();
    }
    if (frontLights) frontLights->setActive(true);
    co_await wait::seconds(0.25f);
    if (frontLights) frontLights->setActive(false);
}

// Marks a car as established after a quarter of a second. Until then, meeting a stopped queue
// removes it instead of parking it, since it was probably placed right on top of the queue.
// Templates without car are not marked.
Sequence MoveObject::checkSpawnTimeForTrain() {
    if (!car) co_return;
    co_await wait::seconds(0.25f);
    isNotSpawnedFromHeaven = true;
}

Sequence MoveObject::WaitBeforeAddPoints() {
    co_await wait::seconds(0.1f);
    // The game-over flag is read after the wait, so a touch that ends the ride within that tenth
    // of a second earns nothing.
    if (!Manager::gameOver && Manager::Instance) Manager::Instance->AddPoints_ClosePass();
}

void MoveObject::OnCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    GameObject& other = *c.gameObject;
    if (other.name != "road" && switchLine && other.compareTag("bike")) {
        if (demolitionRide()) {
            PerformCrashDemolishion();
            return;
        }
        // One close pass per vehicle: the bike's several colliders each report their contact.
        bool firstHit = !stopMultipleCrash;
        // This call raises stopMultipleCrash, which is why firstHit is taken beforehand. A vehicle
        // already wrecked by leaving the road therefore pays no close pass either.
        PerformCrash();
        if (firstHit && ScrollTexture::bikeSpeedScroll > 65) startSequence(WaitBeforeAddPoints());
    } else if (other.compareTag("carStop")) {
        if (isNotSpawnedFromHeaven)
            PerformStopForTrain();
        else
            world().destroy(&gameObject());
    }
}

// Matches by object name, not by tag. The stopper parks a vehicle of any age, while the destroyer
// removes only those not yet established.
void MoveObject::OnTriggerEnter(Component& other) {
    const std::string& n = other.gameObject().name;
    if (n == "CarStopperForTrain")
        PerformStopForTrain();
    else if (n == "CarDestroyerForTrain" && !isNotSpawnedFromHeaven)
        world().destroy(&gameObject());
}

void MoveObject::wreck() {
    // Callers raise their own flag after this call; raised earlier, the wreck would go uncounted.
    // Checking both flags counts a vehicle once even if it is wrecked in both ways.
    if (!stopMultipleCrash && !stopMultipleCrashDemolishion) ++WorldFigures::wrecks;
    collisionStopEverything = true;
    if (rend && carBodyMatDestroyed) {
        // Slot 0 is the body; the other slots (glass, lamps) stay as they are.
        if (rend->sharedMaterials.empty())
            rend->sharedMaterials.push_back(carBodyMatDestroyed);
        else
            rend->sharedMaterials[0] = carBodyMatDestroyed;
    }
    if (fireExplosions) fireExplosions->setActive(true);
    if (audioSource) {
        audioSource->clip = explosion;
        audioSource->play();
    }
}

void MoveObject::PerformCrash() {
    if (stopMultipleCrash) return;
    wreck();
    world().destroy(&gameObject(), 3);
    stopMultipleCrash = true;
}

void MoveObject::PerformCrashDemolishion() {
    // Only the demolition flag is checked, so a vehicle wrecked earlier by its height still pays
    // when the bike hits it.
    if (stopMultipleCrashDemolishion) return;
    AddPointsDemolishion();
    wreck();
    world().destroy(&gameObject(), 1);
    stopMultipleCrashDemolishion = true;
}

void MoveObject::AddPointsDemolishion() {
    if (Manager::Instance) Manager::Instance->AddPoints_Demolishion();
}

void MoveObject::PerformStopForTrain() {
    if (stopMassColliding) return;
    collisionStopEverything = true;
    // Taking the tag makes the queue grow: the next vehicle to touch this one sees carStop and
    // parks behind it.
    gameObject().tag = "carStop";
    stopMassColliding = true;
    // A contact may come before Start has looked the body up.
    if (!body_) body_ = gameObject().getComponent<Rigidbody>();
    if (body_) {
        // A kinematic body isn't pushed along by vehicles running into it from behind.
        body_->setKinematic(true);
        body_->setUseGravity(false);
    }
}

// Called when the world is shifted back toward the origin. With the rider at -3600 and a vehicle
// at -3850, behindPlayer is -250, which becomes the new x now that the rider is at 0. Height and
// lane are kept.
void MoveObject::ResetPos_FloatingPrecision_Cars() {
    startPos = transform().position();
    if (!stepped_) {
        // Placed at its offset of 0, a vehicle spawned late in the frame before the reset would
        // land on the rider.
        constexpr float kOriginShift = 3600;
        transform().translate({kOriginShift, 0, 0}, Space::World);
        return;
    }
    transform().setPosition({behindPlayer, startPos.y, startPos.z});
}

}  // namespace ls

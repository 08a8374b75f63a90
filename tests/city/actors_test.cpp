// The city's special actors and its crossing: each reacts once where it must, the lift waits a
// full second, the crossing shows its warnings only while the train is near.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "traffic/CarPath.h"
#include "traffic/CityFigures.h"
#include "traffic/CrossingWatch.h"
#include "traffic/NodeScript.h"
#include "traffic/barrelObj.h"
#include "traffic/blinkTrainCrossroads.h"
#include "traffic/grannyDestroy.h"
#include "traffic/passThroughCar.h"
#include "traffic/policeChase.h"
#include "traffic/trainCAM.h"
#include "traffic/trainOverlap.h"

using namespace ls;

namespace {

// Shared setup for the tests below: a private world with one object tagged as the bike. No test
// steers a real collision; touch() and leave() call a component's handler directly, and run() then
// lets time pass, so each test decides exactly when a contact begins and ends.
struct Actors {
    World w;
    GameObject* bike = nullptr;
    Actors() {
        log::setQuiet(true);
        // The figures are static and outlive a world, so without this reset a count such as
        // chases_busted == 1 would depend on which tests ran before.
        CityFigures::reset();
        bike = w.create("Motorbike");
        bike->tag = "bike";
    }
    // Only gameObject is filled in; the rest of the Collision keeps its defaults. A handler that
    // starts reading other fields needs them set here too.
    void touch(Component& c, GameObject& by) {
        Collision col;
        col.gameObject = &by;
        c.OnCollisionEnter(col);
    }
    void leave(Component& c, GameObject& by) {
        Collision col;
        col.gameObject = &by;
        c.OnCollisionExit(col);
    }
    // Steps are 0.02 s, so the times in the tests are meant in multiples of that: run(1.02f) is
    // one step more than a full second.
    void run(float seconds) { w.run(seconds, 0.02f); }
    // A mover on a straight path, so a test can see it stop.
    CarPath* mover(GameObject& o, Vec3 to) {
        auto* path = o.addComponent<CarPath>();
        // The first node is taken from the object's present position, so place the object before
        // calling this. A later move would leave the path starting at the old spot.
        for (Vec3 p : {o.transform().position(), to}) {
            GameObject* n = w.create("node");
            n->transform().setPosition(p);
            n->addComponent<NodeScript>()->Speed = 10;
            path->Nodes.push_back(n);
        }
        return path;
    }
};

}  // namespace

TEST(PoliceChase, OnlyAChaseBarrelEndsItAndShowsBustedOnce) {
    Actors a;
    GameObject* text = a.w.create("BUSTED text");
    auto* t = text->addComponent<ui::Text>();
    text->setActive(false);
    GameObject* police = a.w.create("police");
    police->transform().setPosition({0, 0, 0});
    GameObject* bus = a.w.create("bus");
    bus->transform().setPosition({0, 0, 20});
    CarPath* policePath = a.mover(*police, {0, 0, 200});
    CarPath* busPath = a.mover(*bus, {0, 0, 220});
    GameObject* onlookers = a.w.create("people1");
    GameObject* cheer = a.w.create("peopleChase");
    cheer->setActive(false);
    GameObject* fire = a.w.create("fire");
    fire->setActive(false);
    auto* chase = a.w.create("policeChase")->addComponent<policeChase>();
    chase->policeCar = police;
    chase->busCar = bus;
    chase->people1 = onlookers;
    chase->peopleChase = cheer;
    chase->fireExplosions = fire;
    auto* plain = a.w.create("barrel")->addComponent<barrelObj>();
    plain->textBarrels = text;
    auto* chaseBarrel = a.w.create("barrel")->addComponent<barrelObj>();
    // This flag is the only setting that differs between the two barrels. Both share the same
    // text, so a text that stays hidden proves the plain barrel did nothing.
    chaseBarrel->case_policeChase = true;
    chaseBarrel->textBarrels = text;
    a.run(1);
    Vec3 policeBefore = police->transform().position();
    EXPECT_GT(policeBefore.z, 5) << "the chase is on";

    a.touch(*plain, *a.bike);
    a.run(0.1f);
    EXPECT_FALSE(text->activeSelf()) << "a barrel outside the chase does nothing";
    EXPECT_TRUE(onlookers->activeSelf());

    // This object gets no bike tag. Its touch must leave once false, as the bike's touch on the
    // same barrel still has to count.
    GameObject* traffic = a.w.create("car");
    a.touch(*chaseBarrel, *traffic);
    EXPECT_FALSE(chaseBarrel->once) << "only the rider ends the chase";

    a.touch(*chaseBarrel, *a.bike);
    // No step runs between the touch and these checks down to the paths being disabled, so the
    // whole reaction must happen inside the collision handler, not a frame later.
    EXPECT_TRUE(text->activeSelf());
    EXPECT_EQ(t->text, "BUSTED!");
    EXPECT_GT(t->color.r, 0.9f);
    EXPECT_GT(t->color.g, 0.8f);
    EXPECT_LT(t->color.b, 0.1f);
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_FALSE(onlookers->activeSelf());
    EXPECT_TRUE(cheer->activeSelf());
    EXPECT_FALSE(policePath->enabled());
    EXPECT_FALSE(busPath->enabled());
    // The two runs bracket the 2 s: after 1.9 s the text must still show, and at 2.1 s it must be
    // gone.
    a.run(1.9f);
    EXPECT_TRUE(text->activeSelf());
    a.run(0.2f);
    EXPECT_FALSE(text->activeSelf()) << "hidden 2 s after the bust";
    a.touch(*chaseBarrel, *a.bike);
    EXPECT_FALSE(text->activeSelf()) << "the same barrel shows it once";
    // Four touches have been made by now: the plain barrel once and the chase barrel three times,
    // one of those by traffic. Only one may count.
    EXPECT_EQ(CityFigures::chases_busted, 1);
    Vec3 stopped = police->transform().position();
    // With node speeds of 10, a path still running for 2 s would move the car far beyond what
    // approx() accepts.
    a.run(2);
    EXPECT_TRUE(approx(police->transform().position(), stopped)) << "stopped for good";
}

TEST(Pedestrian, ReactsToTheFirstTouchOnly) {
    Actors a;
    physics::attach(a.w);
    GameObject* granny = a.w.create("Granny");
    auto* rb = granny->addComponent<Rigidbody>();
    // Kinematic at the start, so the flag turning false after the bike's touch shows that the body
    // has been handed over to the simulation.
    rb->setKinematic(true);
    CarPath* path = a.mover(*granny, {0, 0, 50});
    GameObject* fx = a.w.create("fx");
    fx->setActive(false);
    auto* g = granny->addComponent<grannyDestroy>();
    g->rigidGranny = rb;
    g->fireExplosions = fx;
    // The field takes the object that carries the CarPath, not the path itself; here that is the
    // pedestrian's own object.
    g->GrannyCarPath = granny;
    a.run(0.5f);
    a.touch(*g, *a.w.create("street car"));
    EXPECT_FALSE(g->once);
    EXPECT_TRUE(rb->isKinematic());
    a.touch(*g, *a.bike);
    EXPECT_TRUE(g->once);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(fx->activeSelf());
    // Being enabled and following are asked separately: the touch has to switch the component off
    // and also end the walk it had begun.
    EXPECT_FALSE(path->enabled());
    EXPECT_FALSE(path->following());
    // Hidden by hand, because the effect is already on after the first touch. Only a second
    // reaction could turn it on again.
    fx->setActive(false);
    a.touch(*g, *a.bike);
    EXPECT_FALSE(fx->activeSelf()) << "the second touch changes nothing";
}

TEST(TrainView, TakesOverOnceAndGivesBackOnTrainOff) {
    Actors a;
    GameObject* camMoto = a.w.create("Main Camera");
    GameObject* camTrain = a.w.create("CamTrain");
    camTrain->setActive(false);
    GameObject* steering = a.w.create("Buttons_Steering");
    GameObject* buttons = a.w.create("Train view");
    buttons->setActive(false);
    GameObject* train = a.w.create("Train");
    CarPath* path = a.mover(*train, {0, 0, 500});
    // The speeds are chosen to differ: the nodes carry 10 and the single speed is 16, so the 8
    // expected after entry cannot be a value left over from the setup.
    path->SingleSpeedForAllNodes = true;
    path->SingleSpeed = 16;
    GameObject* volume = a.w.create("train view trigger");
    auto* v = volume->addComponent<trainCAM>();
    v->CamMoto = camMoto;
    v->CamTrain = camTrain;
    v->UI_ButtonsSteering = steering;
    v->button_Train = buttons;
    v->_carPathScript = path;
    a.run(0.5f);

    v->OnTriggerEnter(*a.w.create("car")->addComponent<BoxCollider>());
    EXPECT_FALSE(v->isTrainOn) << "traffic does not start the train view";
    auto* bikeCollider = a.bike->addComponent<BoxCollider>();
    v->OnTriggerEnter(*bikeCollider);
    EXPECT_TRUE(v->isTrainOn);
    EXPECT_FALSE(camMoto->activeSelf());
    EXPECT_TRUE(camTrain->activeSelf());
    EXPECT_FALSE(steering->activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
    for (auto& n : path->NodesProperties) EXPECT_FLOAT_EQ(n.Speed, 8);

    // Already on: entering again changes nothing.
    camMoto->setActive(true);
    // The rider's camera was just switched back on by hand, so a second takeover would show by
    // turning it off again.
    v->OnTriggerEnter(*bikeCollider);
    EXPECT_TRUE(camMoto->activeSelf());
    EXPECT_EQ(CityFigures::train_views, 1);

    v->Train_Stop();
    // A stopped train keeps a speed of 0.01, not zero. Code that asks whether the train stands
    // still must not compare with exactly 0.
    for (auto& n : path->NodesProperties) EXPECT_FLOAT_EQ(n.Speed, 0.01f);
    // Called while the train is still stopped: giving the view back must work from there, and must
    // restore all four objects to how they were before entry.
    v->Train_Off();
    EXPECT_FALSE(v->isTrainOn);
    EXPECT_TRUE(camMoto->activeSelf());
    EXPECT_FALSE(camTrain->activeSelf());
    EXPECT_TRUE(steering->activeSelf());
    EXPECT_FALSE(buttons->activeSelf());
}

TEST(PassThroughLift, LiftsAfterAFullSecondAndLeavingAt0_9sCancels) {
    Actors a;
    GameObject* obstacle = a.w.create("fire truck");
    obstacle->layer = passThroughCar::kObstacleLayer;
    GameObject* other = a.w.create("kerb");
    auto* lift = a.bike->addComponent<passThroughCar>();
    a.bike->transform().setPosition({0, 0.4f, 0});
    a.run(0.1f);

    a.touch(*lift, *other);
    // Longer than the full second, so a lift wrongly started by the kerb would already have
    // happened when the height is checked.
    a.run(1.2f);
    EXPECT_FLOAT_EQ(a.bike->transform().position().y, 0.4f) << "only layer 8 counts";

    a.touch(*lift, *obstacle);
    a.run(0.9f);
    a.leave(*lift, *obstacle);
    // Brings the time since the touch to 1.4 s, well past the moment when a lift that was not
    // cancelled would have come.
    a.run(0.5f);
    EXPECT_FLOAT_EQ(a.bike->transform().position().y, 0.4f) << "left after 0.9 s: no lift";

    a.touch(*lift, *obstacle);
    // One step beyond the second. The lift adds 5 to the height, 0.4 + 5 = 5.4, and a second lift
    // in the same contact would give 10.4.
    a.run(1.02f);
    EXPECT_NEAR(a.bike->transform().position().y, 5.4f, 1e-4f);
}

TEST(TrainOverlap, TakesTheTrainAwayAtATramAndClearsPolice) {
    // The name and tag of what the train meets, and which of the two must be gone afterwards.
    struct Case {
        const char* name;
        const char* tag;
        bool trainGoes, otherGoes;
    };
    // The first and third cases share the tram tag but differ in name, and only the first removes
    // the train: the tag alone is not enough.
    for (Case c : {Case{"TramCity", "tram", true, false}, Case{"police car", "police", false, true},
                   Case{"road", "tram", false, false}, Case{"Motorbike", "bike", false, false},
                   Case{"street car", "Untagged", false, false}}) {
        SCOPED_TRACE(c.name);
        Actors a;
        GameObject* train = a.w.create("Train");
        auto* overlap = train->addComponent<trainOverlap>();
        GameObject* other = a.w.create(c.name);
        other->tag = c.tag;
        // Taken before the trigger, since a plain pointer cannot tell that its object was
        // destroyed; a Ref tests false once it is gone.
        Ref<GameObject> t(train), o(other);
        overlap->OnTriggerEnter(*other->addComponent<BoxCollider>());
        a.run(0.05f);
        EXPECT_EQ(!t, c.trainGoes);
        EXPECT_EQ(!o, c.otherGoes);
    }
}

TEST(LevelCrossing, LampsBlinkAlternatelyAndWarningsShowWhileTheTrainIsNear) {
    Actors a;
    GameObject* post = a.w.create("crossing signal");
    GameObject* lamps = a.w.create("lamps", &post->transform());
    GameObject* left = a.w.create("flare_image_red_blink", &lamps->transform());
    GameObject* right = a.w.create("flare_image_red_blink_right", &lamps->transform());
    // No lamp is assigned to the blinker here; it has only the names and the parentage of the
    // objects under its post to go by.
    post->addComponent<blinkTrainCrossroads>();
    GameObject* train = a.w.create("Train");
    train->transform().setPosition({0, 0, -300});
    GameObject* crossing = a.w.create("level crossing");
    auto* watch = crossing->addComponent<CrossingWatch>();
    watch->train = train;
    watch->warnDistance = 80;
    watch->warnings.push_back(lamps);
    a.run(0.1f);
    EXPECT_FALSE(lamps->activeSelf());
    // activeSelf() is each flare's own flag, so the alternation can be seen although the parent is
    // hidden. Blinking goes on whether or not the warnings show.
    EXPECT_NE(left->activeSelf(), right->activeSelf());
    bool was = left->activeSelf();
    a.run(0.25f);
    EXPECT_NE(left->activeSelf(), was);
    EXPECT_NE(left->activeSelf(), right->activeSelf());

    // The train comes through.
    for (float z = -300; z <= 300; z += 5) {
        // The train is moved by hand, 5 units per step. Around the warning distance of 80 nothing
        // is checked from 60 to 100, which leaves room for the switch to come slightly early or
        // late.
        train->transform().setPosition({0, 0, z});
        a.w.step(1.0f / 60);
        if (std::abs(z) < 60) {
            EXPECT_TRUE(lamps->activeSelf()) << z;
            EXPECT_TRUE(watch->trainNear());
        }
        if (std::abs(z) > 100) {
            EXPECT_FALSE(lamps->activeSelf()) << z;
        }
    }
    // The train was near for many steps, yet the whole passage counts once.
    EXPECT_EQ(CityFigures::trains_passed, 1);
}

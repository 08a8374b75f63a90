/*
 * Sets up three bikes and one camera, then checks that picking a bike by index leaves just that
 * bike taking input and points the camera at it, with that bike's rider and view list.
 */
#include <gtest/gtest.h>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/BikeSwitch.h"
#include "platform/log.h"

using namespace ls;

TEST(BikeSwitch, ExactlyOneBikeReadsInputAndTheCameraFollowsIt) {
    log::setQuiet(true);
    World w;
    auto* switcher = w.create("switch")->addComponent<BikeSwitch>();
    auto* cam = w.create("camera")->addComponent<BikeCamera>();
    // Starts away from 0, so the 0 expected after the first pick shows a reset.
    cam->Switch = 2;
    switcher->MyCamera = &cam->gameObject();
    std::vector<BikeControl*> bikes;
    for (const char* name : {"Motorbike1", "Motorbike2", "Motorbike3"}) {
        auto* bike = w.create(name);
        auto* c = bike->addComponent<BikeControl>();
        // Every bike starts active, so a pick has to switch the other two off as well as leave its
        // own on.
        c->activeControl = true;
        c->bikeSetting.bikerMan = w.create(std::string(name) + " rider", &bike->transform());
        c->bikeSetting.cameraSwitchView = {w.create("view", &bike->transform())};
        bikes.push_back(c);
        switcher->Bikes.push_back(bike);
    }
    for (int pick : {1, 0, 2}) {
        SCOPED_TRACE(pick);
        switcher->CurrentBikeActive(pick);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bikes[i]->activeControl, i == pick);
        EXPECT_EQ(cam->target.get(), &bikes[pick]->gameObject());
        EXPECT_EQ(cam->Switch, 0);
        EXPECT_EQ(cam->BikerMan.get(), bikes[pick]->bikeSetting.bikerMan.get());
        ASSERT_EQ(cam->cameraSwitchView.size(), 1u);
        EXPECT_EQ(cam->cameraSwitchView[0].get(),
                  bikes[pick]->bikeSetting.cameraSwitchView[0].get());
    }
}

// "Start" (position 0): signs in to Play Games where the player once did, then goes straight on
// to the scene at position 1, as the consent screen does once the policy was accepted.
#include "content/scenes/desert.h"
#include "platform/app.h"
#include "services/GPautentication.h"

namespace content {

using namespace ls;

namespace {

class GoToFirstRide : public Behaviour {
public:
    void Start() override { world().loadScene(kDesertIndex); }
};

void buildStart(World& w) {
    w.create("GPautentication")->addComponent<GPautentication>();
    w.create("Start")->addComponent<GoToFirstRide>();
}

const app::SceneRegistration kStart(kStartScene, kStartIndex, buildStart);

}  // namespace
}  // namespace content

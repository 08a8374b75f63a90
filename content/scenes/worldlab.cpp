// "WorldLab": every template of the desert world laid out along the road, and a camera that
// flies past them at 12 units per second, for looking at the models (screenshots at --at N show
// what stands 12 N units down the road). Nothing streams, drives or clears away here.
#include "content/world/ground.h"
#include "content/world/templates.h"
#include "platform/app.h"
#include "platform/render.h"
#include "traffic/MoveObject.h"
#include "world/EnvironmentSpawner.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"

namespace content {
namespace {

using namespace ls;

constexpr int kWorldLabBuildIndex = 11;
constexpr float kCameraSpeed = 12;

struct FlyBy : Behaviour {
    void Update() override {
        Vec3 p = transform().position();
        transform().setPosition({p.x - kCameraSpeed * Time::deltaTime(), p.y, p.z});
    }
};

void buildWorldLab(World& w) {
    desertLook(w);
    buildGround(w);

    GameObject* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({40, 7, -4});
    cam->transform().setEulerAngles({14, 300, 0});
    cam->addComponent<Camera>()->farClipPlane = 900;
    cam->addComponent<FlyBy>();

    float x = 0;
    int i = 0;
    for (const TemplateRef& b : buildingTemplates()) {
        bool right = i++ % 2 == 0;
        GameObject* o = w.instantiate(b, {x, 0, right ? 19.0f : -19.0f}, kIdentity);
        o->transform().rotate({0, EnvironmentSpawner::facingTurn(o->name, right ? 1 : 2), 0});
        x -= 14;
    }
    for (const TemplateRef& item : roadsideTemplates()) {
        // Placed the way the spawner places them: one unit up, coins 2.7.
        w.instantiate(item, {x, item == roadsideTemplates().back() ? 2.7f : 1.0f, 4}, kIdentity);
        x -= 14;
    }
    float lane = -6;
    for (const TemplateRef& v : vehicleTemplates()) {
        GameObject* car =
            w.instantiate(v, {x, 0.02f, lane}, euler(0, lane > 0 ? 270.0f : 90.0f, 0));
        if (auto* m = car->getComponent<MoveObject>()) m->setEnabled(false);
        if (Transform* l = car->transform().find("light front")) l->gameObject().setActive(true);
        lane = lane > 5 ? -6 : lane + 4;
        x -= 9;
    }
    const RoadPieces& p = roadPieceTemplates();
    for (const TemplateRef& piece : {p.bridge, p.tramWay, p.roadAddon, p.bridgeDoubleNew}) {
        x -= 70;
        w.instantiate(piece, {x, piece == p.roadAddon ? -0.56f : 0.0f, 0}, kIdentity);
    }
    // Everything stays for the whole fly-by.
    for (auto* c : w.findObjectsOfType<destroyBuildings>(true)) c->setEnabled(false);
    for (auto* c : w.findObjectsOfType<destroyBuildingsAlpha>(true)) c->setEnabled(false);
}

const app::SceneRegistration kWorldLab("WorldLab", kWorldLabBuildIndex, buildWorldLab);

}  // namespace
}  // namespace content

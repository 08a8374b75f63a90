// Traffic: low-poly cars, a taxi, a van, a pickup, a bus and a truck, modelled facing +z. Each
// carries its turn lights ("light left", "light right"), a headlight flash ("light front"), the
// fire of a wreck, a body the wreck turns burnt, a horn and an explosion, and its MoveObject.
#include "content/world/kit.h"
#include "content/world/templates.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "traffic/MoveObject.h"

using namespace ls;
using namespace content::kit;

namespace content {
namespace {

// Selects the height, the wheel size and the body parts. A new shape needs a case in model, and
// one in heightOf unless 1.5 suits it.
enum class Shape { Sedan, Hatch, Sports, Van, Pickup, Bus, Truck };

// makeVehicles fills this by position, so the order of the fields matters. name is a bare pointer
// that the template's lambda keeps, so it must point to text that lives on, such as a literal.
struct Spec {
    const char* name;
    Shape shape;
    float length, width;
    Color paint;
    float mass;
};

// Height of the roof line above the road, wheels included. model fits cabins and boxes under it
// and vehicle sizes the collision box with it. Sedan, hatch and pickup share the default.
float heightOf(Shape s) {
    switch (s) {
        case Shape::Van:
            return 2.3f;
        case Shape::Bus:
            return 3.2f;
        case Shape::Truck:
            return 3.5f;
        case Shape::Sports:
            return 1.2f;
        default:
            return 1.5f;
    }
}

// far: the stand-in drawn while the vehicle is small on screen, with boxes for wheels (a round
// wheel is most of a car's triangles and a few pixels at that size).
MeshRef model(const Spec& s, bool taxi, bool far = false) {
    MeshBuilder mb;
    const float l = s.length, w = s.width, hl = l / 2, hw = w / 2;
    const float wheelR = s.shape == Shape::Bus || s.shape == Shape::Truck ? 0.55f : 0.36f;
    const float sill = wheelR * 0.9f;
    const float h = heightOf(s.shape);
    Color trim = pal::dark;
    auto glassBand = [&](float z0, float z1, float y0, float y1, float inset) {
        // Side windows and the two screens of a cabin spanning z0..z1.
        float len = z1 - z0, mid = (z0 + z1) / 2, ymid = (y0 + y1) / 2, hgt = y1 - y0;
        lit(mb).box({w - inset + 0.04f, hgt * 0.8f, len * 0.86f}, pal::glass, {{0, ymid, mid}});
    };
    switch (s.shape) {
        case Shape::Sedan:
        case Shape::Hatch:
        case Shape::Sports: {
            float bodyH = s.shape == Shape::Sports ? 0.55f : 0.65f;
            lit(mb).box({w, bodyH, l}, s.paint, {{0, sill + bodyH / 2, 0}});
            float cabL = s.shape == Shape::Hatch ? l * 0.55f : l * 0.45f;
            float cabZ = s.shape == Shape::Hatch ? -l * 0.12f : -l * 0.04f;
            float cabH = h - sill - bodyH;
            mb.box({w * 0.88f, cabH, cabL}, s.paint, {{0, sill + bodyH + cabH / 2, cabZ}});
            glassBand(cabZ - cabL / 2, cabZ + cabL / 2, sill + bodyH, sill + bodyH + cabH, 0.1f);
            mb.box({w * 0.9f, 0.05f, cabL * 0.9f}, s.paint, {{0, h + 0.01f, cabZ}});
            break;
        }
        case Shape::Van: {
            lit(mb).box({w, h - sill, l}, s.paint, {{0, sill + (h - sill) / 2, 0}});
            glassBand(hl - 1.6f, hl - 0.1f, sill + 0.9f, h - 0.2f, -0.02f);
            mb.box({w + 0.02f, 0.5f, l * 0.6f}, pal::glass, {{0, h - 0.6f, -0.4f}});
            break;
        }
        case Shape::Pickup: {
            lit(mb).box({w, 0.7f, l}, s.paint, {{0, sill + 0.35f, 0}});
            mb.box({w * 0.92f, 0.8f, l * 0.32f}, s.paint, {{0, sill + 1.1f, l * 0.14f}});
            glassBand(l * -0.02f, l * 0.3f, sill + 0.7f, sill + 1.5f, 0.06f);
            for (float x : {-hw + 0.08f, hw - 0.08f})
                mb.box({0.16f, 0.35f, l * 0.42f}, s.paint, {{x, sill + 0.87f, -l * 0.27f}});
            mb.box({w * 0.8f, 0.3f, l * 0.38f}, pal::trunk, {{0, sill + 0.85f, -l * 0.27f}});
            break;
        }
        case Shape::Bus: {
            lit(mb).box({w, h - sill, l}, s.paint, {{0, sill + (h - sill) / 2, 0}});
            mb.box({w + 0.04f, 0.9f, l * 0.86f}, pal::glass, {{0, sill + 1.9f, -0.2f}});
            mb.box({w + 0.05f, 0.25f, l + 0.02f}, pal::white, {{0, sill + 1.1f, 0}});
            mb.box({w * 0.9f, 1.2f, 0.06f}, pal::glass, {{0, sill + 1.9f, hl + 0.01f}});
            glowing(mb).box({w * 0.5f, 0.3f, 0.06f}, pal::amber, {{0, h - 0.3f, hl + 0.02f}});
            break;
        }
        case Shape::Truck: {
            lit(mb).box({w, 2.0f, 2.2f}, s.paint, {{0, sill + 1.0f, hl - 1.1f}});
            mb.box({w * 0.9f, 0.8f, 0.06f}, pal::glass, {{0, sill + 1.5f, hl + 0.01f}});
            mb.box({w + 0.1f, h - sill - 0.3f, l - 2.6f}, pal::white,
                   {{0, sill + 0.3f + (h - sill - 0.3f) / 2, -1.3f}});
            mb.box({w + 0.12f, 0.5f, l - 2.8f}, s.paint, {{0, sill + 1.6f, -1.3f}});
            mb.box({w * 0.9f, 0.3f, l}, trim, {{0, sill * 0.9f, 0}});
            break;
        }
    }
    // Bumpers, lamps, wheels.
    lit(mb).box({w + 0.04f, 0.2f, 0.15f}, trim, {{0, sill + 0.1f, hl}});
    mb.box({w + 0.04f, 0.2f, 0.15f}, trim, {{0, sill + 0.1f, -hl}});
    // Tail lights wide and tall enough to read a car's back from a few seconds off, and on the
    // tall boxy backs a third lamp up high, where the rider sees it over the car in front.
    for (float x : {-hw + 0.32f, hw - 0.32f}) {
        glowing(mb).box({0.4f, 0.2f, 0.06f}, pal::headlight, {{x, sill + 0.4f, hl + 0.02f}});
        glowing(mb).box({0.52f, 0.3f, 0.06f}, pal::taillight, {{x, sill + 0.45f, -hl - 0.02f}});
    }
    if (s.shape == Shape::Van || s.shape == Shape::Bus || s.shape == Shape::Truck)
        glowing(mb).box({w * 0.3f, 0.1f, 0.05f}, pal::taillight, {{0, h - 0.12f, -hl - 0.03f}});
    float axle = hl - wheelR - 0.35f;
    auto wheel = [&](float x, float z) {
        if (far)
            lit(mb).box({0.3f, wheelR * 1.8f, wheelR * 1.8f}, pal::tyre, {{x, wheelR, z}});
        else
            lit(mb).cylinder(wheelR, 0.3f, pal::tyre, {{x, wheelR, z}, {0, 0, 90}}, 10);
    };
    for (float z : {-axle, axle})
        for (float x : {-hw + 0.12f, hw - 0.12f}) wheel(x, z);
    if (s.shape == Shape::Bus || s.shape == Shape::Truck)
        for (float x : {-hw + 0.12f, hw - 0.12f}) wheel(x, -axle + 1.3f);
    if (taxi) {
        lit(mb).box({0.9f, 0.3f, 0.4f}, pal::dark, {{0, h + 0.15f, -l * 0.04f}});
        glowing(mb).box({0.8f, 0.22f, 0.42f}, pal::litWindow, {{0, h + 0.2f, -l * 0.04f}});
    }
    if (far) return mb.build(std::string(s.name) + " far");
    MeshRef m = mb.build(s.name);
    m->far = model(s, taxi, true);
    m->farPixels = 24;
    return m;
}

// The two turn lights of a side: one lamp object with a light at each corner.
MeshRef blinkerMesh(float length) {
    MeshBuilder mb;
    // Both lights are centred on the object's origin, so a single object placed at mid-length
    // serves the front and rear corners of its side.
    for (float z : {-length / 2, length / 2}) mb.box({0.12f, 0.18f, 0.3f}, pal::amber, {{0, 0, z}});
    return mb.build("blinker");
}

// Uses the same 0.3 inset as the headlights in model, with larger boxes, so the flash covers them.
MeshRef flashMesh(float width) {
    MeshBuilder mb;
    for (float x : {-width / 2 + 0.3f, width / 2 - 0.3f})
        mb.box({0.6f, 0.4f, 0.12f}, pal::headlight, {{x, 0, 0}});
    return mb.build("flash");
}

TemplateRef vehicle(const Spec& s, bool taxi = false) {
    MeshRef body = model(s, taxi);
    MeshRef blink = blinkerMesh(s.length + 0.05f);
    MeshRef flash = flashMesh(s.width);
    float h = heightOf(s.shape);
    float sill = s.shape == Shape::Bus || s.shape == Shape::Truck ? 0.5f : 0.32f;
    return makeTemplate(s.name, [=](GameObject& root) {
        root.layer = kTrafficLayer;
        MeshRenderer* rend = addModel(root, body, false, s.width * 0.7f);
        // It moves by its transform, frame by frame: nothing to blend.
        root.addComponent<Rigidbody>(BodyDef{.mass = s.mass, .interpolate = false});
        box(root, {s.width, h, s.length}, {0, h / 2 + 0.01f, 0});
        auto* audio = root.addComponent<AudioSource>();
        audio->playOnAwake = false;
        audio->setVolume(0.45f);
        for (auto [name, x] :
             {std::pair{"light left", -s.width / 2}, std::pair{"light right", s.width / 2}}) {
            GameObject* l = child(root, name, {x, sill + 0.55f, 0});
            addMeshRenderer(*l, blink, glow());
        }
        GameObject* f = child(root, "light front", {0, sill + 0.42f, s.length / 2 + 0.1f});
        addMeshRenderer(*f, flash, glow());
        f->setActive(false);
        // The wreck: a fireball, then fire and smoke until the wreck is cleared away.
        GameObject* fx = child(root, "fireExplosions", {0, h * 0.6f, 0});
        particles::configure(*fx->addComponent<ParticleSystem>(), "explosion");
        GameObject* fire = child(*fx, "fire", {0, h * 0.4f, 0.2f});
        particles::configure(*fire->addComponent<ParticleSystem>(), "fire");
        GameObject* smoke = child(*fx, "smoke", {0, h * 0.6f, 0});
        particles::configure(*smoke->addComponent<ParticleSystem>(), "smoke");
        fx->setActive(false);
        auto* m = root.addComponent<MoveObject>();
        m->car = true;
        m->switchLine = true;
        m->vehicleLength = s.length + 1.5f;
        m->rend = rend;
        m->carBodyMatDestroyed = burnt();
        m->fireExplosions = fx;
        m->horn = audio::clip("horn");
        m->explosion = audio::clip("explosion");
    });
}

// Each entry gives name, shape, length, width, paint and mass. Only the taxi passes true, which
// adds the roof sign to a sedan.
std::vector<TemplateRef> makeVehicles() {
    return {
        vehicle({"Car_Sedan", Shape::Sedan, 4.6f, 1.9f, {0.2f, 0.35f, 0.62f, 1}, 1300}),
        vehicle({"Car_Sedan_Red", Shape::Sedan, 4.6f, 1.9f, {0.72f, 0.16f, 0.14f, 1}, 1300}),
        vehicle({"Car_Hatchback", Shape::Hatch, 3.9f, 1.8f, {0.35f, 0.6f, 0.35f, 1}, 1100}),
        vehicle({"Car_Sports", Shape::Sports, 4.4f, 1.95f, {0.95f, 0.55f, 0.1f, 1}, 1250}),
        vehicle({"Car_Taxi", Shape::Sedan, 4.7f, 1.9f, {0.98f, 0.78f, 0.12f, 1}, 1350}, true),
        vehicle({"Van_Delivery", Shape::Van, 5.2f, 2.1f, {0.92f, 0.92f, 0.9f, 1}, 2200}),
        vehicle({"Pickup_Truck", Shape::Pickup, 5.3f, 2.0f, {0.55f, 0.3f, 0.2f, 1}, 2000}),
        vehicle({"Bus_City", Shape::Bus, 11.0f, 2.5f, {0.2f, 0.55f, 0.55f, 1}, 9000}),
        vehicle({"Truck_Box", Shape::Truck, 10.0f, 2.5f, {0.3f, 0.3f, 0.55f, 1}, 8000}),
    };
}

}  // namespace

// Built on the first call, meshes included; later calls return the same vector.
const std::vector<TemplateRef>& vehicleTemplates() {
    static const std::vector<TemplateRef> all = makeVehicles();
    return all;
}

}  // namespace content

/*
 * Supplies the ride HUD's colours and recolours its objects, which are looked up by name. With the
 * safe palette chosen they take its colours; otherwise each returns to the colour saved on it when
 * it was first painted. Painting therefore never reads standardPalette(), which serves palette(),
 * flash() and score(). The setting is read afresh at each call, so a change shows at the next one.
 */
#include "frontend/HudPalette.h"

#include "frontend/DisplaySettings.h"
#include "platform/ui.h"

namespace ls::hud {

const Palette& standardPalette() {
    static const Palette p{
        {0.93f, 0.72f, 0.38f, 1},     // captions: sand
        {1, 1, 1, 1},                 // distance
        {0.917f, 0.862f, 0.254f, 1},  // score: yellow
        {1, 1, 1, 1},                 // speed
        {0.93f, 0.72f, 0.38f, 1},     // notices
        {1, 0, 0, 1},                 // the score's flash
        {0.07f, 0.06f, 0.05f, 0.62f},
    };
    return p;
}

const Palette& safePalette() {
    static const Palette p{
        {0.93f, 0.72f, 0.38f, 1},  // captions: sand
        {1, 1, 1, 1},              // distance: white
        {0.95f, 0.90f, 0.25f, 1},  // score: yellow
        {0.55f, 0.82f, 1, 1},      // speed: sky blue
        {1, 0.65f, 0.35f, 1},      // notices: orange
        {1, 0.45f, 0.55f, 1},      // the score's flash: pink
        {0.07f, 0.06f, 0.05f, 0.85f},
    };
    return p;
}

const Palette& palette() {
    return display::safePalette() ? safePalette() : standardPalette();
}

Color flash() {
    return palette().flash;
}

Color score() {
    return palette().score;
}

namespace {

// A graphic's colour before the safe palette touched it.
class OwnColor : public Behaviour {
public:
    Color color{1, 1, 1, 1};
};

// A missing object or one without a G is passed over, so a scene need not hold the whole HUD.
template <class G>
void paint(GameObject* o, Color safe) {
    auto* g = o ? o->getComponent<G>() : nullptr;
    if (!g) return;
    auto* own = o->getComponent<OwnColor>();
    // Saved once, before the first recolouring; saving again on a later call would take the safe
    // colour for the object's own. There is one OwnColor per object, so two graphics on the same
    // object could not both be restored.
    if (!own) {
        own = o->addComponent<OwnColor>();
        own->color = g->color;
    }
    g->color = display::safePalette() ? safe : own->color;
}

}  // namespace

void applyHudPalette(World& world) {
    // The safe colours are passed even when the standard look is chosen, as paint() decides
    // whether to use them.
    const Palette& p = safePalette();
    for (const char* n :
         {"Distance label", "Score label", "ScoreDemolishion label", "TimeDemolishion label"})
        paint<ui::Text>(world.findIncludingInactive(n), p.caption);
    paint<ui::Text>(world.findIncludingInactive("Distance text"), p.distance);
    paint<ui::Text>(world.findIncludingInactive("TimeDemolishion text"), p.distance);
    for (const char* n : {"Score text", "ScoreDemolishion text", "ClosePass_Combo"})
        paint<ui::Text>(world.findIncludingInactive(n), p.score);
    paint<ui::Text>(world.findIncludingInactive("BikeSpeedometer"), p.speed);
    paint<ui::Image>(world.findIncludingInactive("HUD plate"), p.plate);
    paint<ui::Image>(world.findIncludingInactive("SpeedometerGUI"), p.plate);
    // The notices sit on the plate's backing too, in the notice colour.
    for (const char* n : {"ClosePass_Text", "Dialog_SlowDown", "Dialog_JumpBonus", "Dialog_1KM",
                          "Dialog_CoolDriver"}) {
        GameObject* o = world.findIncludingInactive(n);
        if (!o) continue;
        paint<ui::Image>(o, p.plate);
        // The words are a child object with an OwnColor of their own, apart from the backing's.
        if (Transform* t = o->transform().find("Text")) paint<ui::Text>(&t->gameObject(), p.notice);
    }
}

}  // namespace ls::hud

/*
 * Turns the rider's hit on a chase barrel into the end of the chase: the collision handler filters
 * by tag and flag, then Police records the bust, has policeChase wreck its car and shows the text
 * until a delayed call hides it.
 */
#include "traffic/barrelObj.h"

#include "platform/ui.h"
#include "traffic/CityFigures.h"
#include "traffic/policeChase.h"

namespace ls {

void barrelObj::Awake() {
    // Police() invokes by this string, so the two must match.
    defineMethod("turnOffText", [this] { turnOffText(); });
}

void barrelObj::OnCollisionEnter(const Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("bike")) return;
    if (case_policeChase && !once) Police();
}

void barrelObj::Police() {
    once = true;
    // The old count is tested, so only the first bust stores its time.
    if (CityFigures::chases_busted++ == 0)
        CityFigures::first_busted_at = Time::timeSinceLevelLoad();
    if (policeChase::Instance) policeChase::Instance->CarDestroy();
    if (textBarrels) {
        constexpr Color kYellow{1, 0.92f, 0.016f, 1};
        if (auto* t = textBarrels->getComponent<ui::Text>()) {
            t->text = "BUSTED!";
            t->color = kYellow;
        } else if (auto* m = textBarrels->getComponent<ui::TextMesh>()) {
            m->text = "BUSTED!";
            m->color = kYellow;
        }
        textBarrels->setActive(true);
    }
    invoke("turnOffText", 2);
}

void barrelObj::turnOffText() {
    if (textBarrels) textBarrels->setActive(false);
}

void barrelObj::turnOffObject() {
    gameObject().setActive(false);
}

}  // namespace ls

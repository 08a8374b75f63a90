// A barrel in the street. A chase barrel the rider runs into ends the police chase, once, and
// shows "BUSTED!" for 2 s.
#pragma once
#include "platform/scene.h"

namespace ls {

class barrelObj : public Behaviour {
public:
    Ref<GameObject> textBarrels;  // carries a ui::Text or a ui::TextMesh
    bool once = false;
    bool case_policeChase = false;

    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;

    void Police();
    void turnOffText();
    void turnOffObject();
};

}  // namespace ls

// The ride's GIF canvas switch: a ride hides the canvas when it is left.
#pragma once
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class offCanvasGif : public Behaviour {
public:
    static inline InstanceSlot<offCanvasGif> Instance;
    Ref<GameObject> canvasGif;       // set by the scene
    Ref<Component> _canvasRenderer;  // the canvas component of canvasGif

    void Awake() override;
    void OnDestroy() override;
    // Hides the canvas object and disables its canvas component.
    void Switch_off_canvas();
};

}  // namespace ls

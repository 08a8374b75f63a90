// The advert mask: a panel the SDK may ask about while it shows an advert. The game keeps the
// panel hidden, before the first frame and on every request.
#pragma once
#include <string>

#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class JADMask : public Behaviour {
public:
    static inline InstanceSlot<JADMask> Instance;
    // The value of the last request, kept for diagnostics.
    static std::string lastValue;

    Ref<GameObject> View;  // scene

    // The SDK's request (through ClientIdeMessage::abMask); hides the view of the live mask.
    static void Show(const std::string& val);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace ls

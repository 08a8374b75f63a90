// The service view of the settings: the policy, more-games and logout buttons and the support
// e-mail line, each shown as the channel information says (as the scene has them until it
// arrives).
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class AdShowView : public Behaviour {
public:
    Ref<GameObject> policyButton, moreButton, resButton;
    Ref<ui::Text> emailText;
    Ref<GameObject> iconCamera;

    void Start() override;
    void OnClickPolicyButton();
    void OnClickMoreButton();
};

}  // namespace ls

// The SDK's operation events: "Lucky bag rain" and "Random props" each put a copy of their
// prepared content (a template, scene data) under this object and show it.
#pragma once
#include <string>

#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

struct JOperate {
    static constexpr const char* LBR = "Lucky bag rain";
    static constexpr const char* RP = "Random props";
};

class JOperateFunction : public Behaviour {
public:
    static inline InstanceSlot<JOperateFunction> Instance;

    TemplateRef LBR;
    TemplateRef RP;

    void Awake() override;
    void OnDestroy() override;
    void AcceptOperate(const std::string& type);
};

}  // namespace ls

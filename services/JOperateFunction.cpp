/*
 * Answers a named operation event by placing an active copy of its prepared template under this
 * object; repeated events add further copies.
 */
#include "services/JOperateFunction.h"

#include "platform/log.h"

namespace ls {

void JOperateFunction::Awake() {
    Instance.set(this);
}

void JOperateFunction::OnDestroy() {
    Instance.clear(this);
}

void JOperateFunction::AcceptOperate(const std::string& type) {
    log::info("channel: operation event \"" + type.substr(0, 64) + "\"");
    const TemplateRef* prepared = type == JOperate::LBR  ? &LBR
                                  : type == JOperate::RP ? &RP
                                                         : nullptr;
    // An unknown type, or a template not set, ends here with just the log line.
    if (!prepared || !*prepared) return;
    GameObject* copy = world().instantiate(*prepared, transform().position(),
                                           transform().rotation(), &transform());
    if (copy) copy->setActive(true);
}

}  // namespace ls

// The views of the SDK's smaller services (see channel_extras.cpp). The app builds them once at
// start-up; tests call buildChannelExtras().
#pragma once
#include "platform/scene.h"
#include "services/JOperateFunction.h"
#include "services/JPPDetails.h"

namespace content {

struct ChannelExtras {
    ls::JPPDetails* policy = nullptr;
    ls::JOperateFunction* operations = nullptr;
};

ChannelExtras buildChannelExtras(ls::World& world);

}  // namespace content

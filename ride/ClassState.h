// The ride folder's class-wide state (static fields), back to its start-of-run values.
// Registered with the engine (platform/instance.h): resetClassState() runs it with the others.
#pragma once

namespace ls {

void resetRideClassState();

}  // namespace ls

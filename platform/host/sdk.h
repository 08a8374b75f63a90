// Inside the host layer: the SDK that receives the commands. One backend is linked (the
// desktop stand-in today); it answers through host::queueAnswer().
#pragma once
#include <string>

namespace ls::host::sdk {

void receive(const std::string& method, const std::string& param);
void reset();

}  // namespace ls::host::sdk

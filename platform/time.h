// Game time. Frame time is real frame time x time scale; scale 0 pauses (no fixed steps run,
// sequences waiting on game time stand still, real-time waits go on).
#pragma once
#include <cstdint>

namespace ls {

struct TimeState {
    double time = 0;              // game seconds since start
    double fixedTime = 0;         // game time of the last fixed step
    double realtime = 0;          // real seconds since start, unaffected by scale
    double levelLoadTime = 0;     // game time when the active scene loaded
    float deltaTime = 0;          // this frame's game time (0.02 inside a fixed step)
    float unscaledDeltaTime = 0;  // this frame's real time
    float frameDeltaTime = 0;     // this frame's game time, also inside a fixed step
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall runs at most this much game time
    double fixedAccumulator = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// Read-only view of the current world's clock, for game code.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void setTimeScale(float s);
float time();
float realtimeSinceStartup();
float timeSinceLevelLoad();
std::uint64_t frameCount();
}  // namespace Time

}  // namespace ls

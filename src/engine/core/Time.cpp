/*
 * Serves the static time getters from the current runtime's TimeState, looked up afresh on each
 * call.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
const TimeState& T() {
    // Stands in while there is no runtime: deltaTime then reads 0 and timeScale 1.
    static const TimeState none;
    auto* rt = Runtime::TryGet();
    return rt ? rt->time() : none;
}
}  // namespace

float Time::deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(T().time);
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0; without a runtime the call does nothing.
    if (auto* rt = Runtime::TryGet()) rt->time().timeScale = scale < 0.0f ? 0.0f : scale;
}
int64_t Time::frameCount() {
    return T().frameCount;
}
double Time::realtimeSinceStartup() {
    return T().unscaledTime;
}

}  // namespace engine

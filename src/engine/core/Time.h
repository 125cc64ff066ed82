#pragma once
#include <cstdint>

namespace engine {

/// Frame time of the current runtime. Inside FixedUpdate deltaTime is the fixed step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    /// Seconds since the runtime started (game clock; headless runs advance it by the fixed frame).
    static double realtimeSinceStartup();
};

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
};

}  // namespace engine

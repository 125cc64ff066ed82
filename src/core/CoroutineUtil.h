#pragma once
#include <functional>

#include "engine/core/Routine.h"

namespace Helpers::Utils {

class CoroutineUtil {
public:
    /// Waits `delay` seconds of scaled game time, then calls `target` if there is one.
    static engine::Routine DelayedExecutionCoroutine(float delay, std::function<void()> target) {
        co_await engine::WaitForSeconds{delay};
        if (target) target();
    }
    /// Waits for the next frame, then calls `target` if there is one.
    static engine::Routine NextFrameCoroutine(std::function<void()> target) {
        co_await engine::NextFrame{};
        if (target) target();
    }
};

}  // namespace Helpers::Utils

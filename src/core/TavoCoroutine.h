#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Helpers::Utils {

/// The process-wide timer service: a component on an object named "TavoCoroutine" that survives
/// scene loads, so timers started here outlive the scene that started them unless stopped.
class TavoCoroutine : public engine::Component {
public:
    static constexpr const char* kLogName = "Helpers.Utils.TavoCoroutine";

    /// The single instance; found in the loaded scenes or created on first use.
    static TavoCoroutine& Instance();

    /// Calls `callback` once after `seconds` of scaled game time, always in a later frame.
    engine::RoutineHandle Timer(float seconds, std::function<void()> callback);
    /// Stops a timer or routine started here; a null handle is ignored.
    void StopTimer(const engine::RoutineHandle& handle);
    /// Runs any routine on the service.
    engine::RoutineHandle Coroutine(engine::Routine routine);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Helpers::Utils

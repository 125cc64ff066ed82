#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"

namespace Helpers::Internet {

/// Watches the network every `_checkDuration` seconds on the shared timer service and
/// announces a lost or regained connection at the first check after the change.
class InternetConnection : public engine::Component {
public:
    static constexpr const char* kLogName = "Helpers.Internet.InternetConnection";
    static constexpr float kDefaultCheckDuration = 3.0f;

    engine::Multicast<> OnInternetConnectionLost;
    engine::Multicast<> OnInternetReconnected;

    /// The game's one connectivity test: the platform's reachability, or the test override.
    static bool HasInternetConnection();
    /// Replaces the reachability check (tests, tools); null restores the platform's.
    static void SetReachabilityForTesting(std::function<bool()> hasNetwork);

    /// Seconds between checks; authored before the scene starts. Values at or below zero use
    /// the default, since a zero-length timer would check every frame.
    float _checkDuration = kDefaultCheckDuration;

    void Start() override;
    void OnDestroy() override;

    bool currentInternetStatus() const { return _currentInternetStatus; }

private:
    void ScheduleCheck();
    void Check();
    static engine::Routine Watch(engine::Ref<InternetConnection> self);

    bool _currentInternetStatus = false;
    engine::RoutineHandle _timer;
};

}  // namespace Helpers::Internet

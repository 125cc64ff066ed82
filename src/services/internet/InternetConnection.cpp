#include "services/internet/InternetConnection.h"

#include "core/TavoCoroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace Helpers::Internet {
namespace {
std::function<bool()>& Override() {
    static std::function<bool()> fn;
    return fn;
}
}  // namespace

bool InternetConnection::HasInternetConnection() {
    if (auto& fn = Override()) return fn();
    return engine::Platform::HasNetwork();
}

void InternetConnection::SetReachabilityForTesting(std::function<bool()> hasNetwork) {
    Override() = std::move(hasNetwork);
}

void InternetConnection::Start() {
    engine::DontDestroyOnLoad(&gameObject());
    _currentInternetStatus = HasInternetConnection();
    ScheduleCheck();
}

void InternetConnection::OnDestroy() {
    // The timer lives on the process-wide service and would otherwise call back into a dead watcher.
    if (!_timer.IsNull() && engine::Runtime::TryGet())
        Helpers::Utils::TavoCoroutine::Instance().StopTimer(_timer);
    _timer = {};
}

void InternetConnection::ScheduleCheck() {
    float seconds = _checkDuration > 0.0f ? _checkDuration : kDefaultCheckDuration;
    engine::Ref<InternetConnection> self(this);
    _timer = Helpers::Utils::TavoCoroutine::Instance().Timer(seconds, [self] {
        if (InternetConnection* watcher = self.Get()) watcher->Check();
    });
}

void InternetConnection::Check() {
    bool connected = HasInternetConnection();
    if (connected != _currentInternetStatus) {
        _currentInternetStatus = connected;
        if (connected) {
            engine::Log::Info("==> [INTERNET] Internet Reconnected!!");
            OnInternetReconnected.Invoke();
        } else {
            engine::Log::Info("==> [INTERNET] Internet Connection Lost!!");
            OnInternetConnectionLost.Invoke();
        }
    }
    ScheduleCheck();
}

}  // namespace Helpers::Internet

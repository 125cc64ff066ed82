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

// One routine for the watcher's life rather than a new timer after every check: the wait
// starts again the moment a check ends, as a fresh timer's would.
engine::Routine InternetConnection::Watch(engine::Ref<InternetConnection> self) {
    while (InternetConnection* watcher = self.Get()) {
        const float seconds = watcher->_checkDuration > 0.0f ? watcher->_checkDuration
                                                             : InternetConnection::kDefaultCheckDuration;
        co_await engine::WaitForSeconds{seconds};
        watcher = self.Get();
        if (!watcher) co_return;
        watcher->Check();
    }
}

void InternetConnection::ScheduleCheck() {
    _timer =
        Helpers::Utils::TavoCoroutine::Instance().Coroutine(Watch(engine::Ref<InternetConnection>(this)));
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
}

}  // namespace Helpers::Internet

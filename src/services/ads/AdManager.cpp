#include "services/ads/AdManager.h"

#include "config/GameRules.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Helpers::Ads {

AdManager::~AdManager() {
    if (engine::Runtime::TryGet() && _coroutine.IsRunning()) Helpers::Utils::TavoCoroutine::Instance().StopTimer(_coroutine);
}

void AdManager::ShowInterstitialAd(const InterstitialRequest& request) {
    _currentInterRequest = request;
    ++_interstitialShowCount;
}

void AdManager::ShowBanner() { engine::Log::Info("show banner editor"); }

void AdManager::ResetInterstitialCounter() {
    IsInterEnable = false;
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    timers.StopTimer(_coroutine);
    _coroutine = timers.Timer(Game::Config::GameRules::InterstitialCounter, [this] {
        IsInterEnable = true;
        _coroutine = {};
    });
}

engine::RoutineHandle AdManager::getTimerCoroutine() const {
    return _coroutine.IsRunning() ? _coroutine : engine::RoutineHandle{};
}

}  // namespace Helpers::Ads

#include "feedback/HapticManager.h"

#include "userdata/UserDataManager.h"
#include "core/TavoCoroutine.h"

namespace Game::Managers {

void HapticManager::Initialize(Game::User::UserDataManager* userDataManager,
                               engine::Multicast<bool>* vibrationSettingsChanged) {
    // The game scene is rebuilt after every visit to the map, each time with a new settings popup;
    // subscribing only the first one would leave later changes stored but never felt. The stored
    // switch is read again too, so a change made where nobody listened is caught up here.
    if (userDataManager && userDataManager->Progress) _enabled = userDataManager->Progress->Vibration;
    if (vibrationSettingsChanged) *vibrationSettingsChanged = &HapticManager::HapticSettingsChanged;
    _initialized = true;
}

void HapticManager::HapticSettingsChanged(bool b) { _enabled = b; }

void HapticManager::Selection() { Play(sdk::HapticType::Selection, 0.0f, false); }
void HapticManager::Warning() { Play(sdk::HapticType::Warning, 0.0f, false); }
void HapticManager::HeavyImpact() { Play(sdk::HapticType::HeavyImpact, 0.0f, false); }
void HapticManager::MediumImpact() { Play(sdk::HapticType::MediumImpact, 0.0f, false); }

void HapticManager::MediumImpact(float duration, bool continuous) {
    Play(sdk::HapticType::MediumImpact, duration, continuous);
}

void HapticManager::LightImpact(float duration, bool continuous) {
    Play(sdk::HapticType::LightImpact, duration, continuous);
}

void HapticManager::PlayContinuous(float duration, sdk::HapticType fallback) {
    if (!_enabled) return;
    sdk::Haptics::Get().PlayContinuous(0.3f, 0.3f, duration, fallback);
}

void HapticManager::StopContinuous() {
    if (_lastTrain.IsRunning()) Helpers::Utils::TavoCoroutine::Instance().StopTimer(_lastTrain);
    _lastTrain = {};
    sdk::Haptics::Get().StopContinuous();
}

void HapticManager::Reset() {
    if (_lastTrain.IsRunning()) Helpers::Utils::TavoCoroutine::Instance().StopTimer(_lastTrain);
    _enabled = true;
    _initialized = false;
    _lastTrain = {};
}

void HapticManager::Play(sdk::HapticType kind, float duration, bool /*continuous*/) {
    if (!_enabled) return;
    if (duration == 0.0f) {
        sdk::Haptics::Get().Haptic(kind);
        return;
    }
    _lastTrain = Helpers::Utils::TavoCoroutine::Instance().Coroutine(PlayRepeating(kind, duration));
}

engine::Routine HapticManager::PlayRepeating(sdk::HapticType kind, float duration) {
    // The bound is compared in single precision: 0.3 s gives 6 pulses, 0.63 s gives 13.
    const float pulses = 20.0f * duration;
    for (int i = 0; static_cast<float>(i) < pulses; ++i) {
        // Switching vibration off silences a train already running, not only the next one.
        if (_enabled) sdk::Haptics::Get().Haptic(kind);
        co_await engine::WaitForSeconds{kPulseInterval};
    }
}

}  // namespace Game::Managers

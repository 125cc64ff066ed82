#include "feedback/HapticManager.h"

#include <cstdio>
#include <string>
#include "userdata/UserDataManager.h"

#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Game::Managers {
namespace {

const char* KindName(sdk::HapticType kind) {
    switch (kind) {
        case sdk::HapticType::Selection:
            return "Selection";
        case sdk::HapticType::Success:
            return "Success";
        case sdk::HapticType::Warning:
            return "Warning";
        case sdk::HapticType::Failure:
            return "Failure";
        case sdk::HapticType::LightImpact:
            return "LightImpact";
        case sdk::HapticType::MediumImpact:
            return "MediumImpact";
        case sdk::HapticType::HeavyImpact:
            return "HeavyImpact";
        case sdk::HapticType::RigidImpact:
            return "RigidImpact";
        case sdk::HapticType::SoftImpact:
            return "SoftImpact";
    }
    return "Unknown";
}

std::string Pattern(float duration) {
    if (duration == 0.0f) return "pulse";
    char text[32];
    std::snprintf(text, sizeof text, "train %.2f s", static_cast<double>(duration));
    return text;
}

}  // namespace

void HapticManager::Initialize(Game::User::UserDataManager* userDataManager,
                               engine::Multicast<bool>* vibrationSettingsChanged) {
    // The game scene is rebuilt after every visit to the map, each time with a new settings popup;
    // subscribing only the first one would leave later changes stored but never felt. The stored
    // switch is read again too, so a change made where nobody listened is caught up here.
    if (userDataManager && userDataManager->Progress) _enabled = userDataManager->Progress->Vibration;
    if (vibrationSettingsChanged) *vibrationSettingsChanged = &HapticManager::HapticSettingsChanged;
    _initialized = true;
}

void HapticManager::HapticSettingsChanged(bool b) {
    _enabled = b;
}

void HapticManager::Pulse(sdk::HapticType kind) {
    Play(kind, 0.0f, false);
}

void HapticManager::Selection() {
    Play(sdk::HapticType::Selection, 0.0f, false);
}
void HapticManager::Warning() {
    Play(sdk::HapticType::Warning, 0.0f, false);
}
void HapticManager::HeavyImpact() {
    Play(sdk::HapticType::HeavyImpact, 0.0f, false);
}
void HapticManager::MediumImpact() {
    Play(sdk::HapticType::MediumImpact, 0.0f, false);
}

void HapticManager::MediumImpact(float duration, bool continuous) {
    Play(sdk::HapticType::MediumImpact, duration, continuous);
}

void HapticManager::LightImpact(float duration, bool continuous) {
    Play(sdk::HapticType::LightImpact, duration, continuous);
}

void HapticManager::PlayContinuous(float duration, sdk::HapticType fallback) {
    if (!_enabled) return;
    if (engine::Log::Enabled(engine::LogLevel::Debug))
        LogSystem::LogManager::LogDebug(kLogName, "Haptic Continuous " + Pattern(duration));
    sdk::Haptics::Get().PlayContinuous(0.3f, 0.3f, duration, fallback);
}

void HapticManager::StopContinuous() {
    for (size_t i = 0; i < _trains.size(); ++i)
        if (_trains[i].id == _lastTrain) {
            _trains.erase(_trains.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    _lastTrain = 0;
    sdk::Haptics::Get().StopContinuous();
}

void HapticManager::Reset() {
    if (_driver.IsRunning()) Helpers::Utils::TavoCoroutine::Instance().StopTimer(_driver);
    _driver = {};
    _driverHost = {};
    _trains.clear();
    _enabled = true;
    _initialized = false;
    _lastTrain = 0;
}

void HapticManager::Play(sdk::HapticType kind, float duration, bool /*continuous*/) {
    if (!_enabled) return;
    if (engine::Log::Enabled(engine::LogLevel::Debug))
        LogSystem::LogManager::LogDebug(kLogName,
                                        "Haptic " + std::string(KindName(kind)) + " " + Pattern(duration));
    if (duration == 0.0f) {
        sdk::Haptics::Get().Haptic(kind);
        return;
    }
    EnsureDriver();
    // The bound is compared in single precision: 0.3 s gives 6 pulses, 0.63 s gives 13.
    Train train{kind, 20.0f * duration, 0, 0.0, 0, ++_nextTrainId};
    if (_nextTrainId == 0) train.id = ++_nextTrainId;  // 0 means no train
    _lastTrain = train.id;
    // The first pulse comes at once.
    if (Advance(train)) _trains.push_back(train);
}

bool HapticManager::Advance(Train& train) {
    if (!(static_cast<float>(train.next) < train.pulses)) return false;
    // Switching vibration off silences a train already running, not only the next one.
    if (_enabled) sdk::Haptics::Get().Haptic(train.kind);
    ++train.next;
    const engine::TimeState& time = engine::Runtime::Get().time();
    train.until = time.time + kPulseInterval;
    train.frame = time.frameCount;
    return true;
}

void HapticManager::EnsureDriver() {
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    if (_driver.IsRunning() && _driverHost == timers.GetInstanceId()) return;
    // Trains die with the timer service that ran them, as routines on it would.
    _trains.clear();
    _trains.reserve(8);
    _driverHost = timers.GetInstanceId();
    _driver = timers.Coroutine(DriveTrains());
}

engine::Routine HapticManager::DriveTrains() {
    for (;;) {
        co_await engine::NextFrame{};
        const engine::TimeState& time = engine::Runtime::Get().time();
        for (size_t i = 0; i < _trains.size();) {
            Train& train = _trains[i];
            // As a wait of kPulseInterval seconds: never in the frame it began, then once its time is
            // reached.
            if (time.frameCount > train.frame && time.time >= train.until && !Advance(train)) {
                _trains.erase(_trains.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
}

}  // namespace Game::Managers

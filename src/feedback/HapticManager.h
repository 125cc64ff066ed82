#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "sdk/Haptics.h"

namespace Game::User {
class UserDataManager;
}

namespace Game::Managers {

/// The game's vibration feedback: preset pulses and pulse trains on the haptics library,
/// honouring the player's vibration switch. A static service; trains run on the shared timer
/// service, so they outlive the scene that started them.
class HapticManager {
public:
    static constexpr const char* kLogName = "Game.Managers.HapticManager";
    /// One pulse every this many seconds in a train.
    static constexpr float kPulseInterval = 0.05f;

    /// Each time a game scene starts: takes the stored vibration switch and sends the changes of
    /// this scene's settings popup here, replacing the popup's earlier handler. Null arguments are
    /// skipped. `SettingsPopupT` has a `VibrationSettingsChanged` callback taking a bool.
    template <typename SettingsPopupT>
    static void Initialize(Game::User::UserDataManager* userDataManager, SettingsPopupT* settingsPopup) {
        Initialize(userDataManager, settingsPopup ? &settingsPopup->VibrationSettingsChanged : nullptr);
    }
    static void Initialize(Game::User::UserDataManager* userDataManager,
                           engine::Multicast<bool>* vibrationSettingsChanged);
    /// The settings switch changed (true = on).
    static void HapticSettingsChanged(bool b);
    static bool enabled() { return _enabled; }

    /// One pulse of any preset kind (the machines' own buzzes); silent with vibration off.
    static void Pulse(sdk::HapticType kind);
    static void Selection();
    static void Warning();
    static void HeavyImpact();
    static void MediumImpact();
    /// Pulses for `duration` seconds: ceil(20 × duration) of them, one at once for 0.
    /// `continuous` is accepted for callers' sake and changes nothing.
    static void MediumImpact(float duration, bool continuous);
    static void LightImpact(float duration, bool continuous);
    /// One continuous haptic (intensity and sharpness 0.3), `fallback` where there is none.
    static void PlayContinuous(float duration, sdk::HapticType fallback);
    /// Stops the most recently started train, if any, and any continuous haptic.
    static void StopContinuous();

    /// Back to a fresh run's state: enabled, not initialised, no train (tests).
    static void Reset();

private:
    // A running pulse train. Trains are entries in one list that keeps its room, walked by one
    // routine on the shared timer service, so a train started during play allocates nothing.
    struct Train {
        sdk::HapticType kind;
        float pulses;   // 20 x duration: pulse i is given while i < pulses
        int next;       // pulses given so far
        double until;   // game time the next pulse waits for
        int64_t frame;  // frame of the last pulse; the next one comes in a later frame
        uint32_t id;
    };

    static void Play(sdk::HapticType kind, float duration, bool continuous);
    /// Gives the train's next pulse and starts its wait; false when it has given them all.
    static bool Advance(Train& train);
    static void EnsureDriver();
    static engine::Routine DriveTrains();

    static inline bool _enabled = true;
    static inline bool _initialized = false;
    static inline std::vector<Train> _trains;
    static inline uint32_t _lastTrain = 0;  // id of the most recently started train, 0 for none
    static inline uint32_t _nextTrainId = 0;
    static inline engine::RoutineHandle _driver;
    static inline engine::ObjectId _driverHost;
};

}  // namespace Game::Managers

#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/input/Touch.h"
#include "input/SwipeDirection.h"
#include "level/TouchRouting.h"
#include "model/LevelStates.h"
#include "services/ads/AdManager.h"

namespace TouchSystem {
class TouchInteractor;
}
namespace Game::User {
class UserDataManager;
}
namespace Game::UI::Popup {
class SettingsPopup;
}
namespace DefaultNamespace {
class QuillonAnalyticManager;
}
namespace Game::Controllers {
class TutorialController;
}

namespace Game::Managers {

class GameEvents;
class LevelManager;

/// Connects input, the level state machine and the outside services: handles every state
/// action (pacing check, index, analytics, state entry), routes each touch to the controller
/// of the current state, starts the level on the first tap and schedules first-time tutorials.
class GameManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Managers.GameManager";
    static constexpr float kIdleInterstitialSeconds = 30.0f;

    /// Stores the collaborators and installs the state handlers and touch handlers.
    void OnInstaller(engine::Container& container);
    /// Ad pattern, first cool-down, haptics, banner.
    void Start() override;
    /// The advert facade outlives the scene: its interstitial handler must not point here.
    void OnDestroy() override;

    void TapToStart();
    void StartTutorial();
    void OnGiftState();
    void DefineMechanicForShowInterstitial();
    /// The entry rule of a state: pacing check, index, state event, then the level manager.
    void EnterMechanicState(System::LevelStates state);

    /// Touch source handlers (public so a scripted source or a test can drive them).
    void OnTouchBegin(const engine::Touch& touch) { HandleTouch(TouchEventKind::Begin, touch); }
    void OnTouchMoved(const engine::Touch& touch) { HandleTouch(TouchEventKind::Moved, touch); }
    void OnTouchStationary(const engine::Touch& touch) { HandleTouch(TouchEventKind::Stationary, touch); }
    void OnTouchEnded(const engine::Touch& touch) { HandleTouch(TouchEventKind::Ended, touch); }
    void OnTouchCanceled(const engine::Touch& touch) { HandleTouch(TouchEventKind::Canceled, touch); }
    void OnSwipe(TouchSystem::SwipeDirection direction);
    void OnWaitingForTouch();
    void TouchDetected();

    /// The state event text: "level_" + completed levels + suffix.
    static std::string StateEventName(int completedLevel, const std::string& suffix);

    int AdPatternBIndex() const { return _adPatternBIndex; }
    float AdPatterCTimer = 0.0f;

private:
    void LevelCompleted();
    void SendStateEvent(const std::string& suffix);
    void ShowInterAdPatternMidLevel(const std::string& placement);
    void ShowInterEveryDefinedTime(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    void OnInterstitialResult(Helpers::Ads::AdResult result,
                              const Helpers::Ads::InterstitialRequest& request);

    void HandleTouch(TouchEventKind kind, const engine::Touch& touch);
    int CompletedLevel() const;
    bool IsFingerDown() const;

    using InterstitialHandler =
        engine::Delegate<Helpers::Ads::AdResult, const Helpers::Ads::InterstitialRequest&>;
    Helpers::Ads::InterstitialRequest _interstitialRequest;
    InterstitialHandler _interstitialHandler;
    int _adPatternBIndex = 0;

    // A plain service of the scene's container, which outlives every scene component.
    GameEvents* _gameEvents = nullptr;
    engine::Ref<LevelManager> _levelManager;
    // Weak: the touch source may outlive this scene's flow or go before it.
    engine::Ref<TouchSystem::TouchInteractor> _touchInteractor;
    engine::Ref<Game::Controllers::TutorialController> _tutorialController;
    engine::Ref<Game::UI::Popup::SettingsPopup> _settingsPopup;
    // Services that live for the whole run.
    Game::User::UserDataManager* _userDataManager = nullptr;
    Helpers::Ads::AdManager* _adManager = nullptr;
    std::weak_ptr<const void> _adManagerAlive;
    DefaultNamespace::QuillonAnalyticManager* _quillonAnalyticManager = nullptr;
    bool _resultHandlerInstalled = false;
};

}  // namespace Game::Managers

#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/input/Touch.h"
#include "input/SwipeDirection.h"
#include "level/TouchRouting.h"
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
class ColorMachineController;
class PrintMachineController;
class CutterMachineController;
class MoneyCounterMachineController;
class FligranMachineController;
class SeparateMoneyController;
class SortMachineController;
class AtmController;
class GiftController;
class MoneyCatchController;
class SortAtmMachineController;
class TutorialController;
}  // namespace Game::Controllers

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
    void OnColorMachineState();
    void OnPrintMachineState();
    void OnCutterMachineState();
    void OnFiligranMachineState();
    void OnMoneySeparationState();
    void OnMoneyCounterMachineSate();
    void OnNewMachineProgressState();
    void OnSortMachineState();
    void OnAtmMachineState();
    void OnSortAtmMachineState();
    void OnMoneyCatchState();
    void LevelCompleted();

    /// The shared body of the state handlers.
    template <typename Enter>
    void EnterState(const char* placement, bool advance, const char* suffix, Enter enter);
    void SendStateEvent(const std::string& suffix);
    void ShowInterAdPatternMidLevel(const std::string& placement);
    void ShowInterEveryDefinedTime(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    void OnInterstitialResult(Helpers::Ads::AdResult result, const Helpers::Ads::InterstitialRequest& request);

    void HandleTouch(TouchEventKind kind, const engine::Touch& touch);
    void Dispatch(TouchRoute route, const engine::Touch& touch);
    int CompletedLevel() const;
    bool IsFingerDown() const;

    using InterstitialHandler = engine::Delegate<Helpers::Ads::AdResult, const Helpers::Ads::InterstitialRequest&>;
    Helpers::Ads::InterstitialRequest _interstitialRequest;
    InterstitialHandler _interstitialHandler;
    int _adPatternBIndex = 0;

    GameEvents* _gameEvents = nullptr;
    LevelManager* _levelManager = nullptr;
    // Weak: the touch source may outlive this scene's flow or go before it.
    engine::Ref<TouchSystem::TouchInteractor> _touchInteractor;
    Game::Controllers::ColorMachineController* _colorMachineController = nullptr;
    Game::Controllers::PrintMachineController* _printMachineController = nullptr;
    Game::Controllers::CutterMachineController* _cutterMachineController = nullptr;
    Game::Controllers::MoneyCounterMachineController* _moneyCounterMachineController = nullptr;
    Game::Controllers::FligranMachineController* _fligranMachineController = nullptr;
    Game::Controllers::SeparateMoneyController* _separateMoneyController = nullptr;
    Game::User::UserDataManager* _userDataManager = nullptr;
    Game::Controllers::TutorialController* _tutorialController = nullptr;
    Helpers::Ads::AdManager* _adManager = nullptr;
    std::weak_ptr<const void> _adManagerAlive;
    Game::Controllers::SortMachineController* _sortMachineController = nullptr;
    Game::Controllers::AtmController* _atmController = nullptr;
    Game::Controllers::GiftController* _giftController = nullptr;
    Game::Controllers::MoneyCatchController* _moneyCatchController = nullptr;
    Game::Controllers::SortAtmMachineController* _sortAtmMachineController = nullptr;
    DefaultNamespace::QuillonAnalyticManager* _quillonAnalyticManager = nullptr;
    Game::UI::Popup::SettingsPopup* _settingsPopup = nullptr;
    bool _resultHandlerInstalled = false;
};

}  // namespace Game::Managers

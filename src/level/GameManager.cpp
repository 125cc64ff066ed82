#include "level/GameManager.h"

#include <cmath>

#include "userdata/UserDataManager.h"
#include "config/GameRules.h"
#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "input/TouchInteractor.h"
#include "level/AdPattern.h"
#include "level/GameEvents.h"
#include "level/LevelManager.h"
#include "mechanics/color/ColorMachineController.h"
#include "mechanics/print/PrintMachineController.h"
#include "vault/AtmController.h"
#include "mechanics/stubs/CutterMachineController.h"
#include "mechanics/stubs/FligranMachineController.h"
#include "vault/GiftController.h"
#include "vault/MoneyCatchController.h"
#include "mechanics/stubs/MoneyCounterMachineController.h"
#include "mechanics/stubs/SeparateMoneyController.h"
#include "vault/SortAtmMachineController.h"
#include "mechanics/stubs/SortMachineController.h"
#include "level/TutorialController.h"
#include "sdk/Attribution.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "ui/popup/PopupController.h"  // before the dialogs: PopupBase needs it whole
#include "ui/popup/SettingsPopup.h"

namespace Game::Managers {

using LogSystem::LogManager;
using System::LevelStates;

namespace {
constexpr float kTutorialDelay = 0.1f;
}

void GameManager::OnInstaller(engine::Container& c) {
    _interstitialRequest = {};
    // Holds this object weakly: a result reaching a handler left behind after the scene went
    // is dropped instead of calling into a destroyed component.
    engine::Ref<GameManager> self = this;
    _interstitialHandler = InterstitialHandler([self](Helpers::Ads::AdResult result, const Helpers::Ads::InterstitialRequest& request) {
        if (self) self->OnInterstitialResult(result, request);
    });
    _gameEvents = c.TryResolve<GameEvents>();
    _levelManager = c.TryResolve<LevelManager>();
    _touchInteractor = c.TryResolve<TouchSystem::TouchInteractor>();
    _colorMachineController = c.TryResolve<Game::Controllers::ColorMachineController>();
    _printMachineController = c.TryResolve<Game::Controllers::PrintMachineController>();
    _cutterMachineController = c.TryResolve<Game::Controllers::CutterMachineController>();
    _moneyCounterMachineController = c.TryResolve<Game::Controllers::MoneyCounterMachineController>();
    _fligranMachineController = c.TryResolve<Game::Controllers::FligranMachineController>();
    _separateMoneyController = c.TryResolve<Game::Controllers::SeparateMoneyController>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _tutorialController = c.TryResolve<Game::Controllers::TutorialController>();
    _adManager = c.TryResolve<Helpers::Ads::AdManager>();
    if (_adManager) _adManagerAlive = _adManager->LifetimeToken();
    _sortMachineController = c.TryResolve<Game::Controllers::SortMachineController>();
    _atmController = c.TryResolve<Game::Controllers::AtmController>();
    _giftController = c.TryResolve<Game::Controllers::GiftController>();
    _moneyCatchController = c.TryResolve<Game::Controllers::MoneyCatchController>();
    _sortAtmMachineController = c.TryResolve<Game::Controllers::SortAtmMachineController>();
    _quillonAnalyticManager = c.TryResolve<DefaultNamespace::QuillonAnalyticManager>();
    _settingsPopup = c.TryResolve<Game::UI::Popup::SettingsPopup>();

    if (_gameEvents) {
        using D = engine::Delegate<>;
        GameEvents& e = *_gameEvents;
        e.OnColorMachineState = D::Bind(this, &GameManager::OnColorMachineState);
        e.OnPrintMachineState = D::Bind(this, &GameManager::OnPrintMachineState);
        e.OnCutterMachineState = D::Bind(this, &GameManager::OnCutterMachineState);
        e.OnFiligranMachineState = D::Bind(this, &GameManager::OnFiligranMachineState);
        e.OnMoneySeparationState = D::Bind(this, &GameManager::OnMoneySeparationState);
        e.OnMoneyCounterMachineSate = D::Bind(this, &GameManager::OnMoneyCounterMachineSate);
        e.OnNewMachineProgressState = D::Bind(this, &GameManager::OnNewMachineProgressState);
        e.OnSortMachineState = D::Bind(this, &GameManager::OnSortMachineState);
        e.OnAtmMachineState = D::Bind(this, &GameManager::OnAtmMachineState);
        e.OnGiftState = D::Bind(this, &GameManager::OnGiftState);
        e.OnLevelCompleted = D::Bind(this, &GameManager::LevelCompleted);
        e.OnMoneyCatchState = D::Bind(this, &GameManager::OnMoneyCatchState);
        e.OnSortAtmMachineState = D::Bind(this, &GameManager::OnSortAtmMachineState);
    } else {
        LogManager::LogError(this, "No event hub is bound; no state can be entered");
    }

    if (_touchInteractor) {
        using T = engine::Delegate<const engine::Touch&>;
        _touchInteractor->OnSwipeEvent += engine::Delegate<TouchSystem::SwipeDirection>::Bind(this, &GameManager::OnSwipe);
        _touchInteractor->OnTouchEndedEvent += T::Bind(this, &GameManager::OnTouchEnded);
        _touchInteractor->OnTouchMovedEvent += T::Bind(this, &GameManager::OnTouchMoved);
        _touchInteractor->OnTouchStationaryEvent += T::Bind(this, &GameManager::OnTouchStationary);
        _touchInteractor->OnTouchBeginEvent += T::Bind(this, &GameManager::OnTouchBegin);
        _touchInteractor->OnTouchCanceledEvent += T::Bind(this, &GameManager::OnTouchCanceled);
        _touchInteractor->OnWaitingForTouch += engine::Delegate<>::Bind(this, &GameManager::OnWaitingForTouch);
        _touchInteractor->TouchDetected = engine::Delegate<>::Bind(this, &GameManager::TouchDetected);
    } else {
        LogManager::LogWarning(this, "No touch source is bound; the level gets no touches");
    }
}

void GameManager::Start() {
    AdPattern::SetAdPattern(Game::Config::GameRules::AdPattern);
    // Only the run's first cool-down: a scene loaded after one ran out (or after a skipped
    // interstitial) must not take the allowed interstitial away again.
    if (_adManager && _adManager->getTimerCoroutine().IsNull() && !_adManager->IsInterEnable && AdPattern::IsWaitAfterInter)
        _adManager->ResetInterstitialCounter();
    Game::Managers::HapticManager::Initialize(_userDataManager, _settingsPopup);
    // A desktop screen has no sleep timer to hold off; the window stays lit while the game runs.
    if (_adManager) _adManager->ShowBanner();
    engine::Log::Info("AD PATTERN: " + Game::Config::GameRules::AdPattern);
}

void GameManager::OnDestroy() {
    // A touch source that outlives this object must not call back into it.
    if (TouchSystem::TouchInteractor* touch = _touchInteractor.Get()) {
        using T = engine::Delegate<const engine::Touch&>;
        touch->OnSwipeEvent -= engine::Delegate<TouchSystem::SwipeDirection>::Bind(this, &GameManager::OnSwipe);
        touch->OnTouchEndedEvent -= T::Bind(this, &GameManager::OnTouchEnded);
        touch->OnTouchMovedEvent -= T::Bind(this, &GameManager::OnTouchMoved);
        touch->OnTouchStationaryEvent -= T::Bind(this, &GameManager::OnTouchStationary);
        touch->OnTouchBeginEvent -= T::Bind(this, &GameManager::OnTouchBegin);
        touch->OnTouchCanceledEvent -= T::Bind(this, &GameManager::OnTouchCanceled);
        touch->OnWaitingForTouch -= engine::Delegate<>::Bind(this, &GameManager::OnWaitingForTouch);
        touch->TouchDetected -= engine::Delegate<>::Bind(this, &GameManager::TouchDetected);
    }
    // Only while a show is unanswered (otherwise the handler is gone), and only while the
    // facade itself still exists: one owned by a shorter-lived owner may already be gone.
    if (!_adManager || !_resultHandlerInstalled || _adManagerAlive.expired()) return;
    _adManager->OnInterstitialResult -= _interstitialHandler;
    _resultHandlerInstalled = false;
}


int GameManager::CompletedLevel() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

std::string GameManager::StateEventName(int completedLevel, const std::string& suffix) {
    return "level_" + std::to_string(completedLevel) + suffix;
}

void GameManager::SendStateEvent(const std::string& suffix) {
    int n = CompletedLevel();
    std::string text = StateEventName(n, suffix);
    sdk::Attribution::Get().TrackEvent(text);
    DefaultNamespace::QuillonAnalyticManager::SendStageEvent(text, n);
}

template <typename Enter>
void GameManager::EnterState(const char* placement, bool advance, const char* suffix, Enter enter) {
    if (!_levelManager) {
        LogManager::LogError(this, "No level manager is bound; the state is not entered");
        return;
    }
    if (placement) ShowInterAdPatternMidLevel(placement);
    if (advance) _levelManager->OnMechanicsInLevel += 1;
    SendStateEvent(suffix);
    enter(*_levelManager);
    if (placement) ShowInterEveryDefinedTime(placement);
}

void GameManager::OnColorMachineState() {
    EnterState("OnColorMachine", true, "_color", [](LevelManager& lm) { lm.StartColorMachineState(); });
}
void GameManager::OnPrintMachineState() {
    EnterState("OnPrintMachine", true, "_print", [](LevelManager& lm) { lm.StartPrintMachineState(); });
}
void GameManager::OnCutterMachineState() {
    EnterState("OnCutterMachine", true, "_cutter", [](LevelManager& lm) { lm.StartCutterMachineState(); });
}
void GameManager::OnFiligranMachineState() {
    EnterState("OnFligranMachine", true, "_fligran", [](LevelManager& lm) { lm.StartFiligranMachineState(); });
}
void GameManager::OnMoneySeparationState() {
    EnterState("OnSeparationMachine", true, "_separation", [](LevelManager& lm) { lm.StartSeparateMoneyMachine(); });
}
void GameManager::OnMoneyCounterMachineSate() {
    EnterState("OnCounterMachine", true, "_counter", [](LevelManager& lm) { lm.StartMoneyCounterMachineSate(); });
}
void GameManager::OnSortMachineState() {
    EnterState("OnSortMachine", true, "_sort", [](LevelManager& lm) { lm.StartSortMachineState(); });
}
void GameManager::OnAtmMachineState() {
    // The ATM reports under the sort machine's placement name; reports rely on that name.
    EnterState("OnSortMachine", true, "_atm", [](LevelManager& lm) { lm.StartAtmMachineState(); });
}
void GameManager::OnSortAtmMachineState() {
    EnterState("OnSortAtmMachineState", true, "_sort_atm", [](LevelManager& lm) { lm.StartSortAtmMachineState(); });
}
void GameManager::OnMoneyCatchState() {
    EnterState("OnMoneyCatchMachine", false, "_money_catch", [](LevelManager& lm) { lm.StartMoneyCatchState(); });
}
void GameManager::OnGiftState() {
    EnterState(nullptr, false, "_gift", [this](LevelManager& lm) {
        LogManager::Log(this, "OnGiftState");
        lm.StartGiftState();
    });
}
void GameManager::OnNewMachineProgressState() {
    EnterState(nullptr, false, "_success", [](LevelManager& lm) { lm.StartNewMachineProgressState(); });
}

// --- Interstitial pacing ---

void GameManager::DefineMechanicForShowInterstitial() {
    size_t count = _levelManager ? _levelManager->CurrentLevelMechanicDatas.size() : 0;
    _adPatternBIndex = static_cast<int>((count + 1) / 2);
}

void GameManager::ShowInterstitial(const std::string& placement) {
    if (CompletedLevel() <= 0 || !_adManager || !_adManager->IsInterEnable) return;
    // A show that never reported would otherwise leave its handler behind, and the next
    // result would run it twice.
    _adManager->OnInterstitialResult -= _interstitialHandler;
    _adManager->OnInterstitialResult += _interstitialHandler;
    _resultHandlerInstalled = true;
    _interstitialRequest.Placement = placement;
    _interstitialRequest.Level = CompletedLevel();
    _adManager->ShowInterstitialAd(_interstitialRequest);
}

void GameManager::OnInterstitialResult(Helpers::Ads::AdResult result, const Helpers::Ads::InterstitialRequest&) {
    _resultHandlerInstalled = false;
    if (_adManager) _adManager->OnInterstitialResult -= _interstitialHandler;
    if (result == Helpers::Ads::AdResult::Completed && AdPattern::IsWaitAfterInter && _adManager)
        _adManager->ResetInterstitialCounter();
    if (AdPattern::IsWaitForUserUnTouch) AdPatterCTimer = 0.0f;
    if (_levelManager && _levelManager->AudioManager()) _levelManager->AudioManager()->ActivateAllSounds();
}

void GameManager::LevelCompleted() {
    if (AdPattern::IsWaitAfterInter) return;
    if (_adManager) _adManager->IsInterEnable = true;
    ShowInterstitial("LevelCompleted");
}

void GameManager::ShowInterAdPatternMidLevel(const std::string& placement) {
    if (!AdPattern::IsInterAtMidInLevel || !_levelManager) return;
    // The index left by the last level-data refresh was taken before this level's plan was
    // read (empty in a fresh scene, which would show one at the first mechanic behind the menu).
    DefineMechanicForShowInterstitial();
    if (_levelManager->OnMechanicsInLevel != _adPatternBIndex) return;
    const auto& data = _levelManager->CurrentLevelData;
    if (!data || data->AllEnableMintMachines.size() <= 3) return;
    ShowInterstitial(placement);
}

void GameManager::ShowInterEveryDefinedTime(const std::string& placement) {
    if (AdPattern::IsWaitAfterInter) ShowInterstitial(placement);
}

void GameManager::OnWaitingForTouch() {
    if (!AdPattern::IsWaitForUserUnTouch) return;
    AdPatterCTimer += engine::Time::deltaTime();
    if (AdPatterCTimer >= kIdleInterstitialSeconds) {
        AdPatterCTimer = -1000.0f;
        ShowInterstitial("waiting_ad");
    }
}

void GameManager::TouchDetected() {
    if (AdPattern::IsWaitForUserUnTouch) AdPatterCTimer = 0.0f;
}

// --- Level start and tutorials ---

void GameManager::TapToStart() {
    DefineMechanicForShowInterstitial();
    if (!_levelManager) return;
    _levelManager->DisableTutorialHand();
    _levelManager->LevelStart();
    _levelManager->MenuStateDone();
    if (auto* audio = _levelManager->AudioManager()) audio->Play(Game::Audio::AudioType::PaintAmbience, true, 0.0f, 1.0f);
    if (_quillonAnalyticManager) _quillonAnalyticManager->LevelStarted(CompletedLevel());
    else DefaultNamespace::QuillonAnalyticManager().LevelStarted(CompletedLevel());
}

bool GameManager::IsFingerDown() const {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return true;
    return engine::Input::GetMouseButton(0);
}

void GameManager::StartTutorial() {
    if (!_levelManager || !_userDataManager || !_userDataManager->Progress) return;
    const auto& p = *_userDataManager->Progress;
    using Tut = Game::Controllers::TutorialController;
    bool done = false;
    void (Tut::*show)() = nullptr;
    const LevelStates state = _levelManager->LevelState;
    switch (state) {
        case LevelStates::OnColorMachineState: done = p.IsColorTutorialDone; show = &Tut::ColorStateTutorial; break;
        case LevelStates::OnPrintMachineState: done = p.IsPrintTutorialDone; show = &Tut::PrintStateTutorial; break;
        case LevelStates::OnCutterMachineState: done = p.IsCutTutorialDone; show = &Tut::CutStateTutorial; break;
        case LevelStates::OnFiligranMachineState: done = p.IsFligranTutorialDone; show = &Tut::FligranStateTutorial; break;
        case LevelStates::OnMoneySeparationState: done = p.IsSeparateTutorialDone; show = &Tut::SeparateStateTutorial; break;
        case LevelStates::OnMoneyCounterMachineSate: done = p.IsCounterTutorialDone; show = &Tut::CounterStateTutorial; break;
        case LevelStates::OnSortMachineState: done = p.IsSortTutorialDone; show = &Tut::SortStateTutorial; break;
        case LevelStates::OnAtmMachineState: done = p.IsAtmTutorialDone; show = &Tut::AtmStateTutorial; break;
        case LevelStates::OnSortAtmMachineState: done = p.IsSortAtmTutorialDone; show = &Tut::SortAtmStateTutorial; break;
        case LevelStates::OnMoneyCatchState: done = p.IsMoneyCatchTutorialDone; show = &Tut::BonusStateTutorial; break;
        default: return;
    }
    if (!_tutorialController) return;
    if (done) {
        _tutorialController->OnTouchEnded();
        return;
    }
    if (state == LevelStates::OnMoneyCounterMachineSate && IsFingerDown()) return;
    engine::Ref<Tut> tutorial = _tutorialController;
    engine::Ref<GameManager> self = this;
    Helpers::Utils::TavoCoroutine::Instance().Timer(kTutorialDelay, [self, tutorial, show] {
        if (!self || !tutorial || self->IsFingerDown()) return;
        (tutorial.Get()->*show)();
    });
}

// --- Touch routing ---

void GameManager::OnSwipe(TouchSystem::SwipeDirection direction) {
    using TouchSystem::SwipeDirection;
    TouchEventKind kind = direction == SwipeDirection::Right  ? TouchEventKind::SwipeRight
                          : direction == SwipeDirection::Left ? TouchEventKind::SwipeLeft
                          : direction == SwipeDirection::Up   ? TouchEventKind::SwipeUp
                                                              : TouchEventKind::SwipeDown;
    HandleTouch(kind, engine::Touch{});
}

void GameManager::HandleTouch(TouchEventKind kind, const engine::Touch& touch) {
    if (kind == TouchEventKind::Canceled || !_levelManager) return;
    TouchGates gates;
    gates.CameraMovedAfterTapToStart = _levelManager->CameraMovedAfterTapToStart;
    gates.CutterStateReady = _cutterMachineController && _cutterMachineController->IsStateReady;
    gates.MoneyCatchTimeUp = _moneyCatchController && _moneyCatchController->IsTimeUp;
    Dispatch(RouteTouch(kind, _levelManager->LevelState, gates), touch);
    if (!_tutorialController) return;
    if (kind == TouchEventKind::Ended) _tutorialController->OnTouchEnded();
    else if (HidesTutorialHand(kind)) _tutorialController->DisableTutorialHand();
}

void GameManager::Dispatch(TouchRoute route, const engine::Touch& touch) {
    using R = TouchRoute;
    const glm::vec2 position = touch.position;
    auto* color = _colorMachineController;
    auto* print = _printMachineController;
    auto* cutter = _cutterMachineController;
    auto* fligran = _fligranMachineController;
    auto* separate = _separateMoneyController;
    auto* counter = _moneyCounterMachineController;
    auto* sort = _sortMachineController;
    auto* atm = _atmController;
    auto* sortAtm = _sortAtmMachineController;
    auto* catcher = _moneyCatchController;
    switch (route) {
        case R::None: break;
        case R::ColorBegin: if (color) color->OnTouchBegin(); break;
        case R::ColorStationary: if (color) color->TouchStationary(); break;
        case R::ColorEnded: if (color) color->TouchEnded(); break;
        case R::PrintStationary: if (print) print->OnTouchStationary(); break;
        case R::CutterBegin: if (cutter) cutter->OnTouchBegin(); break;
        case R::CutterMoving: if (cutter) cutter->OnTouchMoving(glm::vec3(touch.deltaPosition, 0.0f)); break;
        case R::CutterEnded: if (cutter) cutter->OnTouchEnded(); break;
        case R::FiligranBegin: if (fligran) fligran->OnTouchBegin(); break;
        case R::FiligranRightSwipe: if (fligran) fligran->RightSwipe(); break;
        case R::FiligranLeftSwipe: if (fligran) fligran->LeftSwipe(); break;
        case R::SeparateSwipeRight: if (separate) separate->SwipeRight(); break;
        case R::SeparateSwipeLeft: if (separate) separate->SwipeLeft(); break;
        case R::CounterBegin: if (counter) counter->OnTouchBegin(); break;
        case R::CounterStationary: if (counter) counter->OnTouchStationary(); break;
        case R::CounterEnded: if (counter) counter->OnTouchEnded(); break;
        case R::SortBegin: if (sort) sort->TouchBegin(position); break;
        case R::SortMoving: if (sort) sort->MovingTouch(); break;
        case R::SortEnded: if (sort) sort->TouchEnded(); break;
        case R::AtmBegin: if (atm) atm->TouchBegin(position); break;
        case R::AtmMoving: if (atm) atm->TouchMoving(position); break;
        case R::AtmEnded: if (atm) atm->TouchEnded(position); break;
        case R::SortAtmBegin: if (sortAtm) sortAtm->TouchBegin(position); break;
        case R::SortAtmMoving: if (sortAtm) sortAtm->TouchMoving(position); break;
        case R::SortAtmEnded: if (sortAtm) sortAtm->TouchEnded(position); break;
        case R::MoneyCatchBegin: if (catcher) catcher->TouchBegin(); break;
        case R::MoneyCatchMoving: if (catcher) catcher->MovingTouch(); break;
        case R::MoneyCatchEnded: if (catcher) catcher->TouchEnded(); break;
    }
}

}  // namespace Game::Managers

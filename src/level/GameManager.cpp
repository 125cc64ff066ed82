/*
 * Connects the event hub, the touch source, the level, the tutorials and the interstitial ads of
 * the game scene. A hub callback leads to EnterMechanicState, which looks up the state's rule in a
 * table, checks for an ad, reports the state and starts it on the level manager. Touches go to the
 * machine of the current state and then to the tutorial controller. Ad timing depends on the
 * AdPattern flags, but every show passes through ShowInterstitial and ends in
 * OnInterstitialResult. OnInstaller resolves the services that the other methods use, and
 * OnDestroy takes the touch and ad handlers off again.
 */
#include "level/GameManager.h"

#include <cmath>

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
#include "level/MechanicRegistry.h"
#include "level/TutorialController.h"
#include "sdk/Attribution.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "ui/popup/PopupController.h"  // before the dialogs: PopupBase needs it whole
#include "ui/popup/SettingsPopup.h"
#include "userdata/UserDataManager.h"

namespace Game::Managers {

using LogSystem::LogManager;
using System::LevelStates;

namespace {
constexpr float kTutorialDelay = 0.1f;
}

// Everything is resolved with TryResolve, so a service may be missing; later methods check for
// null and do without it.
void GameManager::OnInstaller(engine::Container& c) {
    _interstitialRequest = {};
    // Holds this object weakly: a result reaching a handler left behind after the scene went
    // is dropped instead of calling into a destroyed component.
    engine::Ref<GameManager> self = this;
    // Kept as a member because the same handler has to be added before a show and removed after
    // it.
    _interstitialHandler = InterstitialHandler(
        [self](Helpers::Ads::AdResult result, const Helpers::Ads::InterstitialRequest& request) {
            if (self) self->OnInterstitialResult(result, request);
        });
    _gameEvents = c.TryResolve<GameEvents>();
    _levelManager = c.TryResolve<LevelManager>();
    _touchInteractor = c.TryResolve<TouchSystem::TouchInteractor>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _tutorialController = c.TryResolve<Game::Controllers::TutorialController>();
    _adManager = c.TryResolve<Helpers::Ads::AdManager>();
    // The token tells OnDestroy whether the ad manager still exists, which the plain pointer
    // cannot.
    if (_adManager) _adManagerAlive = _adManager->LifetimeToken();
    _quillonAnalyticManager = c.TryResolve<DefaultNamespace::QuillonAnalyticManager>();
    _settingsPopup = c.TryResolve<Game::UI::Popup::SettingsPopup>();

    if (_gameEvents) {
        // Every state action enters its state through one rule; the hub keeps one slot per state.
        GameEvents& e = *_gameEvents;
        // Builds a callback for one state that holds this object weakly. The slots below are
        // assigned, not added to, so raising an event enters its state once.
        auto enter = [self](LevelStates state) {
            return engine::Delegate<>([self, state] {
                if (self) self->EnterMechanicState(state);
            });
        };
        e.OnColorMachineState = enter(LevelStates::OnColorMachineState);
        e.OnPrintMachineState = enter(LevelStates::OnPrintMachineState);
        e.OnCutterMachineState = enter(LevelStates::OnCutterMachineState);
        e.OnFiligranMachineState = enter(LevelStates::OnFiligranMachineState);
        e.OnMoneySeparationState = enter(LevelStates::OnMoneySeparationState);
        e.OnMoneyCounterMachineSate = enter(LevelStates::OnMoneyCounterMachineSate);
        e.OnNewMachineProgressState = enter(LevelStates::OnNewMachineProgressState);
        e.OnSortMachineState = enter(LevelStates::OnSortMachineState);
        e.OnAtmMachineState = enter(LevelStates::OnAtmMachineState);
        e.OnGiftState = enter(LevelStates::OnGiftState);
        e.OnMoneyCatchState = enter(LevelStates::OnMoneyCatchState);
        e.OnSortAtmMachineState = enter(LevelStates::OnSortAtmMachineState);
        e.OnLevelCompleted = engine::Delegate<>::Bind(this, &GameManager::LevelCompleted);
    } else {
        LogManager::LogError(this, "No event hub is bound; no state can be entered");
    }

    if (_touchInteractor) {
        using T = engine::Delegate<const engine::Touch&>;
        // These events are added to with +=, which leaves other listeners in place, and OnDestroy
        // has to remove each one. TouchDetected is assigned instead and replaces whatever was
        // there.
        _touchInteractor->OnSwipeEvent +=
            engine::Delegate<TouchSystem::SwipeDirection>::Bind(this, &GameManager::OnSwipe);
        _touchInteractor->OnTouchEndedEvent += T::Bind(this, &GameManager::OnTouchEnded);
        _touchInteractor->OnTouchMovedEvent += T::Bind(this, &GameManager::OnTouchMoved);
        _touchInteractor->OnTouchStationaryEvent += T::Bind(this, &GameManager::OnTouchStationary);
        _touchInteractor->OnTouchBeginEvent += T::Bind(this, &GameManager::OnTouchBegin);
        _touchInteractor->OnTouchCanceledEvent += T::Bind(this, &GameManager::OnTouchCanceled);
        _touchInteractor->OnWaitingForTouch +=
            engine::Delegate<>::Bind(this, &GameManager::OnWaitingForTouch);
        _touchInteractor->TouchDetected = engine::Delegate<>::Bind(this, &GameManager::TouchDetected);
    } else {
        LogManager::LogWarning(this, "No touch source is bound; the level gets no touches");
    }
}

void GameManager::Start() {
    // The pattern is set first because the cool-down check below reads AdPattern's flags.
    AdPattern::SetAdPattern(Game::Config::GameRules::AdPattern);
    // Only the run's first cool-down: a scene loaded after one ran out (or after a skipped
    // interstitial) must not take the allowed interstitial away again.
    if (_adManager && _adManager->getTimerCoroutine().IsNull() && !_adManager->IsInterEnable &&
        AdPattern::IsWaitAfterInter)
        _adManager->ResetInterstitialCounter();
    Game::Managers::HapticManager::Initialize(_userDataManager, _settingsPopup.Get());
    // A desktop screen has no sleep timer to hold off; the window stays lit while the game runs.
    if (_adManager) _adManager->ShowBanner();
    engine::Log::Info("AD PATTERN: " + Game::Config::GameRules::AdPattern);
}

void GameManager::OnDestroy() {
    // A touch source that outlives this object must not call back into it.
    if (TouchSystem::TouchInteractor* touch = _touchInteractor.Get()) {
        using T = engine::Delegate<const engine::Touch&>;
        // The delegates are bound afresh rather than stored; removal works because a delegate with
        // the same object and method matches the one added in OnInstaller. A new subscription
        // there needs its counterpart here.
        touch->OnSwipeEvent -=
            engine::Delegate<TouchSystem::SwipeDirection>::Bind(this, &GameManager::OnSwipe);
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

// Answers 0 when there is no user data or no progress, which ShowInterstitial treats as a player
// who gets no ads yet.
int GameManager::CompletedLevel() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

// Level 3 with the suffix "_color" gives "level_3_color".
std::string GameManager::StateEventName(int completedLevel, const std::string& suffix) {
    return "level_" + std::to_string(completedLevel) + suffix;
}

// Attribution and analytics receive the same text, so the two reports can be matched by name.
void GameManager::SendStateEvent(const std::string& suffix) {
    int n = CompletedLevel();
    std::string text = StateEventName(n, suffix);
    sdk::Attribution::Get().TrackEvent(text);
    DefaultNamespace::QuillonAnalyticManager::SendStageEvent(text, n);
}

namespace {

/// How the flow enters each state: the interstitial placement checked around it (none for
/// the level's end and the gift), whether it counts as the level's next mechanic, and the
/// suffix of its state event.
struct StateEntry {
    LevelStates State;
    const char* Placement;
    bool Advance;
    const char* Suffix;
};

// A state without a row here cannot be entered. A null placement skips both ad checks, and the
// money catch has a placement but does not advance the mechanic count.
constexpr StateEntry kStateEntries[] = {
    {LevelStates::OnColorMachineState, "OnColorMachine", true, "_color"},
    {LevelStates::OnPrintMachineState, "OnPrintMachine", true, "_print"},
    {LevelStates::OnCutterMachineState, "OnCutterMachine", true, "_cutter"},
    {LevelStates::OnFiligranMachineState, "OnFligranMachine", true, "_fligran"},
    {LevelStates::OnMoneySeparationState, "OnSeparationMachine", true, "_separation"},
    {LevelStates::OnMoneyCounterMachineSate, "OnCounterMachine", true, "_counter"},
    {LevelStates::OnSortMachineState, "OnSortMachine", true, "_sort"},
    // The ATM reports under the sort machine's placement name; reports rely on that name.
    {LevelStates::OnAtmMachineState, "OnSortMachine", true, "_atm"},
    {LevelStates::OnSortAtmMachineState, "OnSortAtmMachineState", true, "_sort_atm"},
    {LevelStates::OnMoneyCatchState, "OnMoneyCatchMachine", false, "_money_catch"},
    {LevelStates::OnGiftState, nullptr, false, "_gift"},
    {LevelStates::OnNewMachineProgressState, nullptr, false, "_success"},
};

// The result points into the constant table, so it stays valid for the whole run; null means the
// state has no rule.
const StateEntry* FindStateEntry(LevelStates state) {
    for (const StateEntry& entry : kStateEntries)
        if (entry.State == state) return &entry;
    return nullptr;
}

}  // namespace

// The order matters: the mid-level ad check, the mechanic count, the state event, the start of the
// state, and last the timed ad check. Without a rule or a level manager nothing is counted,
// reported or started.
void GameManager::EnterMechanicState(LevelStates state) {
    const StateEntry* entry = FindStateEntry(state);
    if (!entry) {
        LogManager::LogError(this, "No entry rule for " + System::LevelStatesName(state));
        return;
    }
    LevelManager* level = _levelManager.Get();
    if (!level) {
        LogManager::LogError(this, "No level manager is bound; the state is not entered");
        return;
    }
    // Runs before the count goes up, so it compares the number of mechanics entered before this
    // one. With four mechanics the index is 2, and the check matches when the count is still 2 on
    // entry.
    if (entry->Placement) ShowInterAdPatternMidLevel(entry->Placement);
    if (entry->Advance) level->OnMechanicsInLevel += 1;
    SendStateEvent(entry->Suffix);
    if (state == LevelStates::OnGiftState) LogManager::Log(this, "OnGiftState");
    // Two states have start methods of their own on the level manager; the others share
    // StartMechanicState.
    switch (state) {
        case LevelStates::OnNewMachineProgressState:
            level->StartNewMachineProgressState();
            break;
        case LevelStates::OnMoneyCatchState:
            level->StartMoneyCatchState();
            break;
        default:
            level->StartMechanicState(state);
            break;
    }
    // Comes after the state has started, and only has an effect under the pattern that waits after
    // an interstitial.
    if (entry->Placement) ShowInterEveryDefinedTime(entry->Placement);
}

void GameManager::OnGiftState() {
    EnterMechanicState(LevelStates::OnGiftState);
}

// --- Interstitial pacing ---

void GameManager::DefineMechanicForShowInterstitial() {
    size_t count = _levelManager ? _levelManager->CurrentLevelMechanicDatas.size() : 0;
    // Half the mechanics, rounded up: 3 and 4 both give 2, 5 gives 3, and an empty plan gives 0.
    _adPatternBIndex = static_cast<int>((count + 1) / 2);
}

// The gate for every interstitial: at least one level completed, an ad manager present, and
// interstitials enabled. A refused request is dropped, not queued.
void GameManager::ShowInterstitial(const std::string& placement) {
    if (CompletedLevel() <= 0 || !_adManager || !_adManager->IsInterEnable) return;
    // A show that never reported would otherwise leave its handler behind, and the next
    // result would run it twice.
    _adManager->OnInterstitialResult -= _interstitialHandler;
    _adManager->OnInterstitialResult += _interstitialHandler;
    // The flag and the request are ready before the show begins. If the result came back from
    // within ShowInterstitialAd, setting the flag afterwards would mark an answered show as still
    // open.
    _resultHandlerInstalled = true;
    _interstitialRequest.Placement = placement;
    _interstitialRequest.Level = CompletedLevel();
    _adManager->ShowInterstitialAd(_interstitialRequest);
}

void GameManager::OnInterstitialResult(Helpers::Ads::AdResult result,
                                       const Helpers::Ads::InterstitialRequest&) {
    // The show is answered, so OnDestroy has no handler left to remove. The next show adds it
    // again.
    _resultHandlerInstalled = false;
    if (_adManager) _adManager->OnInterstitialResult -= _interstitialHandler;
    // Only a completed ad starts the cool-down; with other results the counter is not reset here.
    if (result == Helpers::Ads::AdResult::Completed && AdPattern::IsWaitAfterInter && _adManager)
        _adManager->ResetInterstitialCounter();
    // Idle time is counted from zero again after the ad, which also ends the long pause that
    // OnWaitingForTouch sets.
    if (AdPattern::IsWaitForUserUnTouch) AdPatterCTimer = 0.0f;
    if (_levelManager && _levelManager->AudioManager()) _levelManager->AudioManager()->ActivateAllSounds();
}

// Under the waiting pattern the end of a level shows nothing. Otherwise interstitials are switched
// on first, so the enable check in ShowInterstitial passes; the completed-level check still
// applies.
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
    // Needs at least four enabled machines; a level with three or fewer gets no ad in the middle.
    if (!data || data->AllEnableMintMachines.size() <= 3) return;
    ShowInterstitial(placement);
}

void GameManager::ShowInterEveryDefinedTime(const std::string& placement) {
    if (AdPattern::IsWaitAfterInter) ShowInterstitial(placement);
}

void GameManager::OnWaitingForTouch() {
    if (!AdPattern::IsWaitForUserUnTouch) return;
    // Adds up the idle time between touches; TouchDetected sets it back to zero.
    AdPatterCTimer += engine::Time::deltaTime();
    if (AdPatterCTimer >= kIdleInterstitialSeconds) {
        // Keeps the request from repeating on the following calls: without a touch or an ad
        // result, another 1000 seconds plus the threshold must pass. It is set before the show, so
        // a result that resets the timer to zero is not overwritten.
        AdPatterCTimer = -1000.0f;
        ShowInterstitial("waiting_ad");
    }
}

void GameManager::TouchDetected() {
    if (AdPattern::IsWaitForUserUnTouch) AdPatterCTimer = 0.0f;
}

// --- Level start and tutorials ---

void GameManager::TapToStart() {
    // Computed before the level manager is checked; without one the index becomes 0 and nothing
    // else happens.
    DefineMechanicForShowInterstitial();
    if (!_levelManager) return;
    _levelManager->DisableTutorialHand();
    _levelManager->LevelStart();
    _levelManager->MenuStateDone();
    if (auto* audio = _levelManager->AudioManager())
        audio->Play(Game::Audio::AudioType::PaintAmbience, true, 0.0f, 1.0f);
    // Without a bound analytics service a temporary one sends the event, so the level start is
    // reported either way.
    if (_quillonAnalyticManager)
        _quillonAnalyticManager->LevelStarted(CompletedLevel());
    else
        DefaultNamespace::QuillonAnalyticManager().LevelStarted(CompletedLevel());
}

// A touch that is held still counts as down; only ended and cancelled ones do not. The left mouse
// button covers play without a touch screen.
bool GameManager::IsFingerDown() const {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return true;
    return engine::Input::GetMouseButton(0);
}

// Called when the camera arrives. The switch picks the saved flag and the tutorial method for the
// current state, and the shared code below decides whether to show it.
void GameManager::StartTutorial() {
    if (!_levelManager || !_userDataManager || !_userDataManager->Progress) return;
    const auto& p = *_userDataManager->Progress;
    using Tut = Game::Controllers::TutorialController;
    bool done = false;
    // A pointer to a member function, so the delayed call at the end can serve every tutorial.
    void (Tut::*show)() = nullptr;
    const LevelStates state = _levelManager->LevelState;
    switch (state) {
        case LevelStates::OnColorMachineState:
            done = p.IsColorTutorialDone;
            show = &Tut::ColorStateTutorial;
            break;
        case LevelStates::OnPrintMachineState:
            done = p.IsPrintTutorialDone;
            show = &Tut::PrintStateTutorial;
            break;
        case LevelStates::OnCutterMachineState:
            done = p.IsCutTutorialDone;
            show = &Tut::CutStateTutorial;
            break;
        case LevelStates::OnFiligranMachineState:
            done = p.IsFligranTutorialDone;
            show = &Tut::FligranStateTutorial;
            break;
        case LevelStates::OnMoneySeparationState:
            done = p.IsSeparateTutorialDone;
            show = &Tut::SeparateStateTutorial;
            break;
        case LevelStates::OnMoneyCounterMachineSate:
            done = p.IsCounterTutorialDone;
            show = &Tut::CounterStateTutorial;
            break;
        case LevelStates::OnSortMachineState:
            done = p.IsSortTutorialDone;
            show = &Tut::SortStateTutorial;
            break;
        case LevelStates::OnAtmMachineState:
            done = p.IsAtmTutorialDone;
            show = &Tut::AtmStateTutorial;
            break;
        case LevelStates::OnSortAtmMachineState:
            done = p.IsSortAtmTutorialDone;
            show = &Tut::SortAtmStateTutorial;
            break;
        case LevelStates::OnMoneyCatchState:
            done = p.IsMoneyCatchTutorialDone;
            show = &Tut::BonusStateTutorial;
            break;
        // States without a tutorial, such as the gift, end here and leave the tutorial controller
        // alone.
        default:
            return;
    }
    if (!_tutorialController) return;
    if (done) {
        // A finished tutorial is not shown again; the controller gets the same call as when a
        // finger is lifted.
        _tutorialController->OnTouchEnded();
        return;
    }
    // The counter also checks the finger on arrival. A finger that is down now and lifted within
    // the 0.1 second delay still cancels the hint here, while in the other states it would appear.
    if (state == LevelStates::OnMoneyCounterMachineSate && IsFingerDown()) return;
    engine::Ref<Tut> tutorial = _tutorialController;
    engine::Ref<GameManager> self = this;
    Helpers::Utils::TavoCoroutine::Instance().Timer(kTutorialDelay, [self, tutorial, show] {
        // Checked again after the delay, since the scene may have gone or the player may have
        // started playing, and a hint would then be in the way.
        if (!self || !tutorial || self->IsFingerDown()) return;
        (tutorial.Get()->*show)();
    });
}

// --- Touch routing ---

void GameManager::OnSwipe(TouchSystem::SwipeDirection direction) {
    using TouchSystem::SwipeDirection;
    // Right, left and up are tested by name, and whatever remains counts as down.
    TouchEventKind kind = direction == SwipeDirection::Right  ? TouchEventKind::SwipeRight
                          : direction == SwipeDirection::Left ? TouchEventKind::SwipeLeft
                          : direction == SwipeDirection::Up   ? TouchEventKind::SwipeUp
                                                              : TouchEventKind::SwipeDown;
    // A swipe carries an empty touch, so a machine can rely on the kind but not on a position or
    // phase.
    HandleTouch(kind, engine::Touch{});
}

// Cancelled touches stop here and reach neither the machine nor the tutorial.
void GameManager::HandleTouch(TouchEventKind kind, const engine::Touch& touch) {
    if (kind == TouchEventKind::Canceled || !_levelManager) return;
    // The machine is looked up for each touch, so input follows a state change at once. A state
    // without a machine still passes the touch on to the tutorial.
    if (auto* machine = _levelManager->Registry().Find(_levelManager->LevelState))
        machine->OnTouch(kind, touch);
    if (!_tutorialController) return;
    // Lifting the finger is reported to the tutorial controller as such; other kinds only hide the
    // hand, and only those that HidesTutorialHand accepts.
    if (kind == TouchEventKind::Ended)
        _tutorialController->OnTouchEnded();
    else if (HidesTutorialHand(kind))
        _tutorialController->DisableTutorialHand();
}

}  // namespace Game::Managers

/*
 * Runs the flow of a level as a state machine. StartNextMechanic turns the level's plan and the
 * index OnMechanicsInLevel into a state and raises its event; the Start...State methods then
 * rebuild the level record, clear or keep the scene, and hand control to the machine registered
 * for that state. LevelState is the shared selector that decides which machine model, state UI and
 * lights are shown, so it is set before those are refreshed. OnInstaller has to run before Start,
 * and delayed steps hold a weak reference to the manager.
 */
#include "level/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "core/EventExtensionMethods.h"
#include "core/Extensions.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "feedback/AudioManager.h"
#include "level/BaleCreateController.h"
#include "level/CameraController.h"
#include "level/GameEvents.h"
#include "level/GameHud.h"
#include "level/GameManager.h"
#include "level/LevelConfigManager.h"
#include "level/MechanicRegistry.h"
#include "level/MintMachine.h"
#include "level/MoneyObject.h"
#include "level/ObjectPooler.h"
#include "level/StateUI.h"
#include "level/TutorialController.h"
#include "ui/popup/PopupController.h"
#include "userdata/UserDataManager.h"

namespace Game::Managers {

using LogSystem::LogManager;
using System::LevelStates;

namespace {
constexpr float kLevelStartDelay = 0.1f;
constexpr float kMoneyCatchDelay = 2.0f;
}  // namespace

const System::MechanicMap& LevelManager::MechanicDictionary() {
    return System::MechanicDictionary();
}

// A missing collaborator does not stop the install. It leaves a null that later uses test for, so
// the feature behind it drops out and the rest of the flow goes on.
void LevelManager::OnInstaller(engine::Container& c) {
    _gameEvents = c.TryResolve<GameEvents>();
    _registry = c.TryResolve<MechanicRegistry>();
    _baleCreateController = c.TryResolve<Game::Controllers::BaleCreateController>();
    _cameraController = c.TryResolve<Game::Controllers::CameraController>();
    _popupController = c.TryResolve<PopupSystem::PopupController>();
    _hud = c.TryResolve<Game::Views::GameHud>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _tutorialController = c.TryResolve<Game::Controllers::TutorialController>();
    _gameManager = c.TryResolve<GameManager>();
    _levelConfigManager = c.TryResolve<Game::Config::LevelConfigManager>();
    if (!_registry)
        LogManager::LogError(this, "No machine registry is bound; no machine state can be entered");

    // Start appends to the machine and UI lists, so a repeated install has to empty them or
    // entries would appear twice.
    _allSliceObject.clear();
    _allMoneyObject.clear();
    _allMintMachine.clear();
    _allStateUis.clear();
    CurrentLevelMechanicDatas.clear();

    if (!_levelConfigManager) {
        LogManager::LogError(this, "No level configuration is bound; levels cannot be built");
    } else if (auto* config = c.TryResolve<Helpers::Config::GameConfigManager>()) {
        // Has to happen before Start, which asks for the first level record at once. Unlock levels
        // are worked out here from the level plans, so those must be loaded by now.
        _levelConfigManager->Initialize(config->GetConfig(), MechanicDictionary());
    } else {
        LogManager::LogError(this, "No configuration is bound; level generation keeps its last state");
    }
    if (!_userDataManager || !_userDataManager->Progress)
        LogManager::LogError(this, "No player record is loaded; levels start from the first");
    // Tells Start that the installer ran, not that it found everything.
    _installed = true;
}

// Each reference may be null. The dimmer gets its colour when a background is applied, first in
// Start, so it should be set before then to receive that colour.
void LevelManager::SetSceneReferences(engine::ui::Image* dimmer, engine::Transform* generalLight,
                                      engine::Transform* cameraLight) {
    _dimmer = dimmer;
    _generalLight = generalLight;
    _cameraLight = cameraLight;
}

void LevelManager::Start() {
    if (!_installed) {
        LogManager::LogError(this, "Started without its installer; the level does not run");
        return;
    }
    _audioManager = engine::FindObjectOfType<Game::Audio::AudioManager>();
    if (auto* audio = _audioManager.Get()) audio->InitAudioManager();

    for (auto* m : engine::FindObjectsOfType<Game::GameObjects::MintMachine>(true))
        _allMintMachine.emplace_back(m);
    for (auto* s : engine::FindObjectsOfType<Game::GameObjects::StateUI>(true)) _allStateUis.emplace_back(s);

    _objectPooler = Game::Managers::ObjectPooler::Instance;
    if (!_objectPooler) LogManager::LogError(this, "The scene has no object pool; bales stay empty");

    _backgroundColorList = {
        {219 / 255.0f, 218 / 255.0f, 218 / 255.0f, 1.0f}, {171 / 255.0f, 239 / 255.0f, 181 / 255.0f, 1.0f},
        {254 / 255.0f, 231 / 255.0f, 139 / 255.0f, 1.0f}, {0.68f, 0.67f, 0.99f, 1.0f},
        {193 / 255.0f, 240 / 255.0f, 253 / 255.0f, 1.0f},
    };
    // The bound is the length of the list above and is excluded, giving 0 to 4. Change it together
    // with the list.
    _currentBackgroundIndex = engine::Random::Range(0, 5);
    _currentBackgroundColor = _backgroundColorList[static_cast<size_t>(_currentBackgroundIndex)];
    ApplyBackgroundColor();

    // Comes last because it raises a state event, and entering a state uses the machine list, the
    // UI list and the pool gathered above.
    StartNextMechanic();
}

// Without a player record the count is 0, so play starts from the first level.
int LevelManager::CompletedLevel() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

void LevelManager::Save() {
    if (_userDataManager && _userDataManager->Progress) _userDataManager->SaveUserData();
}

// Saves progress, then replaces the level record. With a level configuration bound, each call
// builds a new record and draws colours again, so a pointer kept from before does not follow the
// change. The game manager is called last, when the new record is in place.
void LevelManager::SetLevelData() {
    int completed = CompletedLevel();
    Save();
    if (_levelConfigManager) {
        CurrentLevelData = _levelConfigManager->GetLevelDataFor(completed);
    } else if (!CurrentLevelData) {
        // Without generation the level still needs a record for its number and machines.
        CurrentLevelData = std::make_shared<System::LevelData>();
        CurrentLevelData->Level = completed + 1;
    }
    if (_gameManager) _gameManager->DefineMechanicForShowInterstitial();
}

void LevelManager::StartNextMechanic() {
    // Must come first: it guarantees a non-null CurrentLevelData for the next line.
    SetLevelData();
    const int level = CurrentLevelData->Level;

    const System::LevelDatas* plan = Game::Config::GameRules::FindLevelDatas(level);
    if (!plan) {
        // No plan for this level: draw three distinct codes and keep them for the process.
        System::LevelDatas drawn;
        drawn.Level = Helpers::UserData::UserProgress::LevelToPlay(CompletedLevel());
        const int bound = static_cast<int>(MechanicDictionary().Count());
        // Draws codes from 1 to Count - 1, so code 0 is left out and a dictionary of 10 offers 1
        // to 9. The dictionary needs at least four entries, or three distinct codes cannot be
        // reached and the loop does not end.
        while (drawn.Mechanics.size() < 3) {
            int code = engine::Random::Range(1, bound);
            if (std::find(drawn.Mechanics.begin(), drawn.Mechanics.end(), code) == drawn.Mechanics.end())
                drawn.Mechanics.push_back(code);
        }
        // The plan is stored first and the pointer taken from the stored element, since the local
        // one is moved from and goes out of scope.
        Game::Config::GameRules::LevelDatas.push_back(std::move(drawn));
        plan = &Game::Config::GameRules::LevelDatas.back();
    }
    // A copy, so plans added later do not disturb the running level.
    CurrentLevelMechanicDatas = plan->Mechanics;
    if (_hud) _hud->CreateMechanicsProgressArea();

    const System::MechanicStateTuple* next = nullptr;
    // The index is zero-based. With the plan {1, 4, 2}, index 2 finds code 2 and index 3 is past
    // the end, which finishes the level. A code the dictionary does not know finishes it the same
    // way.
    if (OnMechanicsInLevel >= 0 && OnMechanicsInLevel < static_cast<int>(CurrentLevelMechanicDatas.size()))
        next = MechanicDictionary().Find(CurrentLevelMechanicDatas[static_cast<size_t>(OnMechanicsInLevel)]);
    if (!next) {
        if (_hud) _hud->CleanMechanicsProgressArea();
        // Reset before the event is raised, so handlers already see the index with which the next
        // level begins.
        OnMechanicsInLevel = 0;
        LevelState = LevelStates::OnNewMachineProgressState;
        RaiseStateEvent(LevelState);
        return;
    }

    LevelState = next->State;
    if (_hud) _hud->UpdateMechanicsProgress();
    RaiseStateEvent(LevelState);

    // Tested after the event, whose handlers can move the index on. A value of 1 means that the
    // first machine was just entered, and the menu goes over it. MenuState replaces LevelState, so
    // the UI has to be refreshed after it.
    if (OnMechanicsInLevel == 1) {
        MenuState();
        UpdateStateUIActivity();
    }
}

// Maps a state to its event on the hub and leaves LevelState alone; the caller sets that
// beforehand. A state without a case, such as OnMenuState, raises nothing, so a new state needs
// its own case here.
void LevelManager::RaiseStateEvent(LevelStates state) {
    if (!_gameEvents) {
        LogManager::LogError(
            this, "No event hub is bound; the state " + System::LevelStatesName(state) + " is not entered");
        return;
    }
    using Helpers::Utils::SafeInvoke;
    GameEvents& e = *_gameEvents;
    switch (state) {
        case LevelStates::OnColorMachineState:
            SafeInvoke(e.OnColorMachineState);
            break;
        case LevelStates::OnPrintMachineState:
            SafeInvoke(e.OnPrintMachineState);
            break;
        case LevelStates::OnCutterMachineState:
            SafeInvoke(e.OnCutterMachineState);
            break;
        case LevelStates::OnFiligranMachineState:
            SafeInvoke(e.OnFiligranMachineState);
            break;
        case LevelStates::OnMoneySeparationState:
            SafeInvoke(e.OnMoneySeparationState);
            break;
        case LevelStates::OnMoneyCounterMachineSate:
            SafeInvoke(e.OnMoneyCounterMachineSate);
            break;
        case LevelStates::OnNewMachineProgressState:
            SafeInvoke(e.OnNewMachineProgressState);
            break;
        case LevelStates::OnSortMachineState:
            SafeInvoke(e.OnSortMachineState);
            break;
        case LevelStates::OnAtmMachineState:
            SafeInvoke(e.OnAtmMachineState);
            break;
        case LevelStates::OnSortAtmMachineState:
            SafeInvoke(e.OnSortAtmMachineState);
            break;
        case LevelStates::OnMoneyCatchState:
            SafeInvoke(e.OnMoneyCatchState);
            break;
        case LevelStates::OnGiftState:
            SafeInvoke(e.OnGiftState);
            break;
        default:
            break;
    }
}

void LevelManager::MenuState() {
    // The background changes at 0, 4, 8 and so on completed levels, which includes a player who
    // has finished none.
    if (CompletedLevel() % 4 == 0) ChangeBackgroundColor();
    LevelState = LevelStates::OnMenuState;
    if (_hud) _hud->OnMenuState();
    if (_cameraController) _cameraController->SetMenuCamera();
}

void LevelManager::ChangeBackgroundColor() {
    // With fewer than two colours the loop below could not find a different one and would not end.
    if (_backgroundColorList.size() < 2) return;
    int drawn = _currentBackgroundIndex;
    while (drawn == _currentBackgroundIndex)
        drawn = engine::Random::Range(0, static_cast<int>(_backgroundColorList.size()));
    _currentBackgroundIndex = drawn;
    _currentBackgroundColor = _backgroundColorList[static_cast<size_t>(drawn)];
    ApplyBackgroundColor();
}

void LevelManager::ApplyBackgroundColor() {
    // Without a main camera the dimmer is still tinted. The colour stays stored, but it reaches a
    // camera just when this method runs again.
    if (engine::Camera* cam = engine::Camera::main()) {
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = _currentBackgroundColor;
    }
    if (_dimmer) _dimmer->color = _currentBackgroundColor;
}

// Hides the menu at once and leaves the rest to a short timer: the state of the first machine,
// then the camera and UI that depend on it, and last the tutorial.
void LevelManager::LevelStart() {
    // The tap's frame builds no line for a log that drops it.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("Level sTate : " + System::LevelStatesName(LevelState));
    for (auto& ui : _allStateUis)
        if (ui && ui->UIState == LevelStates::OnMenuState) ui->gameObject().SetActive(false);
    // The timer service outlives the scene; the callback checks the manager is still there.
    engine::Ref<LevelManager> self = this;
    Helpers::Utils::TavoCoroutine::Instance().Timer(kLevelStartDelay, [self] {
        LevelManager* lm = self.Get();
        if (!lm || lm->CurrentLevelMechanicDatas.empty()) return;
        // Takes the plan's first code rather than OnMechanicsInLevel, because the index has
        // already moved on by the time the menu shows. LevelState still holds the menu state until
        // this point.
        if (const auto* first = MechanicDictionary().Find(lm->CurrentLevelMechanicDatas[0]))
            lm->LevelState = first->State;
        lm->UpdateCamera();
        lm->UpdateStateUIActivity();
        if (lm->_gameManager) lm->_gameManager->StartTutorial();
    });
}

// The flag is a field of the player record, so setting it changes what Save writes. True comes
// back just on the change from false to true; a repeated call neither saves nor reports anything.
bool LevelManager::MarkTutorialDone(bool& flag) {
    if (flag) return false;
    flag = true;
    Save();
    return true;
}

// The pointer is borrowed from the data manager, which keeps ownership, and is null when no record
// is loaded.
Helpers::UserData::UserProgress* LevelManager::Progress() const {
    return _userDataManager ? _userDataManager->Progress.get() : nullptr;
}

// Taking a pointer to member lets the tutorial methods below share one null check and one save.
// Without a record, nothing is marked.
void LevelManager::MarkProgressFlag(bool Helpers::UserData::UserProgress::*flag) {
    if (Helpers::UserData::UserProgress* p = Progress()) MarkTutorialDone(p->*flag);
}

void LevelManager::MenuStateDone() {
    MarkProgressFlag(&Helpers::UserData::UserProgress::IsMenuTutorialDone);
}
void LevelManager::ColorStateDone() {
    MarkProgressFlag(&Helpers::UserData::UserProgress::IsColorTutorialDone);
}
void LevelManager::PrintStateDone() {
    MarkProgressFlag(&Helpers::UserData::UserProgress::IsPrintTutorialDone);
}
void LevelManager::CutStateDone() {
    MarkProgressFlag(&Helpers::UserData::UserProgress::IsCutTutorialDone);
}
void LevelManager::FligranStateDone() {
    MarkProgressFlag(&Helpers::UserData::UserProgress::IsFligranTutorialDone);
}
void LevelManager::CounterStateDone() {
    Helpers::UserData::UserProgress* p = Progress();
    // The hand is hidden just the first time, when the flag changes; without a record it is left
    // alone.
    if (p && MarkTutorialDone(p->IsCounterTutorialDone)) DisableTutorialHand();
}
void LevelManager::SeparateStateDone() {
    // Unlike the counter step, this hides the hand on each call, whether or not the flag was
    // already set or a record exists.
    DisableTutorialHand();
    MarkProgressFlag(&Helpers::UserData::UserProgress::IsSeparateTutorialDone);
}

Game::Audio::AudioManager* LevelManager::AudioManager() const {
    return _audioManager.Get();
}
Game::Managers::ObjectPooler* LevelManager::ObjectPooler() const {
    return _objectPooler.Get();
}
Game::Views::GameHud* LevelManager::Hud() const {
    return _hud.Get();
}
Game::Controllers::TutorialController* LevelManager::Tutorial() const {
    return _tutorialController.Get();
}
Game::Controllers::CameraController* LevelManager::Camera() const {
    return _cameraController.Get();
}

const MechanicRegistry& LevelManager::Registry() const {
    // A shared empty registry stands in when none is bound, so callers can use Find and ForEach
    // without testing for null.
    static const MechanicRegistry empty;
    return _registry ? *_registry : empty;
}

int LevelManager::MoneyCountOnSlice() const {
    return CurrentLevelData ? CurrentLevelData->MoneyCountOnSlice : 0;
}

void LevelManager::UpdateCamera() {
    if (_cameraController) _cameraController->UpdateCameraPositon();
}

// Enters a machine state in a fixed order: new level record, LevelState, clearing, then the
// machine itself. EnterMachine picks models and UI by LevelState, so that must already equal the
// state passed on.
void LevelManager::StartMechanicState(LevelStates state) {
    SetLevelData();
    LevelState = state;
    const Game::Controllers::MechanicController* machine = Registry().Find(state);
    // A machine that returns false from ClearsSceneOnEnter takes over the notes and slices left by
    // the one before it. With no machine registered, the scene is cleared as well and EnterMachine
    // logs the gap.
    if (!machine || machine->ClearsSceneOnEnter()) ClearScene();
    EnterMachine(state);
}

void LevelManager::EnterMachine(LevelStates state) {
    // Model and UI are switched before EnterState, so the machine sets itself up with its objects
    // already shown.
    UpdateMintMachineActivity();
    UpdateStateUIActivity();
    if (Game::Controllers::MechanicController* machine = Registry().Find(state)) {
        machine->EnterState(*this);
    } else {
        LogManager::LogError(this,
                             "No machine for " + System::LevelStatesName(state) + " in the scene; skipped");
    }
    // A machine that ended its state at once has moved the flow on; the camera follows that state.
    UpdateCamera();
}

void LevelManager::StartNewMachineProgressState() {
    if (_hud) _hud->OnSuccessState();
    SetLevelData();
    LevelState = LevelStates::OnNewMachineProgressState;
    // Clears while the machine models have not yet been switched off, so their OnClearScene hooks
    // run before DisableAllMintMachine hides them.
    ClearScene();
    DisableAllMintMachine();
    UpdateStateUIActivity();
    if (_popupController)
        _popupController->ShowPopup(PopupSystem::PopupType::Success, true, nullptr, {}, false);
    else
        LogManager::LogError(this, "No popup controller in the scene; the success popup is skipped");
}

// Switches the state and UI at once but enters the machine after the delay. The HUD is told true
// for the wait and false when the round begins. The scene is not cleared on this path.
void LevelManager::StartMoneyCatchState() {
    SetLevelData();
    LevelState = LevelStates::OnMoneyCatchState;
    UpdateStateUIActivity();
    if (_hud) _hud->OnMoneyCatchState(true);
    engine::Ref<LevelManager> self = this;
    Helpers::Utils::TavoCoroutine::Instance().Timer(kMoneyCatchDelay, [self] {
        LevelManager* lm = self.Get();
        if (!lm) return;
        // The round and its hint start once the camera has settled on the arena.
        if (lm->_hud) lm->_hud->OnMoneyCatchState(false);
        lm->EnterMachine(LevelStates::OnMoneyCatchState);
    });
}

void LevelManager::CreateBaleAndMoneys(int moneyCount, int sliceCount, const glm::vec3& point,
                                       int badMoneyPercentage) {
    // Emptying the lists just forgets the objects; handing them back is the work of ClearScene,
    // which uses these lists and so has to run before a new bale is built. A failed build leaves
    // the lists empty.
    _allMoneyObject.clear();
    _allSliceObject.clear();
    _baleObject.Reset();
    if (!_baleCreateController) {
        LogManager::LogError(this, "No bale builder is bound; the machine gets no bale");
        return;
    }
    engine::GameObject* root =
        _baleCreateController->CreateBale(moneyCount, sliceCount, point, badMoneyPercentage);
    if (!root) return;
    _baleObject = &root->transform();
    // The bale has two levels: the root's children are slices and their children are notes. Two
    // slices of three notes each give 2 and 6 entries.
    for (engine::Transform* slice : root->transform().children()) {
        _allSliceObject.push_back(&slice->gameObject());
        for (engine::Transform* piece : slice->children()) _allMoneyObject.push_back(&piece->gameObject());
    }
    // The spacing is the height difference of the first two slices: heights of 1.0 and 1.25 give
    // 0.25. With a single slice the previous value remains.
    if (_allSliceObject.size() >= 2)
        _deltaSlicePos = std::abs(_allSliceObject[0]->transform().position().y -
                                  _allSliceObject[1]->transform().position().y);
}

void LevelManager::CreateSmallBale(int moneyCount, const glm::vec3& point, int badMoneyPercentage,
                                   const glm::vec3& rotation) {
    _allMoneyObject.clear();
    _baleObject.Reset();
    if (!_baleCreateController) {
        LogManager::LogError(this, "No bale builder is bound; the machine gets no bale");
        return;
    }
    engine::GameObject* root =
        _baleCreateController->CreateSmallBale(moneyCount, point, badMoneyPercentage, rotation);
    if (!root) return;
    _baleObject = &root->transform();
    // A small bale has no slice level, so its notes are direct children of the root.
    for (engine::Transform* note : root->transform().children())
        _allMoneyObject.push_back(&note->gameObject());
    // Here the spacing is that between two notes, measured in local coordinates, which do not
    // change when the root is rotated.
    if (_allMoneyObject.size() >= 2)
        _deltaSlicePos = std::abs(_allMoneyObject[0]->transform().localPosition().y -
                                  _allMoneyObject[1]->transform().localPosition().y);
}

// Shows the first model whose state matches LevelState and hides those of other states. If none
// matches, no model is switched, so the one already on stays visible.
void LevelManager::UpdateMintMachineActivity() {
    Game::GameObjects::MintMachine* shown = nullptr;
    for (auto& m : _allMintMachine)
        if (m && m->MachineState == LevelState) {
            shown = m.Get();
            break;
        }
    // The print machine stands inside the colour machine's model when it has none of its own.
    LevelStates modelState = LevelState;
    // In the print state, modelState becomes the colour state, and the loop that hides the others
    // compares against it. Comparing with LevelState there would hide the shared model.
    if (!shown && LevelState == LevelStates::OnPrintMachineState) {
        modelState = LevelStates::OnColorMachineState;
        for (auto& m : _allMintMachine)
            if (m && m->MachineState == modelState) {
                shown = m.Get();
                break;
            }
    }
    if (shown) {
        for (auto& m : _allMintMachine)
            if (m && m->MachineState != modelState) m->gameObject().SetActive(false);
        shown->gameObject().SetActive(true);
    } else {
        LogManager::Log(this,
                        "There is no available " + System::LevelStatesName(LevelState) + " machine on scene");
    }

    // Both lights are switched on first, so a state that follows the ATM or sort machine gets them
    // back. The ATM state then turns both off and the sort state just the general one.
    if (_generalLight) _generalLight->gameObject().SetActive(true);
    if (_cameraLight) _cameraLight->gameObject().SetActive(true);
    if (LevelState == LevelStates::OnAtmMachineState) {
        if (_generalLight) _generalLight->gameObject().SetActive(false);
        if (_cameraLight) _cameraLight->gameObject().SetActive(false);
    } else if (LevelState == LevelStates::OnSortMachineState) {
        if (_generalLight) _generalLight->gameObject().SetActive(false);
    }
}

void LevelManager::UpdateStateUIActivity() {
    // All are hidden before the match is shown, so a state without its own UI leaves none visible.
    for (auto& ui : _allStateUis)
        if (ui) ui->gameObject().SetActive(false);
    for (auto& ui : _allStateUis)
        if (ui && ui->UIState == LevelState) {
            ui->gameObject().SetActive(true);
            break;
        }
}

void LevelManager::DisableAllMintMachine() {
    for (auto& m : _allMintMachine)
        if (m) m->gameObject().SetActive(false);
}

void LevelManager::ClearScene() {
    // Machines undo their own additions first, while the objects are still theirs.
    Registry().ForEach([](Game::Controllers::MechanicController& machine) { machine.OnClearScene(); });
    // Start fills the member; the static instance is tried when that is empty. Without any pool,
    // objects are merely deactivated.
    Game::Managers::ObjectPooler* pool =
        _objectPooler ? _objectPooler.Get() : Game::Managers::ObjectPooler::Instance.Get();
    auto giveBack = [pool](engine::GameObject* obj) {
        if (pool)
            pool->DestroyObjectInScene(obj);
        else
            obj->SetActive(false);
    };
    for (engine::GameObject* obj : _allMoneyObject) {
        if (!obj) continue;
        // A tween left running would go on moving an object that has already been handed back.
        engine::tween::Kill(&obj->transform());
        giveBack(obj);
        if (auto* money = obj->GetComponent<Game::GameObjects::MoneyObject>()) money->Reset();
        // Kinematic bodies are not moved by forces, so a returned note does not fall or drift.
        // Notes without this component are skipped.
        if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    }
    // Objects are returned from the inside out: notes, then the slices that held them, then the
    // bale root.
    for (engine::GameObject* slice : _allSliceObject) {
        if (!slice) continue;
        engine::tween::Kill(&slice->transform());
        giveBack(slice);
    }
    if (engine::Transform* bale = _baleObject.Get()) giveBack(&bale->gameObject());
}

void LevelManager::EnableColorTubesCanvas() {
    // Passes the arrival of the camera to the colour machine's controller, and does nothing when
    // none is registered.
    if (Game::Controllers::MechanicController* color = Registry().Find(LevelStates::OnColorMachineState))
        color->OnCameraArrived();
}

void LevelManager::DisableTutorialHand() {
    if (_tutorialController) _tutorialController->DisableTutorialHand();
}

}  // namespace Game::Managers

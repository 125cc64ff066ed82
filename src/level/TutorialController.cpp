#include "level/TutorialController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "level/LevelManager.h"

namespace Game::Controllers {

using System::LevelStates;

void TutorialController::OnInstaller(engine::Container& container) {
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    _tutorialDelay = 4.5f;
    _tutorialTimer = 4.5f;
    _isTutorialCanBegin = false;
}

void TutorialController::OnTouchEnded() {
    _isTutorialCanBegin = true;
    _tutorialTimer = _tutorialDelay;
}

void TutorialController::EnableTutorialBegin() {
    _isTutorialCanBegin = true;
}

void TutorialController::DisableTutorialHand() {
    _isTutorialCanBegin = false;
    _handShown = false;
    if (_tutorialHand) _tutorialHand->SetActive(false);
}

void TutorialController::Update() {
    _tutorialTimer -= engine::Time::deltaTime();
    if (_tutorialTimer > 0.0f || !_isTutorialCanBegin) return;
    _isTutorialCanBegin = false;
    engine::Log::Info("Tutorial short");
    ShowIdleHint();
}

void TutorialController::ShowIdleHint() {
    if (!_levelManager) return;
    switch (_levelManager->LevelState) {
        case LevelStates::OnColorMachineState:
            ColorStateTutorial();
            break;
        case LevelStates::OnPrintMachineState:
            PrintStateTutorial();
            break;
        case LevelStates::OnCutterMachineState:
            CutStateTutorial();
            break;
        case LevelStates::OnFiligranMachineState:
            FligranStateTutorial();
            break;
        case LevelStates::OnMoneySeparationState:
            SeparateStateTutorial();
            break;
        case LevelStates::OnMoneyCounterMachineSate:
            CounterStateTutorial();
            break;
        case LevelStates::OnSortMachineState:
            SortStateTutorial();
            break;
        case LevelStates::OnAtmMachineState:
            AtmStateTutorial();
            break;
        case LevelStates::OnSortAtmMachineState:
            SortAtmStateTutorial();
            break;
        case LevelStates::OnMoneyCatchState:
            BonusStateTutorial();
            break;
        default:
            break;
    }
}

void TutorialController::ShowHint(const char* hint) {
    _lastHint = hint;
    ++_hintCount;
    _handShown = true;
    if (_tutorialHand) _tutorialHand->SetActive(true);
}

}  // namespace Game::Controllers

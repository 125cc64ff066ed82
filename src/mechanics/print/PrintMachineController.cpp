/*
 * Feeds the slices of a bale one at a time while the player holds or moves a finger, and stacks
 * them at the end point. Entering the state first creates the bale and its slices, then
 * InitPrintMachine works out where they travel. Touch events drive the feed, and _isProcessDone
 * lets the next slice start only when the previous one has reached the target point. Once the last
 * slice has been started, and EndOnTouch allows it, a delayed StateDone stops the ambience and
 * starts the next mechanic.
 */
#include "mechanics/print/PrintMachineController.h"

#include "core/LogManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/GameHud.h"
#include "level/LevelManager.h"
#include "level/LevelObjectController.h"
#include "level/TutorialController.h"
#include "sdk/Haptics.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using LogSystem::LogManager;

namespace {
/// Width of one note: the template's mesh size along x times its own x scale.
float MeasureNoteWidth(const engine::Prefab& prefab) {
    if (!prefab) return 0.0f;
    // The mesh can only be reached on an instance, so a temporary one is made and destroyed at
    // once, before it can be left in the scene. A template without a mesh gives width 0.
    engine::GameObject* probe = engine::Instantiate(prefab, nullptr);
    float width = 0.0f;
    if (auto* filter = probe->GetComponent<engine::MeshFilter>(); filter && filter->mesh())
        width = filter->mesh()->bounds().size().x * probe->transform().localScale().x;
    engine::DestroyImmediate(probe);
    return width;
}
}  // namespace

void PrintMachineController::SetScenePoints(engine::Transform* startPos, engine::Transform* targetPos,
                                            engine::Transform* endPos) {
    _startPos = startPos;
    _targetPos = targetPos;
    _endPos = endPos;
}

void PrintMachineController::OnInstaller(engine::Container& c) {
    _levelObjectController = c.TryResolve<LevelObjectController>();
    _gameView = c.TryResolve<Game::Views::GameHud>();
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _tutorialController = c.TryResolve<TutorialController>();
    if (!_startPos || !_targetPos || !_endPos)
        LogManager::LogError(this, "A print point is missing; slices move from the machine's own position");
}

glm::vec3 PrintMachineController::GetCreateBalePoint() const {
    return _startPos ? _startPos->position() : transform().position();
}

void PrintMachineController::InitPrintMachine(engine::Transform* baleObject,
                                              const std::vector<engine::GameObject*>& allSliceObjectList,
                                              float deltaYPos, int moneyCountOnSlice) {
    // Measured here and not at injection: the note template belongs to the level's content.
    _scaleXMoney = _levelObjectController ? MeasureNoteWidth(_levelObjectController->GetMoneyObject()) : 0.0f;
    const glm::vec3 origin = transform().position();
    const glm::vec3 target = _targetPos ? _targetPos->position() : origin;
    const glm::vec3 end = _endPos ? _endPos->position() : origin;
    _targetPosX = target.x;
    _endPosX = end.x;

    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::PrintAmbience, true, 0.0f, 1.0f);

    _baleObject = baleObject;
    _allSliceObjectList.clear();
    for (engine::GameObject* slice : allSliceObjectList) _allSliceObjectList.emplace_back(slice);
    if (_gameView) _gameView->SetPrintCounterText(SliceCount());
    if (_gameView) _gameView->OnPrintState();

    _deltaSlicePos = deltaYPos;
    _tabCount = 0;
    // Starts true so that the first touch can feed; OnTouchStationary ignores touches while it is
    // false.
    _isProcessDone = true;
    _isStateDone = false;
    if (baleObject) baleObject->SetLocalRotation({1.0f, 0.0f, 0.0f, 0.0f});

    // Shifts both points along x by the length of a slice. Notes 0.5 wide with 4 on a slice give
    // 2, so an end point at x 10 becomes 12. If the width could not be measured the shift is 0 and
    // the points are used as placed.
    const float sliceLength = _scaleXMoney * static_cast<float>(moneyCountOnSlice);
    _currentEndPos = {_endPosX + sliceLength, end.y, end.z};
    _currentTargetPos = {_targetPosX + sliceLength, target.y, target.z};
}

// Each slice lands one step above the one before: with a step of 0.1, slice 3 lies 0.3 above slice
// 0.
glm::vec3 PrintMachineController::LandingPoint(int k) const {
    return {_currentEndPos.x, _currentEndPos.y + _deltaSlicePos * static_cast<float>(k), _currentEndPos.z};
}

void PrintMachineController::PlayAudio(int which) {
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(which == 0 ? AudioType::PrintMoney2 : AudioType::PrintMoney3, false, 0.0f, 1.0f);
}

void PrintMachineController::EnterState(Game::Managers::LevelManager& lm) {
    if (!lm.CurrentLevelData) return;
    // Must run before InitPrintMachine, whose arguments read the bale and the slice list from the
    // level manager. Without level data the method has already returned and nothing is set up.
    lm.CreateBaleAndMoneys(lm.MoneyCountOnSlice(), lm.CurrentLevelData->SliceCount, GetCreateBalePoint(),
                           lm.BadMoneyPercentage());
    InitPrintMachine(lm.BaleObject(), lm.AllSliceObject(), lm.DeltaSlicePos(), lm.MoneyCountOnSlice());
}

void PrintMachineController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch&) {
    using Game::Managers::TouchEventKind;
    // Both kinds repeat while the finger stays down, so holding keeps feeding slice after slice;
    // the Begin event alone feeds nothing.
    if (kind == TouchEventKind::Moved || kind == TouchEventKind::Stationary) OnTouchStationary();
}

void PrintMachineController::OnTouchStationary() {
    if (_isStateDone || !_isProcessDone) return;
    const int count = SliceCount();
    if (_tabCount < count) {
        PlayAudio(engine::Random::Range(0, 2));
        _isProcessDone = false;
        // The index is kept because _tabCount goes up below. With 10 slices the first touch feeds
        // slice 0 and the counter shows 10 - 0 - 1 = 9.
        const int i = _tabCount;
        engine::GameObject* slice = _allSliceObjectList[static_cast<size_t>(i)].Get();
        if (_gameView) _gameView->SetPrintCounterText(count - i - 1);
        if (slice) {
            engine::Transform& t = slice->transform();
            t.SetPosition(GetCreateBalePoint());
            engine::Ref<PrintMachineController> self = this;
            engine::Ref<engine::Transform> sliceRef = &t;
            const glm::vec3 landing = LandingPoint(i);
            engine::tween::Move(t, _currentTargetPos, kFeedSeconds).OnComplete([self, sliceRef, landing] {
                // Raised when the slice reaches the target point and not when it lands, so the
                // next slice can set off while this one is still dropping.
                if (self) self->_isProcessDone = true;
                engine::Transform* st = sliceRef.Get();
                if (!st) return;
                // Through the haptics service like every other buzz, so the player's vibration
                // switch silences it too.
                engine::tween::Move(*st, landing, kDropSeconds).OnUpdate([] {
                    Game::Managers::HapticManager::Pulse(sdk::HapticType::LightImpact);
                });
                // Runs alongside the drop and turns the slice to the identity rotation, written
                // with w first.
                engine::tween::RotateQuaternion(*st, {1.0f, 0.0f, 0.0f, 0.0f}, kTurnSeconds);
            });
        } else {
            // A slice the pool took back: count it as fed so the bale can still finish.
            _isProcessDone = true;
        }
        _tabCount += 1;
    }
    // Tested in the same call that starts the last slice, so the delay runs alongside that slice's
    // feed and drop. An empty bale ends on the first touch.
    if (_tabCount >= count && EndOnTouch) {
        // Set now and not in StateDone, so touches during the delay cannot schedule a second
        // hand-over.
        _isStateDone = true;
        engine::Ref<PrintMachineController> self = this;
        engine::tween::DelayedCall(
            kStateDoneDelay,
            [self] {
                if (self) self->StateDone();
            },
            this);
    }
}

void PrintMachineController::StateDone() {
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Stop(AudioType::PrintAmbience, 0.0f);
    if (_tutorialController) _tutorialController->DisableTutorialHand();
    if (_levelManager) {
        // The level manager closes the print state before the next mechanic starts, and starting
        // it is the last step.
        _levelManager->PrintStateDone();
        _levelManager->StartNextMechanic();
    }
}

}  // namespace Game::Controllers

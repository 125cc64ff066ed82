/*
 * Runs one ATM attempt as a chain of callbacks. Entering the state creates the notes and resets
 * the machine; the card's callbacks then start the reading bar and open the amount entry, and the
 * screen's success event opens the lid. From there CountStep moves the notes one at a time onto
 * the stack, Flush scatters them, and StateDone hands control back to the level manager. Touches
 * go only to the card. Callbacks hold a Ref to this controller and test it before use, because a
 * tween or event can outlive the object.
 */
#include "vault/AtmController.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/LogManager.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/CameraController.h"
#include "level/LevelManager.h"
#include "level/MoneyObject.h"
#include "userdata/UserDataManager.h"
#include "vault/AtmRules.h"
#include "vault/AtmScreenController.h"
#include "vault/CreditCardController.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::Managers::HapticManager;
using LogSystem::LogManager;

namespace {
/// A rotation drawn uniformly over all orientations.
glm::quat RandomRotation() {
    constexpr float kTau = 6.28318530718f;
    const float u1 = engine::Random::value(), u2 = engine::Random::value(), u3 = engine::Random::value();
    // The squares of a and b sum to 1, so the quaternion already has unit length and normalize
    // only removes rounding error. With u1 = 0.25, a is about 0.866 and b is 0.5.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(kTau * u3), a * std::sin(kTau * u2), a * std::cos(kTau * u2),
                                    b * std::sin(kTau * u3)));
}
}  // namespace

void AtmController::SetSceneReferences(const SceneReferences& refs) {
    _atmKapak = refs.AtmKapak;
    _baleCreatePoint = refs.BaleCreatePoint;
    _baleEndPoint = refs.BaleEndPoint;
    _baleFlushEndPoint = refs.BaleFlushEndPoint;
    _baleCollider = refs.BaleCollider;
    _creditCardController = refs.CreditCard;
    _atmScreenController = refs.Screen;
}

// Needs SetSceneReferences to have run, since it reads the card and screen from there. Each one is
// bound before its own installer runs, so it can already be resolved by then.
void AtmController::OnInstaller(engine::Container& c) {
    if (auto* card = _creditCardController.Get()) {
        c.BindInstance<ControllerHelper::CreditCardController>(card);
        card->OnInstaller(c);
    }
    if (auto* screen = _atmScreenController.Get()) {
        c.BindInstance<ControllerHelper::AtmScreenController>(screen);
        screen->OnInstaller(c);
    }
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _cameraController = c.TryResolve<CameraController>();
    if (!_creditCardController || !_atmScreenController)
        LogManager::LogError(this, "The ATM's card or screen is missing; the machine cannot be played");
}

glm::vec3 AtmController::GetBaleCreatePoint() const {
    return _baleCreatePoint ? _baleCreatePoint->position() : transform().position();
}

// The bale has to be created before InitAtmMachine, which copies the level manager's note list.
// The screen's counts are cleared here and not in InitAtmMachine, so calling that method alone
// keeps them.
void AtmController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    levelManager.CreateSmallBale(kNoteCount, GetBaleCreatePoint(), 0, {0.0f, -90.0f, 0.0f});
    if (auto* screen = _atmScreenController.Get()) screen->ResetCounts();
    InitAtmMachine(levelManager.AllMoneyObject(), levelManager.DeltaSlicePos());
    // The skip is only noted here. Update performs it once the level manager reports this state as
    // the current one, so StartNextMechanic is not called from inside EnterState.
    _skipPending = !_creditCardController || !_atmScreenController;
}

void AtmController::Update() {
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (!_skipPending || !level || level->LevelState != State()) return;
    // Cleared first so the error is logged once and the state is ended once.
    _skipPending = false;
    LogManager::LogError(this, "The ATM has no card or screen in the scene; skipping its state");
    StateDone();
}

void AtmController::InitAtmMachine(const std::vector<engine::GameObject*>& allMoneyObjectList,
                                   float deltaSlicePosY) {
    // Delayed calls are registered under this object, so this cancels a pending count, flush or
    // state end from an earlier attempt before the fields below are reset.
    engine::tween::Kill(this);
    AtmMachineStates = Game::Controllers::AtmMachineStates::CardState;
    _countedMoney = 0;
    _isMoving = false;
    // Starts out true in a new controller, which makes CountStep, Flush and StateDone do nothing
    // until this line has run.
    _isStateDone = false;
    _deltaSlicePosY = deltaSlicePosY;
    if (_baleCollider) _baleCollider->SetEnabled(false);
    if (_atmKapak) {
        // The lid's tween belongs to the lid's transform, so killing this object's tweens does not
        // reach it. Left running, it would keep turning the lid after it is put back to closed.
        engine::tween::Kill(_atmKapak.Get());
        _atmKapak->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
    if (auto* card = _creditCardController.Get()) {
        card->InitCreditCard();
        engine::Ref<AtmController> self = this;
        card->CreditCardStateDone = [self] {
            if (self) self->CreditCardStateDone();
        };
        card->CreditCardMoveStart = [self] {
            if (self) self->CreditCardMoveStart();
        };
    }
    if (auto* screen = _atmScreenController.Get()) {
        screen->InitBeforeScreen();
        engine::Ref<AtmController> self = this;
        screen->SuccesEvent = [self] {
            if (self) self->OpenLid();
        };
    }
    _moneyObjectList.clear();
    // The order is kept because CountStep takes notes from the back of this list.
    for (engine::GameObject* note : allMoneyObjectList) _moneyObjectList.emplace_back(note);
}

void AtmController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) {
    RouteDrag(*this, kind, touch);
}

void AtmController::TouchBegin(const glm::vec2& position) {
    if (auto* card = _creditCardController.Get()) card->TouchBegin(position);
}
void AtmController::TouchMoving(const glm::vec2& position) {
    if (auto* card = _creditCardController.Get()) card->TouchMoving(position);
}
void AtmController::TouchEnded(const glm::vec2& position) {
    if (auto* card = _creditCardController.Get()) card->TouchEnded(position);
}

void AtmController::CreditCardMoveStart() {
    if (auto* screen = _atmScreenController.Get()) screen->StartReading();
    HapticManager::MediumImpact(2.0f, false);
}

// Moving to ScreenState also changes TutorialStep from 0 to 1. Without user data the completed
// level counts as 0, which asks for 250.
void AtmController::CreditCardStateDone() {
    AtmMachineStates = Game::Controllers::AtmMachineStates::ScreenState;
    if (_cameraController) _cameraController->AtmOnScreenCamera();
    const int completed =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
    if (auto* screen = _atmScreenController.Get()) screen->InitAfterScreen(AtmRules::AmountFor(completed));
}

void AtmController::OpenLid() {
    if (_cameraController) _cameraController->AtmOffScreenCamera();
    engine::Ref<AtmController> self = this;
    // Without a lid there is no tween to wait for, so counting starts at once.
    if (!_atmKapak) {
        CountStep();
        return;
    }
    engine::tween::LocalRotate(*_atmKapak, {0.0f, 0.0f, -90.0f}, kLidSeconds).OnComplete([self] {
        if (self) self->CountStep();
    });
}

// Note 0 lands on the base point and each later one a slice higher: with a slice of 0.02, note 3
// lands 0.06 above the base.
glm::vec3 AtmController::StackPoint(int k) const {
    const glm::vec3 base = _baleEndPoint ? _baleEndPoint->position() : transform().position();
    return {base.x, base.y + _deltaSlicePosY * static_cast<float>(k), base.z};
}

// Handles one note per call and is called again by that note's completion, so the notes move
// strictly one after another. Twenty notes at 0.08 seconds each take about 1.6 seconds. An empty
// list goes straight to the flush delay.
void AtmController::CountStep() {
    if (_isStateDone) return;
    Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr;
    // Every note passes through here, so the test keeps the counting sound from being restarted at
    // each step.
    if (audio && !audio->IsPlaying(AudioType::MoneyCountingMachine))
        audio->Play(AudioType::MoneyCountingMachine);
    const int count = NoteCount();
    if (_countedMoney >= count) {
        if (_isMoving) return;
        if (audio) audio->Stop(AudioType::MoneyCountingMachine, 0.0f);
        engine::Ref<AtmController> self = this;
        engine::tween::DelayedCall(
            kFlushDelay,
            [self] {
                if (self) self->Flush();
            },
            this);
        return;
    }
    if (_isMoving) return;
    _isMoving = true;
    // Counts from the last note to the first: with 20 notes, the first step takes index 19 and the
    // last takes index 0.
    engine::GameObject* note = _moneyObjectList[static_cast<size_t>(count - 1 - _countedMoney)].Get();
    engine::Ref<AtmController> self = this;
    auto counted = [self, ref = engine::Ref<engine::GameObject>(note)] {
        if (!self) return;
        HapticManager::MediumImpact();
        if (engine::GameObject* n = ref.Get())
            if (auto* money = n->GetComponent<Game::GameObjects::MoneyObject>()) money->IsCounted = true;
        // Must be cleared before the next CountStep, which returns early while a note is moving
        // and would leave the count stuck.
        self->_isMoving = false;
        self->_countedMoney += 1;
        self->CountStep();
    };
    if (!note) {
        // A note the pool took back still counts, so the machine can finish.
        engine::tween::DelayedCall(kCountSeconds, counted, this);
        return;
    }
    engine::Transform& t = note->transform();
    // Ends whatever tween still drives this note, so only the two started below move it.
    engine::tween::Kill(&t);
    // Only the move carries the completion; the rotation lasts equally long, and a callback on
    // both would count the note twice.
    engine::tween::Move(t, StackPoint(_countedMoney), kCountSeconds).OnComplete(counted);
    engine::tween::Rotate(t, {0.0f, -90.0f, 0.0f}, kCountSeconds);
}

void AtmController::Flush() {
    if (_isStateDone) return;
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::SuccessMoneyAnimation);
    HapticManager::LightImpact(2.0f, false);
    const glm::vec3 centre = _baleFlushEndPoint ? _baleFlushEndPoint->position() : transform().position();
    for (auto& ref : _moneyObjectList) {
        engine::GameObject* note = ref.Get();
        if (!note) continue;
        // Each coordinate is drawn within 3 units of the centre, so a centre x of 1 gives values
        // from -2 to 4. All notes keep the centre's z.
        const float x = engine::Random::Range(centre.x - kFlushSpread, centre.x + kFlushSpread);
        const float y = engine::Random::Range(centre.y - kFlushSpread, centre.y + kFlushSpread);
        engine::Transform& t = note->transform();
        engine::tween::Move(t, {x, y, centre.z}, kFlushSeconds);
        // Captures the Ref and not the raw pointer, since the note may be gone when the rotation
        // ends.
        engine::tween::RotateQuaternion(t, RandomRotation(), kFlushSeconds).OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
    }
    engine::Ref<AtmController> self = this;
    // The state ends on its own timer, as long as the flight, so it is reached even when no note
    // is left to animate.
    engine::tween::DelayedCall(
        kFlushSeconds,
        [self] {
            if (self) self->StateDone();
        },
        this);
}

// The flag is set before the level manager is called, so a repeated or nested call cannot start a
// second mechanic. The tutorial is marked before the next mechanic starts.
void AtmController::StateDone() {
    if (_isStateDone) return;
    _isStateDone = true;
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (!level) return;
    if (_userDataManager && _userDataManager->Progress)
        level->MarkTutorialDone(_userDataManager->Progress->IsAtmTutorialDone);
    level->StartNextMechanic();
}

void AtmController::OnClearScene() {
    // The notes go back to the pool: nothing of this attempt may move them afterwards.
    engine::tween::Kill(this);
    // Note tweens are registered under the notes' transforms, so the call above does not stop
    // them.
    for (auto& ref : _moneyObjectList)
        if (ref) engine::tween::Kill(&ref->transform());
    _moneyObjectList.clear();
    _isMoving = false;
}

}  // namespace Game::Controllers

/*
 * Shows a hand that demonstrates the gesture the current machine expects, after the player has
 * been idle for a while. Update runs an armed countdown and picks the hint by level state; the
 * hint puts the hand on a marker, shows it and starts a tap, slide, drag or animator swipe. Two
 * transforms share the work: the hand itself follows markers on the screen, refreshed in
 * LateUpdate, while its pose plays the gesture in local space. A hint stops the old motion before
 * starting its own, and DisableTutorialHand clears everything.
 */
#include "level/TutorialController.h"

#include "core/LogManager.h"
#include "engine/core/Ease.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "level/LevelManager.h"
#include "level/MechanicController.h"
#include "level/MechanicRegistry.h"

namespace Game::Controllers {

using System::LevelStates;

namespace {
// The ATM machines' card step, the bonus's catch phase: the values of their step enumerations.
constexpr int kCardStep = 0;
constexpr int kScreenStep = 1;
constexpr int kBonusPhase = 1;
}  // namespace

void TutorialController::OnInstaller(engine::Container& container) {
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    _tutorialDelay = 4.5f;
    _tutorialTimer = 4.5f;
    // The countdown starts running at once but cannot show a hint until OnTouchEnded or
    // EnableTutorialBegin arms it.
    _isTutorialCanBegin = false;
}

void TutorialController::SetTutorialHand(engine::GameObject* hand, engine::Transform* pose,
                                         engine::GameObject* pressRing, engine::Animator* separateAnimator) {
    _tutorialHand = hand;
    _handPose = pose;
    _pressRing = pressRing;
    _separateAnimator = separateAnimator;
    // The hand, ring and animator start switched off, whatever state they were authored in; each
    // of them may be null.
    if (hand) hand->SetActive(false);
    if (pressRing) pressRing->SetActive(false);
    if (separateAnimator) separateAnimator->SetEnabled(false);
}

void TutorialController::SetMarker(TutorialMarker marker, engine::Transform* target, glm::vec2 offset) {
    // Markers are indexed by the enumeration's value. A null target makes the marker unplaced, and
    // PlaceAt then refuses it.
    Marker& m = _markers[static_cast<size_t>(marker)];
    m.Target = target;
    m.Offset = offset;
}

bool TutorialController::IsHandShown() const {
    return _tutorialHand && _tutorialHand->activeSelf();
}

// --- Idle hint ---

void TutorialController::OnTouchEnded() {
    _isTutorialCanBegin = true;
    // Each lifted finger restarts the full delay, so the hint comes 4.5 seconds after the last
    // touch ended.
    _tutorialTimer = _tutorialDelay;
}

void TutorialController::EnableTutorialBegin() {
    // The timer is left as it is: if it has already run out, the hint appears on the next Update.
    _isTutorialCanBegin = true;
}

void TutorialController::Update() {
    // The timer keeps falling below zero while hints are not armed.
    _tutorialTimer -= engine::Time::deltaTime();
    if (_tutorialTimer > 0.0f || !_isTutorialCanBegin) return;
    // Disarming first gives one idle hint per arming; repeated drags continue through their own
    // completion callback.
    _isTutorialCanBegin = false;
    engine::Log::Info("Tutorial short");
    // Begin copies this flag into the history, so it is set only around the direct call.
    _showingIdle = true;
    ShowIdleHint();
    _showingIdle = false;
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

// --- Hints ---

void TutorialController::ColorStateTutorial() {
    Stop();
    // The hand is placed before it is shown, so it does not flash at an old spot. Without a usable
    // marker the hint ends here and records nothing.
    if (!PlaceAt(TutorialMarker::FillButton)) return;
    Begin("ColorStateTutorial");
    ShowHand();
    PlayAnimation("tap");
}

void TutorialController::PrintStateTutorial() {
    Stop();
    // Holding anywhere prints, but the hand shows the press's own button: that is what reads as
    // "press here" on the machine.
    if (!PlaceAt(OwnOr(TutorialMarker::PrintButton, TutorialMarker::Default))) return;
    Begin("PrintStateTutorial");
    ShowHand();
    PlayAnimation("tap");
}

void TutorialController::CutStateTutorial() {
    if (!PlaceAt(TutorialMarker::CutStart)) return;
    Begin("CutStateTutorial");
    ShowHand();
    // Stop has to come before DragTo: the drag is bound to the hand's transform, and stopping
    // afterwards would kill it.
    Stop();
    ResetPose();
    // The hint passes itself as the follow-up, so each finished drag runs it again and checks its
    // markers afresh.
    DragTo(TutorialMarker::CutStart, TutorialMarker::CutEnd, &TutorialController::CutStateTutorial);
    // The tap resets and animates the pose only, so it plays on top of the drag; this needs the
    // pose to be a different transform from the hand.
    PlayAnimation("tap");
}

void TutorialController::FligranStateTutorial() {
    // The watermark hint swipes in place; the hand is put on the scroll so it shows where to swipe.
    if (!PlaceAt(TutorialMarker::Fligran)) return;
    Begin("FligranStateTutorial");
    ShowHand();
    Stop();
    // This swipe comes from the animator instead of the pose tweens.
    StartSeparate();
}

void TutorialController::SeparateStateTutorial() {
    Stop();
    if (!PlaceAt(OwnOr(TutorialMarker::SeparateNote, TutorialMarker::Default))) return;
    Begin("SeparateStateTutorial");
    ShowHand();
    ResetPose();
    PlayAnimation("slide");
}

void TutorialController::CounterStateTutorial() {
    Stop();
    if (!PlaceAt(TutorialMarker::Default)) return;
    Begin("CounterStateTutorial");
    ShowHand();
    ResetPose();
    PlayAnimation("tap");
}

void TutorialController::SortStateTutorial() {
    // The ends are asked for on every repeat, so the drag follows whatever the machine currently
    // offers. If it offers none, the earlier markers stay in use.
    TakeDragEnds(LevelStates::OnSortMachineState, TutorialMarker::SortStart, TutorialMarker::SortEnd);
    if (!PlaceAt(TutorialMarker::SortStart)) return;
    Begin("SortStateTutorial");
    ShowHand();
    Stop();
    ResetPose();
    DragTo(TutorialMarker::SortStart, TutorialMarker::SortEnd, &TutorialController::SortStateTutorial);
    // The sorting drag runs with the pose at rest, without a finger gesture.
    ClearAnimation();
}

void TutorialController::AtmStateTutorial() {
    // Once the card is in, the ATM's screen and notes teach themselves; this also ends the drag.
    if (StepOf(LevelStates::OnAtmMachineState) != kCardStep) return;
    // The step test above runs on each repeat as well, so the loop ends when the step changes. A
    // machine that is not found reports -1 and shows no hint.
    ResetPose();
    Stop();
    if (!PlaceAt(TutorialMarker::CardStart)) return;
    Begin("AtmStateTutorial");
    ShowHand();
    DragTo(TutorialMarker::CardStart, TutorialMarker::CardEnd, &TutorialController::AtmStateTutorial);
    PlayAnimation("tap");
}

void TutorialController::SortAtmStateTutorial() {
    const int step = StepOf(LevelStates::OnSortAtmMachineState);
    // Step 0 keeps this card pair and step 1 switches to the money pair; any other step returns
    // before the running hint is touched.
    TutorialMarker from = TutorialMarker::CardStartSortAtm, to = TutorialMarker::CardEndSortAtm;
    if (step == kScreenStep) {
        from = TutorialMarker::MoneySortAtm;
        to = TutorialMarker::MoneyEndSortAtm;
    } else if (step != kCardStep) {
        return;
    }
    ResetPose();
    Stop();
    if (!PlaceAt(from)) return;
    Begin("SortAtmStateTutorial");
    ShowHand();
    DragTo(from, to, &TutorialController::SortAtmStateTutorial);
    PlayAnimation("tap");
}

void TutorialController::BonusStateTutorial() {
    // Outside this phase nothing changes, including a hand that is already shown.
    if (StepOf(LevelStates::OnMoneyCatchState) != kBonusPhase) return;
    if (!PlaceAt(TutorialMarker::Bonus)) return;
    Begin("BonusStateTutorial");
    ShowHand();
    Stop();
    StartSeparate();
}

void TutorialController::DisableTutorialHand() {
    // The exit flags are set while the animator is still enabled; it is switched off further down.
    if (_separateAnimator && _separateAnimator->gameObject().activeInHierarchy() &&
        _separateAnimator->enabled()) {
        _separateAnimator->SetBool("StartSeparate", false);
        _separateAnimator->SetBool("ExitSeparate", true);
    }
    Stop();
    // Hiding the hand also disarms the idle hint, so it needs a new touch end or
    // EnableTutorialBegin before it can return.
    _isTutorialCanBegin = false;
    if (_separateAnimator) _separateAnimator->SetEnabled(false);
    if (_tutorialHand) _tutorialHand->SetActive(false);
    if (_pressRing) _pressRing->SetActive(false);
    // With the name forgotten, the same hint counts as a new showing next time.
    _shownHint.clear();
    _animation.clear();
    _placed = false;
}

// --- Steps ---

void TutorialController::Begin(const char* hint) {
    // A drag that repeats shows the same hint again; it is one showing.
    if (IsHandShown() && _shownHint == hint) return;
    _shownHint = hint;
    // One entry per showing, with whether it came from the idle countdown. Repeating a hint while
    // the hand stays up adds none; hiding the hand in between adds a second.
    _history.push_back({hint, _showingIdle});
}

void TutorialController::ShowHand() {
    if (_tutorialHand) _tutorialHand->SetActive(true);
}

void TutorialController::Stop() {
    // DragTo binds its tween to this transform, so this ends a drag as well. The pose tweens are
    // bound elsewhere and keep running until ResetPose.
    if (_tutorialHand) engine::tween::Kill(&_tutorialHand->transform());
    _dragging = false;
}

void TutorialController::ResetPose() {
    if (!_handPose) return;
    // The tween is killed before the pose is written, so a running loop cannot move it away from
    // rest again.
    engine::tween::Kill(_handPose.Get());
    _handPose->SetLocalPosition({0.0f, 0.0f, 0.0f});
    _handPose->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    _handPose->SetLocalScale(glm::vec3(1.0f));
    if (_pressRing) {
        engine::tween::Kill(&_pressRing->transform());
        _pressRing->SetActive(false);
    }
}

void TutorialController::ClearAnimation() {
    ResetPose();
    _animation.clear();
}

void TutorialController::PlayAnimation(const char* name) {
    // Each gesture starts from the rest pose, since the previous loop may be cut off halfway. An
    // unknown name leaves the hand still.
    ClearAnimation();
    _animation = name;
    if (!_handPose) return;
    engine::Transform& pose = *_handPose;
    if (_animation == "tap") {
        // Press: the finger dips and the hand shrinks a little as if pushed into the glass; the
        // ring spreads from the fingertip at the moment of contact.
        engine::Ref<engine::GameObject> ring = _pressRing;
        // One cycle lasts 0.22 + 0.18 + 0.26 + 0.45 = 1.11 seconds, longer than the ring's 0.45
        // second spread, so the ring has faded before the next contact. Binding the sequence to
        // the pose lets ResetPose end the endless loop.
        engine::tween::NewSequence(&pose)
            .Append(engine::tween::Scale(pose, 0.84f, 0.22f).SetEase(engine::Ease::OutQuad))
            .Join(engine::tween::LocalMove(pose, {0.0f, -18.0f, 0.0f}, 0.22f).SetEase(engine::Ease::OutQuad))
            .AppendCallback([ring] {
                // The loop may outlast the ring, so the callback holds a handle and checks it each
                // time.
                if (!ring) return;
                ring->SetActive(true);
                // Scale and opacity are set back on every contact because the previous spread left
                // the ring enlarged and transparent.
                ring->transform().SetLocalScale(glm::vec3(0.35f));
                engine::tween::Scale(ring->transform(), 1.25f, 0.45f).SetEase(engine::Ease::OutQuad);
                if (auto* image = ring->GetComponent<engine::ui::Image>()) {
                    image->color.a = 0.9f;
                    engine::tween::Fade(*image, 0.0f, 0.45f);
                }
            })
            .AppendInterval(0.18f)
            .Append(engine::tween::Scale(pose, 1.0f, 0.26f).SetEase(engine::Ease::OutBack))
            .Join(engine::tween::LocalMove(pose, {0.0f, 0.0f, 0.0f}, 0.26f).SetEase(engine::Ease::OutQuad))
            .AppendInterval(0.45f)
            .SetLoops(-1);
    } else if (_animation == "slide") {
        // Finger down, slide across, lift and come back: a swipe read at a glance.
        engine::tween::NewSequence(&pose)
            .Append(
                engine::tween::LocalMove(pose, {-150.0f, 0.0f, 0.0f}, 0.25f).SetEase(engine::Ease::InOutSine))
            .Append(engine::tween::Scale(pose, 0.88f, 0.12f))
            .Append(
                engine::tween::LocalMove(pose, {150.0f, 0.0f, 0.0f}, 0.55f).SetEase(engine::Ease::InOutSine))
            .Join(engine::tween::LocalRotate(pose, {0.0f, 0.0f, -12.0f}, 0.55f))
            .Append(engine::tween::Scale(pose, 1.0f, 0.12f))
            .Append(engine::tween::LocalMove(pose, {0.0f, 0.0f, 0.0f}, 0.3f).SetEase(engine::Ease::InOutSine))
            .Join(engine::tween::LocalRotate(pose, {0.0f, 0.0f, 0.0f}, 0.3f))
            .AppendInterval(0.3f)
            .SetLoops(-1);
    }
}

void TutorialController::StartSeparate() {
    if (!_separateAnimator) return;
    // Enabled before its flags are set, mirroring DisableTutorialHand, which clears them before
    // disabling.
    _separateAnimator->SetEnabled(true);
    _separateAnimator->SetBool("ExitSeparate", false);
    _separateAnimator->SetBool("StartSeparate", true);
    _animation = "separate";
}

bool TutorialController::PlaceAt(TutorialMarker marker) {
    glm::vec2 at;
    // A failed placement leaves the hand's position and the followed marker unchanged; the caller
    // is expected to give up the hint.
    if (!MarkerScreenPosition(marker, at)) {
        LogSystem::LogManager::LogWarning(kLogName, "hint marker " +
                                                        std::to_string(static_cast<int>(marker)) +
                                                        " is not placed or not on screen; no hint");
        return false;
    }
    _at = marker;
    _placed = true;
    // Any placement ends drag following, so a drag hint must call DragTo after this.
    _dragging = false;
    if (_tutorialHand) _tutorialHand->transform().SetPosition({at, 0.0f});
    return true;
}

TutorialMarker TutorialController::OwnOr(TutorialMarker own, TutorialMarker fallback) const {
    // Only the presence of a target is tested. An own marker that has a target but is off screen
    // is still chosen, and PlaceAt then rejects it.
    return _markers[static_cast<size_t>(own)].Target.Get() ? own : fallback;
}

void TutorialController::DragTo(TutorialMarker from, TutorialMarker to, void (TutorialController::*again)()) {
    if (!_tutorialHand) return;
    _dragFrom = from;
    _dragTo = to;
    _dragT = 0.0f;
    _dragging = true;
    // The callbacks hold a handle instead of a bare pointer, so they do nothing if the controller
    // goes before the tween ends.
    engine::Ref<TutorialController> self = this;
    // The drag is a value from start to end marker, resolved to the screen every frame, so the
    // hand stays on both objects while the camera or the object moves.
    engine::tween::Float(
        0.0f, 1.0f, kDragSeconds,
        [self](float t) {
            if (self) self->_dragT = t;
        },
        &_tutorialHand->transform())
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self, to, again] {
            if (!self) return;
            // The hand rests at the end until the hint runs again (or finds nothing more to show).
            self->_dragging = false;
            // FollowMarkers now holds the hand on the end marker instead of interpolating.
            self->_at = to;
            // A hand hidden during the drag stops the repetition here.
            if (!self->IsHandShown()) return;
            (self.Get()->*again)();
        });
}

void TutorialController::LateUpdate() {
    FollowMarkers();
}

void TutorialController::FollowMarkers() {
    if (!IsHandShown() || !_placed) return;
    glm::vec2 at;
    if (_dragging) {
        glm::vec2 a, b;
        // If either end cannot be resolved, the hand stays where it was for this frame.
        if (!MarkerScreenPosition(_dragFrom, a) || !MarkerScreenPosition(_dragTo, b)) return;
        // With ends at (100, 200) and (300, 600) and a drag value of 0.25, the hand is at (150,
        // 300).
        at = a + (b - a) * _dragT;
    } else if (!MarkerScreenPosition(_at, at)) {
        return;
    }
    _tutorialHand->transform().SetPosition({at, 0.0f});
}

// Returns false without touching the output when the target is gone, or when a world object has no
// camera or lies behind it.
bool TutorialController::MarkerScreenPosition(TutorialMarker marker, glm::vec2& out) const {
    const Marker& m = _markers[static_cast<size_t>(marker)];
    engine::Transform* target = m.Target.Get();
    if (!target) return false;
    glm::vec2 at;
    // A UI target already has screen bounds, so its centre is used directly; only world objects
    // are projected through the camera.
    if (auto* rect = target->gameObject().GetComponent<engine::ui::RectTransform>()) {
        rect->SyncHierarchy();
        at = rect->worldBounds().center();
    } else {
        if (!_camera) return false;
        const glm::vec3 screen = _camera->WorldToScreenPoint(target->position());
        if (screen.z <= 0.0f) return false;  // behind the camera
        at = glm::vec2(screen);
    }
    // Offsets are given in canvas units: (10, -20) at a scale of 1.5 shifts the hand by (15, -30)
    // pixels.
    out = at + m.Offset * CanvasScale();
    return true;
}

glm::vec2 TutorialController::HandScreenPosition() const {
    if (!_tutorialHand) return glm::vec2(0.0f);
    return glm::vec2(_tutorialHand->transform().position());
}

float TutorialController::CanvasScale() const {
    if (!_tutorialHand) return 1.0f;
    // The search starts at the hand and climbs its parents, so the scale is that of the hand's
    // canvas and not the marker's.
    for (engine::Transform* t = &_tutorialHand->transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<engine::ui::Canvas>()) return canvas->scaleFactor();
    return 1.0f;
}

void TutorialController::TakeDragEnds(LevelStates state, TutorialMarker from, TutorialMarker to) {
    if (!_levelManager) return;
    const MechanicController* machine = _levelManager->Registry().Find(state);
    engine::Transform* a = nullptr;
    engine::Transform* b = nullptr;
    // Both ends must be known before either marker is written, so a drag does not mix a new start
    // with an old end.
    if (!machine || !machine->TutorialDragEnds(a, b) || !a || !b) return;
    SetMarker(from, a);
    SetMarker(to, b);
}

int TutorialController::StepOf(LevelStates state) const {
    if (!_levelManager) return -1;
    const MechanicController* machine = _levelManager->Registry().Find(state);
    // The value -1 equals none of the step constants, so hints tied to a step stay hidden without
    // a machine.
    return machine ? machine->TutorialStep() : -1;
}

}  // namespace Game::Controllers

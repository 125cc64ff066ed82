#include "mechanics/cutter/CutterMachineController.h"

#include <algorithm>
#include <cmath>

#include "core/LogManager.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/LevelManager.h"
#include "level/MoneyObject.h"
#include "level/TutorialController.h"

namespace Game::Controllers {

using engine::RigidbodyConstraints;
using Game::Audio::AudioType;
using Game::Managers::HapticManager;
using LogSystem::LogManager;

namespace {

constexpr float kBoxDelay = 0.15f;
constexpr float kFallDelay = 0.15f;
constexpr float kLastMoveSeconds = 0.3f;
constexpr float kLastPieceSeconds = 0.7f;
constexpr float kFallHapticSeconds = 0.6f;
constexpr float kLastColumnSettle = 0.5f;
// A cut piece hangs at its height until the bale has stepped, drifting from the push of the cut.
// However fast the flick and however long the finger stays down, the drift stays short of the
// box's far wall: the push counts a drag of at most this many pixels a frame, and the air slows
// the drift (per second) until the piece drops.
constexpr float kMaxPushDelta = 60.0f;
constexpr float kHangingDrag = 2.0f;

/// Width of a piece: its mesh's size along x times its own x scale.
float WidthOf(engine::GameObject* piece) {
    if (!piece) return 0.0f;
    auto* filter = piece->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh()) return 0.0f;
    return filter->mesh()->bounds().size().x * piece->transform().localScale().x;
}

/// A bale piece as the cutter wants it before the blade reaches it: following its bale, and held
/// at its height once the cut makes it a body of its own.
void HoldInBale(engine::Rigidbody& body) {
    body.SetKinematic(true);
    body.SetDrag(0.0f);
    body.SetConstraints(body.constraints() | RigidbodyConstraints::FreezePositionY);
}

}  // namespace

void CutterMachineController::SetSceneReferences(const SceneReferences& refs) {
    _cutter = refs.Cutter;
    _moneyBox = refs.MoneyBox;
    _moneyBoxStartPoint = refs.MoneyBoxStartPoint;
    _moneyBoxTargetPoint = refs.MoneyBoxTargetPoint;
    _bottomBigCollider = refs.BottomBigCollider;
    _baleCreatePoint = refs.BaleCreatePoint;
    _originOfMachine = refs.OriginOfMachine;
    _lowestWorldY = refs.LowestWorldY;
    _highestLocalY = refs.HighestLocalY;
    _dragWorldPerScreen = refs.DragWorldPerScreen;
    _moneyBoxInnerSize = refs.MoneyBoxInnerSize;
    if (engine::GameObject* blade = _cutter.Get()) _cutterFirstPosition = blade->transform().position();
}

void CutterMachineController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _tutorialController = c.TryResolve<TutorialController>();
    _pieces.clear();
    _allRigidAddedMoney.clear();
    if (engine::GameObject* blade = _cutter.Get())
        _cutterFirstPosition = blade->transform().position();
    else
        LogManager::LogError(this, "The cutter has no blade; it cannot cut");
}

glm::vec3 CutterMachineController::GetCreateBalePoint() const {
    return _baleCreatePoint ? _baleCreatePoint->position() : transform().position();
}

engine::Transform* CutterMachineController::Blade() const {
    engine::GameObject* blade = _cutter.Get();
    return blade ? &blade->transform() : nullptr;
}

Game::Audio::AudioManager* CutterMachineController::Audio() const {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    return lm ? lm->AudioManager() : nullptr;
}

void CutterMachineController::PlayOnce(AudioType type) {
    if (Game::Audio::AudioManager* audio = Audio()) audio->Play(type, false, 0.0f, 1.0f);
}

void CutterMachineController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    levelManager.CreateBaleAndMoneys(levelManager.MoneyCountOnSlice(), kSliceCount, GetCreateBalePoint(),
                                     levelManager.BadMoneyPercentage());
    InitCutterMachine(levelManager.BaleObject(), levelManager.AllMoneyObject());
}

void CutterMachineController::InitCutterMachine(engine::Transform* baleObject,
                                                const std::vector<engine::GameObject*>& allMoneyObject) {
    ++_session;
    _isStateDone = false;
    _ambience = Audio();
    if (Game::Audio::AudioManager* audio = _ambience.Get();
        audio && !audio->IsPlaying(AudioType::PaintAmbience))
        audio->Play(AudioType::PaintAmbience, true, 0.0f, 1.0f);

    _isBoxMoved = false;
    _isCutterUp = true;
    _isCutSoundPlayed = false;
    _isBeforeLastPieceSound = false;
    _isLastPieceSound = false;
    IsStateReady = false;
    // A blade left returning by an earlier bale would block every drag of this one.
    _isCutted = false;
    _isTouched = false;
    _cutsMade = 0;
    _baleObject = baleObject;
    _pieces.clear();
    _pieces.reserve(allMoneyObject.size());
    for (engine::GameObject* obj : allMoneyObject) {
        if (!obj) continue;
        Piece piece{obj, obj->GetComponent<engine::Rigidbody>(),
                    obj->GetComponent<Game::GameObjects::MoneyObject>()};
        if (engine::Rigidbody* body = piece.Body.Get()) HoldInBale(*body);
        _pieces.push_back(piece);
    }
    _allRigidAddedMoney.clear();
    _allRigidAddedMoney.reserve(_pieces.size());

    engine::Transform* blade = Blade();
    _cutterEdge.Reset();
    if (blade) {
        if (blade->childCount() > 0) _cutterEdge = blade->GetChild(0);
        engine::tween::Kill(blade);
        blade->SetPosition(_cutterFirstPosition);
    }
    _cutterTargetPosition = {_cutterFirstPosition.x, _lowestWorldY, _cutterFirstPosition.z};
    _cutterUpTargetPosition = {_cutterFirstPosition.x, _highestLocalY, _cutterFirstPosition.z};

    const int slices = baleObject ? baleObject->childCount() : 0;
    _moneyCountOnSlice = slices > 0 ? (static_cast<int>(_pieces.size()) - 2 * slices) / slices : 0;
    if (_moneyCountOnSlice < 0) _moneyCountOnSlice = 0;
    _moneyXScale = _pieces.size() > 1 ? WidthOf(_pieces[1].Object.Get()) : 0.0f;
    _moneyEdgeXScale = !_pieces.empty() ? WidthOf(_pieces[0].Object.Get()) : 0.0f;

    _moveCounter = 1;
    _isBaleMoved = false;
    _isBoxArrived = false;
    _isDropWaiting = false;
    _lastColumnSlide.clear();
    _lastPieceSlide.clear();
    _lastColumnSlide.reserve(_pieces.size());
    _lastPieceSlide.reserve(_pieces.size());
    if (engine::Transform* box = _moneyBox.Get()) {
        engine::tween::Kill(box);
        if (_moneyBoxStartPoint) box->SetPosition(_moneyBoxStartPoint->position());
    }
    if (engine::Collider* floor = _bottomBigCollider.Get()) floor->SetTrigger(true);

    if (!baleObject || _pieces.empty() || !blade) {
        // Nothing to cut (no pool or no blade): say so and let the level go on.
        LogManager::LogError(this, "The cutter has no bale or no blade; its state is skipped");
        _isStateDone = true;
        engine::Ref<CutterMachineController> self = this;
        const unsigned session = _session;
        engine::tween::DelayedCall(
            0.0f,
            [self, session] {
                if (self && self->_session == session) self->StateDone();
            },
            this);
        return;
    }

    // The box slides in with the bale, so it is in place before the first cut can drop anything
    // (the entry takes longer than the box); a player expects the box to be there to catch.
    MoveBox();

    baleObject->SetRotation(transform().rotation());
    baleObject->SetParent(&transform(), true);
    const float originX =
        _originOfMachine ? transform().InverseTransformPoint(_originOfMachine->position()).x : 0.0f;
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    engine::tween::LocalMoveX(*baleObject, originX + 0.5f * _moneyEdgeXScale, kEntrySeconds)
        .OnComplete([self, session] {
            if (self && self->_session == session) self->IsStateReady = true;
        });
}

void CutterMachineController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) {
    using Game::Managers::TouchEventKind;
    if (!IsStateReady) return;
    switch (kind) {
        case TouchEventKind::Begin:
            OnTouchBegin();
            break;
        case TouchEventKind::Moved:
            OnTouchMoving(glm::vec3(touch.deltaPosition, 0.0f));
            break;
        // A cancelled touch (the system took the finger) lets go of the blade like a lifted one;
        // otherwise the blade would stay down until the next touch ends.
        case TouchEventKind::Ended:
        case TouchEventKind::Canceled:
            OnTouchEnded();
            break;
        default:
            break;
    }
}

void CutterMachineController::OnTouchBegin() {
    if (Game::Managers::LevelManager* lm = _levelManager.Get()) lm->CutStateDone();
}

void CutterMachineController::OnTouchMoving(const glm::vec3& touchPos) {
    engine::Transform* blade = Blade();
    if (!blade) return;
    const glm::vec3 world = blade->position();
    if (blade->localPosition().y <= _highestLocalY && world.y >= _lowestWorldY && !_isCutted && _isCutterUp) {
        _isBaleMoved = false;
        _deltaTouchPositionY = touchPos.y;
        engine::tween::Kill(blade);
        _isTouched = true;
        // Twice the drag in viewport units: a drag over the whole screen is two of the design's units.
        float viewportDy;
        if (engine::Camera* cam = engine::Camera::main()) {
            viewportDy =
                cam->ScreenToViewportPoint(2.0f * touchPos).y - cam->ScreenToViewportPoint(glm::vec3(0.0f)).y;
        } else {
            viewportDy = 2.0f * touchPos.y / static_cast<float>(std::max(1, engine::Screen::height()));
        }
        blade->SetPosition(world + glm::vec3(0.0f, viewportDy * 0.5f * _dragWorldPerScreen, 0.0f));
        return;
    }
    if (!_isCutSoundPlayed && world.y <= _lowestWorldY) {
        _isCutSoundPlayed = true;
        Game::Audio::AudioManager* audio = Audio();
        if (audio && !audio->IsPlaying(AudioType::CutMoney_Hit))
            audio->Play(AudioType::CutMoney_Hit, false, 0.0f, 1.0f);
    }
}

void CutterMachineController::OnTouchEnded() {
    engine::Transform* blade = Blade();
    if (!blade) return;
    _isCutSoundPlayed = false;
    _isTouched = false;
    _isCutted = true;
    engine::tween::Kill(blade);
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    engine::tween::Move(*blade, _cutterFirstPosition, kReturnSeconds).OnComplete([self, session] {
        if (self && self->_session == session) self->BladeReturned();
    });
}

bool CutterMachineController::BladeAtBottom() const {
    engine::Transform* blade = Blade();
    return blade && blade->position().y <= _lowestWorldY;
}

void CutterMachineController::BladeReturned() {
    engine::Transform* blade = Blade();
    if (!blade || _isStateDone) return;
    if (_moveCounter > _moneyCountOnSlice + 1) {
        // Every column is cut already: a swing through the empty blade is no cut, and must not
        // run the last column's moves a second time.
        _isCutted = false;
        return;
    }
    const float bladeX = blade->position().x;
    for (const Piece& piece : _pieces) {
        engine::GameObject* obj = piece.Object.Get();
        if (obj && piece.InBale && obj->transform().position().x >= bladeX) {
            // Lifted before the bottom: the rest of the column waits for the next drag.
            _isCutted = false;
            return;
        }
    }
    _cutsMade += 1;
    if (_moveCounter < _moneyCountOnSlice + 1)
        StepBale();
    else
        LastColumn();
    _moveCounter += 1;
}

void CutterMachineController::StepBale() {
    engine::Transform* bale = _baleObject.Get();
    _isBaleMoved = false;
    if (!bale) return;
    const float step =
        (_moveCounter == 0 || _moveCounter == _moneyCountOnSlice + 1) ? _moneyEdgeXScale : _moneyXScale;
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    engine::tween::LocalMoveX(*bale, bale->localPosition().x + step, kStepSeconds)
        .OnStart([self, session] {
            if (self && self->_session == session) self->_isCutterUp = false;
        })
        .OnComplete([self, session] {
            CutterMachineController* c = self.Get();
            if (!c || c->_session != session) return;
            engine::tween::DelayedCall(
                kBoxDelay,
                [self, session] {
                    if (self && self->_session == session) self->MoveBox();
                },
                c);
            c->_isCutterUp = true;
            engine::tween::DelayedCall(
                kFallDelay,
                [self, session] {
                    if (self && self->_session == session) self->MoneyFalled();
                },
                c);
            c->FallHaptic();
            for (size_t index : c->_allRigidAddedMoney) {
                Piece& piece = c->_pieces[index];
                if (engine::GameObject* obj = piece.Object.Get()) obj->transform().SetParent(nullptr, true);
            }
            c->DropReleased();
        });
}

void CutterMachineController::LastColumn() {
    _isCutterUp = false;
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    engine::tween::DelayedCall(
        kLastColumnSettle,
        [self, session] {
            if (self && self->_session == session) self->FallHaptic();
        },
        this);
    _lastColumnSlide.clear();
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Game::GameObjects::MoneyObject* money = _pieces[i].Money.Get();
        engine::GameObject* obj = _pieces[i].Object.Get();
        if (!money || !obj || money->IsMoving) continue;
        _isBaleMoved = false;
        if (money->IsLastPiece) continue;
        _lastColumnSlide.push_back({i, obj->transform().position().x});
    }
    SlideTogether(_lastColumnSlide, _moneyXScale, kLastMoveSeconds,
                  &CutterMachineController::LastColumnMoved);
}

void CutterMachineController::SlideTogether(std::vector<Slide>& group, float distance, float seconds,
                                            void (CutterMachineController::*arrived)()) {
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    std::vector<Slide>* slides = &group;
    engine::tween::Float(
        0.0f, 1.0f, seconds,
        [self, session, slides, distance](float e) {
            CutterMachineController* c = self.Get();
            if (!c || c->_session != session) return;
            for (const Slide& slide : *slides)
                if (engine::GameObject* obj = c->_pieces[slide.Index].Object.Get()) {
                    engine::Transform& t = obj->transform();
                    const glm::vec3 p = t.position();
                    t.SetPosition({slide.FromX + e * distance, p.y, p.z});
                }
        },
        this)
        .OnComplete([self, session, arrived] {
            if (CutterMachineController* c = self.Get(); c && c->_session == session) (c->*arrived)();
        });
}

void CutterMachineController::LastColumnMoved() {
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    engine::tween::DelayedCall(
        kBoxDelay,
        [self, session] {
            if (self && self->_session == session) self->MoveBox();
        },
        this);
    if (!_isBeforeLastPieceSound) {
        _isBeforeLastPieceSound = true;
        PlayOnce(AudioType::MoneyFalling_2);
    }
    _isCutterUp = true;
    engine::tween::DelayedCall(
        kLastColumnSettle,
        [self, session] {
            if (self && self->_session == session) self->_isBaleMoved = true;
        },
        this);
    DropReleased();
}

void CutterMachineController::DropReleased() {
    if (!_isBoxArrived && _moneyBox) {
        _isDropWaiting = true;  // held at their height until the box is there to catch them
        return;
    }
    for (size_t index : _allRigidAddedMoney) {
        // The last pieces slide over the blade first and drop when they are past it: a body
        // carried by a tween while falling would be set down through the box floor.
        const Game::GameObjects::MoneyObject* money = _pieces[index].Money.Get();
        if (money && money->IsLastPiece) continue;
        Drop(_pieces[index]);
    }
}

void CutterMachineController::Drop(Piece& piece) {
    if (engine::Rigidbody* body = piece.Body.Get()) {
        body->SetDrag(0.0f);
        body->SetConstraints(body->constraints() & ~RigidbodyConstraints::FreezePositionY);
    }
}

void CutterMachineController::MoneyFalled() {
    PlayOnce(_moveCounter == 2 ? AudioType::MoneyFalling_1 : AudioType::MoneyFalling_2);
    _isBaleMoved = true;
}

void CutterMachineController::MoveBox() {
    if (_isBoxMoved) return;
    _isBoxMoved = true;
    engine::Transform* box = _moneyBox.Get();
    if (!box || !_moneyBoxTargetPoint) return;
    engine::Ref<CutterMachineController> self = this;
    const unsigned session = _session;
    engine::tween::Move(*box, _moneyBoxTargetPoint->position(), kBoxSeconds).OnComplete([self, session] {
        if (self && self->_session == session) self->BoxArrived();
    });
}

void CutterMachineController::BoxArrived() {
    if (engine::Collider* floor = _bottomBigCollider.Get()) floor->SetTrigger(false);
    _isBoxArrived = true;
    if (_isDropWaiting) {
        _isDropWaiting = false;
        DropReleased();
    }
}

void CutterMachineController::FallHaptic() {
    HapticManager::LightImpact(kFallHapticSeconds, true);
}

void CutterMachineController::Release(Piece& piece, bool lastPiece) {
    piece.InBale = false;
    if (!lastPiece) {
        if (Game::Audio::AudioManager* audio = Audio()) {
            static constexpr AudioType kCutSounds[] = {AudioType::CutMoney_Loop_2, AudioType::CutMoney_Loop_1,
                                                       AudioType::CutMoneyRandom_1,
                                                       AudioType::CutMoneyRandom_2};
            // One draw in five plays nothing: a cut is not a machine gun.
            const int r = engine::Random::Range(0, 5);
            if (r > 0 && !audio->IsPlaying(kCutSounds[r - 1]))
                audio->Play(kCutSounds[r - 1], false, 0.0f, 1.0f);
        }
    }
    _allRigidAddedMoney.push_back(static_cast<size_t>(&piece - _pieces.data()));
    if (lastPiece)
        if (Game::GameObjects::MoneyObject* money = piece.Money.Get()) money->IsLastPiece = true;
    if (engine::Rigidbody* body = piece.Body.Get()) {
        body->SetKinematic(false);
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
        body->SetDrag(kHangingDrag);
        const float push = std::min(std::abs(_deltaTouchPositionY), kMaxPushDelta) * 0.5f;
        body->AddForce(glm::vec3(lastPiece ? -0.2f : 1.0f, 0.0f, 0.0f) * push);
    }
    HapticManager::MediumImpact();
}

void CutterMachineController::FixedUpdate() {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (!lm || lm->LevelState != System::LevelStates::OnCutterMachineState) return;

    if (_isTouched) {
        engine::Transform* blade = Blade();
        engine::Transform* edge = _cutterEdge.Get();
        if (blade && edge) {
            const float bladeX = blade->position().x;
            const float edgeY = edge->position().y;
            const bool lastColumn = _moveCounter == _moneyCountOnSlice + 1;
            for (Piece& piece : _pieces) {
                if (!piece.InBale) continue;
                engine::GameObject* obj = piece.Object.Get();
                if (!obj) continue;
                const glm::vec3 p = obj->transform().position();
                if (p.y < edgeY) continue;
                if (p.x >= bladeX)
                    Release(piece, false);
                else if (lastColumn)
                    Release(piece, true);
            }
        }
    }

    const size_t sliding = _lastPieceSlide.size();
    for (size_t index : _allRigidAddedMoney) {
        Piece& piece = _pieces[index];
        Game::GameObjects::MoneyObject* money = piece.Money.Get();
        if (!money || money->IsMoving || !_isBaleMoved) continue;
        money->IsMoving = true;
        if (!money->IsLastPiece) {
            _isCutted = false;
            continue;
        }
        // Carried as a kinematic body: it sweeps into notes still falling from the column before it
        // and pushes them on into the box, where a carried dynamic one would be set down inside
        // them and throw them back out under the table.
        if (engine::Rigidbody* body = piece.Body.Get()) body->SetKinematic(true);
        if (engine::GameObject* obj = piece.Object.Get())
            _lastPieceSlide.push_back({index, obj->transform().position().x});
    }
    // The pieces behind the blade slide over it together, then drop.
    if (sliding == 0 && !_lastPieceSlide.empty())
        SlideTogether(_lastPieceSlide, 2.0f * _moneyXScale, kLastPieceSeconds,
                      &CutterMachineController::LastPiecesArrived);
}

void CutterMachineController::LastPiecesArrived() {
    for (const Slide& slide : _lastPieceSlide) {
        Piece& piece = _pieces[slide.Index];
        if (engine::Rigidbody* body = piece.Body.Get()) body->SetKinematic(false);
        Drop(piece);
    }
    _lastPieceSlide.clear();
    if (!_isLastPieceSound) {
        _isLastPieceSound = true;
        FallHaptic();
        PlayOnce(AudioType::MoneyFalling_2);
    }
    if (_moveCounter >= _moneyCountOnSlice + 2 && !_isStateDone) {
        _isStateDone = true;
        if (TutorialController* tutorial = _tutorialController.Get()) tutorial->OnTouchEnded();
        engine::Ref<CutterMachineController> self = this;
        const unsigned session = _session;
        engine::tween::DelayedCall(
            kStateDoneDelay,
            [self, session] {
                if (self && self->_session == session) self->StateDone();
            },
            this);
    }
    _isCutted = false;
}

void CutterMachineController::StateDone() {
    if (TutorialController* tutorial = _tutorialController.Get()) tutorial->DisableTutorialHand();
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (!lm || lm->LevelState != State()) return;
    // Before the next state starts: it may start this very ambience itself.
    if (Game::Audio::AudioManager* audio = _ambience.Get()) audio->Stop(AudioType::PaintAmbience, 0.0f);
    _ambience.Reset();
    lm->CutStateDone();
    lm->StartNextMechanic();
}

void CutterMachineController::OnClearScene() {
    // Pieces go back to the pool held in place again, so the next bale built from them stands.
    // The flow makes every note kinematic once it has left the world; switched here, still in
    // the heap, each one made Bullet walk every contact pair (about a millisecond a bale).
    for (Piece& piece : _pieces)
        if (engine::Rigidbody* body = piece.Body.Get()) {
            body->SetDrag(0.0f);
            body->SetConstraints(body->constraints() | RigidbodyConstraints::FreezePositionY);
        }
    _pieces.clear();
    _allRigidAddedMoney.clear();
    _lastColumnSlide.clear();
    _lastPieceSlide.clear();
    _baleObject.Reset();
    IsStateReady = false;
    _isTouched = false;
}

void CutterMachineController::OnDestroy() {
    // The mixer outlives the scene: a loop left running would play on over the map and beyond.
    if (Game::Audio::AudioManager* audio = _ambience.Get()) audio->Stop(AudioType::PaintAmbience, 0.0f);
}

int CutterMachineController::PiecesInBox() const {
    engine::Transform* box = _moneyBox.Get();
    if (!box || !_isBoxMoved) return 0;
    // One inverse for the whole heap: the bot asks every frame, and a piece's own inverse of the
    // box's matrix was most of what the count cost.
    const glm::mat4 toBox = box->worldToLocalMatrix();
    int count = 0;
    for (size_t index : _allRigidAddedMoney) {
        engine::GameObject* obj = _pieces[index].Object.Get();
        if (!obj) continue;
        const glm::vec3 local = glm::vec3(toBox * glm::vec4(obj->transform().position(), 1.0f));
        // Up to twice the wall height: a full box heaps over its rim.
        if (std::abs(local.x) <= 0.5f * _moneyBoxInnerSize.x &&
            std::abs(local.z) <= 0.5f * _moneyBoxInnerSize.z && local.y >= -0.05f &&
            local.y <= 2.0f * _moneyBoxInnerSize.y)
            ++count;
    }
    return count;
}

}  // namespace Game::Controllers

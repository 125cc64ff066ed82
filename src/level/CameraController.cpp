/*
 * Moves the main camera and a separate look-at transform between pairs of scene markers, one pair
 * per pose, and keeps the camera turned towards that transform on every update.
 * UpdateCameraPositon is the main entry: it kills the running flights, reads the level state, and
 * starts a flight or a cut with its field of view. When the flight or the zoom ends, Arrive hands
 * control back to the level, its machine or the tutorial. The markers have to be set before a pose
 * is used, and references are held weakly and checked at each use.
 */
#include "level/CameraController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "level/GameHud.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/MechanicController.h"
#include "level/MechanicRegistry.h"

namespace Game::Controllers {

using System::LevelStates;

void CameraController::OnInstaller(engine::Container& container) {
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    _gameManager = container.TryResolve<Game::Managers::GameManager>();
    _gameView = container.TryResolve<Game::Views::GameHud>();
    EnsureCamera();
}

void CameraController::Start() {
    EnsureCamera();
}

// Fills only what is still empty, so repeated calls are harmless and a target given through
// SetCameraTarget is kept. OnInstaller, Start and the pose changes all call it, which lets a
// camera that appears late still be picked up.
void CameraController::EnsureCamera() {
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    if (!_mainCameraTarget) {
        engine::GameObject* target = engine::CreateChild(transform(), "MainCameraTarget");
        _mainCameraTarget = &target->transform();
    }
}

engine::Camera* CameraController::MainCamera() const {
    return _mainCamera.Get();
}

void CameraController::SetMarkers(Pose pose, engine::Transform* camera, engine::Transform* target) {
    // Count is the size of the array, so using it as an index would write one past the end.
    if (pose == Pose::Count) return;
    _poses[static_cast<size_t>(pose)] = {camera, target};
}

void CameraController::Update() {
    LookAtTarget();
}

void CameraController::LookAtTarget() {
    engine::Camera* cam = _mainCamera.Get();
    engine::Transform* target = _mainCameraTarget.Get();
    if (!cam || !target) return;
    if (cam->transform().position() == target->position()) return;  // no direction to look along
    cam->transform().LookAt(target->position());
}

void CameraController::SetFieldOfView(float value) {
    if (engine::Camera* cam = _mainCamera.Get()) cam->fieldOfView = value;
}

// The zoom takes one second. With no camera the arrival runs at once, so a state waiting for it is
// not held up.
void CameraController::TweenFieldOfView(float to, Arrival arrival) {
    engine::Camera* cam = _mainCamera.Get();
    if (!cam) {
        Arrive(arrival);  // nothing to wait for
        return;
    }
    engine::Ref<engine::Camera> ref = cam;
    engine::Ref<CameraController> self = this;
    // The state is remembered at the start and compared at the end. If the level has moved from
    // the money catch to the gift meanwhile, the late arrival is dropped instead of reaching the
    // gift state.
    const LevelStates state = _levelManager ? _levelManager->LevelState : LevelStates{};
    engine::tween::To<float>([ref] { return ref ? ref->fieldOfView : 0.0f; },
                             [ref](float v) {
                                 if (ref) ref->fieldOfView = v;
                             },
                             to, 1.0f, cam)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, arrival, state] {
            if (self && self->_levelManager && self->_levelManager->LevelState == state)
                self->Arrive(arrival);
        });
}

// Sets positions only; the camera turns to the new target on the next Update.
void CameraController::SetMenuCamera() {
    EnsureCamera();
    PlaceAt(Pose::Menu);
    SetFieldOfView(_onMenuFieldOfView);
}

// Both markers are checked before either position is written, so the camera and its target never
// end up in different poses. No arrival follows from here.
void CameraController::PlaceAt(Pose pose) {
    const Marker& m = _poses[static_cast<size_t>(pose)];
    engine::Camera* cam = _mainCamera.Get();
    if (!cam || !m.Cam || !m.Target || !_mainCameraTarget) {
        LogSystem::LogManager::LogWarning(this, "A camera marker is missing; the camera stays where it is");
        return;
    }
    cam->transform().SetPosition(m.Cam->position());
    _mainCameraTarget->SetPosition(m.Target->position());
}

// Camera and target fly for the same duration, and the arrival hangs on the target's tween alone
// so that it runs once. With a marker missing neither tween starts and no arrival follows.
void CameraController::Move(Pose pose, float duration, Arrival arrival, bool fovEveryUpdate) {
    const Marker& m = _poses[static_cast<size_t>(pose)];
    engine::Camera* cam = _mainCamera.Get();
    engine::Transform* target = _mainCameraTarget.Get();
    if (!cam || !m.Cam || !m.Target || !target) {
        LogSystem::LogManager::LogWarning(this, "A camera marker is missing; the camera stays where it is");
        return;
    }
    engine::tween::Move(cam->transform(), m.Cam->position(), duration);
    // The target marker may outlive the controller; the callbacks check it is still there.
    engine::Ref<CameraController> self = this;
    engine::tween::Move(*target, m.Target->position(), duration)
        .OnUpdate([self, fovEveryUpdate] {
            if (!self) return;
            self->LookAtTarget();
            // Writes the counter's field of view whatever the pose, so the flag suits only the
            // counter flight. The view jumps to 60 on the first update instead of zooming.
            if (fovEveryUpdate) self->SetFieldOfView(_onCounterFieldOfView);
        })
        .OnComplete([self, arrival] {
            if (self) self->Arrive(arrival);
        });
}

void CameraController::Arrive(Arrival arrival) {
    switch (arrival) {
        case Arrival::Color:
            if (_levelManager) {
                _levelManager->CameraMovedAfterTapToStart = true;
                _levelManager->EnableColorTubesCanvas();
            }
            break;
        case Arrival::Tutorial:
        case Arrival::CounterFov:
            if (_gameManager) _gameManager->StartTutorial();
            break;
        case Arrival::Machine:
            // The machine hears of the camera before the tutorial starts, so it is already
            // notified when the hint is requested.
            if (_levelManager)
                if (MechanicController* machine = _levelManager->Registry().Find(_levelManager->LevelState))
                    machine->OnCameraArrived();
            if (_gameManager) _gameManager->StartTutorial();
            break;
        case Arrival::None:
            break;
    }
}

// Flights are killed before the level is looked up, so an old arrival cannot run in the new state,
// even when the new state has no pose of its own.
void CameraController::UpdateCameraPositon() {
    EnsureCamera();
    engine::Camera* cam = _mainCamera.Get();
    // Killing by target also drops the completion step of a flight still under way.
    if (cam) engine::tween::Kill(&cam->transform());
    if (_mainCameraTarget) engine::tween::Kill(_mainCameraTarget.Get());
    if (!_levelManager) return;

    switch (_levelManager->LevelState) {
        case LevelStates::OnColorMachineState: {
            SetFieldOfView(_onColorFieldOfView);
            const Marker& m = _poses[static_cast<size_t>(Pose::Color)];
            // A camera already standing exactly on the marker skips the one-second flight and
            // arrives immediately.
            if (cam && m.Cam && cam->transform().position() == m.Cam->position()) {
                Arrive(Arrival::Color);
                return;
            }
            if (_gameView) _gameView->DisableChecks();
            Move(Pose::Color, 1.0f, Arrival::Color);
            break;
        }
        case LevelStates::OnPrintMachineState:
            _levelManager->DisableTutorialHand();
            // The flight lasts 1.5 seconds and the zoom 1, so the view settles half a second
            // before the tutorial is requested.
            Move(Pose::Print, 1.5f, Arrival::Tutorial);
            TweenFieldOfView(_onPrintFieldOfView);
            break;
        case LevelStates::OnCutterMachineState:
            _levelManager->DisableTutorialHand();
            Move(Pose::Cutter, 1.5f, Arrival::Tutorial);
            TweenFieldOfView(_onCutterFieldOfView);
            break;
        case LevelStates::OnFiligranMachineState:
            Move(Pose::Filigran, 1.0f, Arrival::Tutorial);
            TweenFieldOfView(_onFligranFieldOfView);
            break;
        case LevelStates::OnMoneySeparationState:
            Move(Pose::Separate, 1.0f, Arrival::Tutorial);
            TweenFieldOfView(_onSeparateFieldOfView);
            break;
        case LevelStates::OnMoneyCounterMachineSate:
            Move(Pose::Counter, 1.5f, Arrival::CounterFov, true);
            break;
        case LevelStates::OnSortMachineState:
            Move(Pose::Sort, 1.0f, Arrival::Tutorial);
            TweenFieldOfView(_onSortMachineFieldOfView);
            break;
        case LevelStates::OnAtmMachineState:
            Move(Pose::Atm, 1.0f, Arrival::Tutorial);
            TweenFieldOfView(_onAtmMachineFieldOfView);
            break;
        case LevelStates::OnSortAtmMachineState:
            // Only the flight carries the arrival; the zoom keeps its default of None, otherwise
            // the machine would be notified twice.
            Move(Pose::SortAtm, 1.0f, Arrival::Machine);
            TweenFieldOfView(_onSortAtmFieldOfView);
            break;
        case LevelStates::OnMoneyCatchState:
            PlaceAt(Pose::MoneyCatch);
            // A cut has no flight updating the direction, so the camera is turned here at once.
            // The arrival is given to the zoom, the only tween left to wait for.
            LookAtTarget();
            TweenFieldOfView(_onMoneyCatchFieldOfView, Arrival::Machine);
            break;
        case LevelStates::OnGiftState:
            PlaceAt(Pose::Gift);
            LookAtTarget();
            SetFieldOfView(_onAtmMachineFieldOfView);
            break;
        default:
            break;
    }
}

// Neither screen flight has an arrival, so going to the screen and back does not request the ATM
// tutorial again.
void CameraController::AtmOnScreenCamera() {
    Move(Pose::AtmScreen, 1.0f, Arrival::None);
}

void CameraController::AtmOffScreenCamera() {
    Move(Pose::Atm, 1.0f, Arrival::None);
}

}  // namespace Game::Controllers

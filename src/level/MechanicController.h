#pragma once
#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/input/Touch.h"
#include "level/TouchRouting.h"
#include "model/LevelStates.h"

namespace Game::Managers {
class LevelManager;
}

namespace Game::Controllers {

/// What the level flow needs of a machine: the state it plays, how to enter it and where its
/// touches go. The flow keeps one per state in its `MechanicRegistry` and includes no machine.
class MechanicController : public engine::Component {
public:
    /// The level state this machine plays; one machine per state in a scene.
    virtual System::LevelStates State() const = 0;

    /// Stores the collaborators from the scene's container; the installer calls it once.
    virtual void OnInstaller(engine::Container& container) {}

    /// Called by the flow after it has switched the state, the machine model, the panel and
    /// the camera. Builds what the state needs (a bale through the level manager's builders)
    /// and starts the machine. The machine ends its state once, by calling
    /// `LevelManager::StartNextMechanic` after recording its tutorial flag.
    virtual void EnterState(Game::Managers::LevelManager& levelManager) = 0;

    /// Whether the flow clears the previous bale before `EnterState` (false for machines that
    /// play over what the last state left, such as the colour machine and the bonus).
    virtual bool ClearsSceneOnEnter() const { return true; }

    /// Touches of the current state; called only while this machine's state is current.
    virtual void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) {}

    /// The flow is returning the scene's bales and notes to the pool: undo what this machine
    /// added to pooled objects (components, flags, constraints) so the next user finds them clean.
    virtual void OnClearScene() {}

    /// The camera has reached this machine after the tap to start.
    virtual void OnCameraArrived() {}

    /// The step of the machine that its tutorial hint depends on: the ATM machines'
    /// `AtmMachineStates`, the bonus's `MoneyCatchState`; 0 for machines with one step.
    virtual int TutorialStep() const { return 0; }

    /// For a drag hint between objects the machine makes each level (a bundle and its box): the
    /// two ends as they are now. False when the machine has none; the scene's markers serve then.
    virtual bool TutorialDragEnds(engine::Transform*& from, engine::Transform*& to) const { return false; }
};

/// For machines played by one dragged finger: a begin, its moves and its end go to the machine's
/// `TouchBegin`, `TouchMoving` and `TouchEnded` with the touch's position. A cancelled touch ends
/// the drag like a lifted finger, or what it holds would hang mid-drag.
template <typename Machine>
void RouteDrag(Machine& machine, Game::Managers::TouchEventKind kind, const engine::Touch& touch) {
    using Game::Managers::TouchEventKind;
    switch (kind) {
        case TouchEventKind::Begin:
            machine.TouchBegin(touch.position);
            break;
        case TouchEventKind::Moved:
            machine.TouchMoving(touch.position);
            break;
        case TouchEventKind::Ended:
        case TouchEventKind::Canceled:
            machine.TouchEnded(touch.position);
            break;
        default:
            break;
    }
}

}  // namespace Game::Controllers

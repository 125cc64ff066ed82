#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "level/MechanicController.h"

namespace Game::Managers {
class GameEvents;
class LevelManager;
}  // namespace Game::Managers
namespace Game::Views {
class GameHud;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

class LevelObjectController;
class TutorialController;

/// The print machine: while a finger is held, the bale's slices are fed one by one from the
/// intake through the print point onto the output stack, at most one per first move.
class PrintMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.PrintMachineController";
    /// Length of a slice's first move (intake to print point), which also gates the next feed.
    static constexpr float kFeedSeconds = 0.15f;
    /// Length of the drop onto the output stack and of the turn to upright.
    static constexpr float kDropSeconds = 0.15f;
    static constexpr float kTurnSeconds = 0.3f;
    /// From the last feed to the next mechanic.
    static constexpr float kStateDoneDelay = 0.7f;

    /// The three scene points: intake (where the bale is built), print point, output stack base.
    void SetScenePoints(engine::Transform* startPos, engine::Transform* targetPos, engine::Transform* endPos);

    void OnInstaller(engine::Container& container) override;
    System::LevelStates State() const override { return System::LevelStates::OnPrintMachineState; }
    /// Builds the level's bale at the intake and readies the machine.
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    /// Every held frame (moved or still) tries one feed.
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;

    /// The intake's world position: where the level builds this state's bale.
    glm::vec3 GetCreateBalePoint() const;
    void InitPrintMachine(engine::Transform* baleObject,
                          const std::vector<engine::GameObject*>& allSliceObjectList, float deltaYPos,
                          int moneyCountOnSlice);
    /// One feed attempt; called for every held (moved or still) touch frame.
    void OnTouchStationary();

    int SliceCount() const { return static_cast<int>(_allSliceObjectList.size()); }
    /// Slices fed so far.
    int TabCount() const { return _tabCount; }
    /// Slices still waiting at the intake (what the counter shows).
    int SlicesLeft() const { return SliceCount() - _tabCount; }
    bool IsStateDone() const { return _isStateDone; }
    /// The point slice k of the bale lands on in the output stack.
    glm::vec3 LandingPoint(int k) const;

    /// False keeps the machine in its state after the last feed (the frame benchmark holds a
    /// finger for ever and measures the print state, not what follows it).
    bool EndOnTouch = true;

private:
    void StateDone();
    void PlayAudio(int which);

    engine::Ref<engine::Transform> _baleObject;
    std::vector<engine::Ref<engine::GameObject>> _allSliceObjectList;
    engine::Ref<engine::Transform> _startPos;
    engine::Ref<engine::Transform> _targetPos;
    engine::Ref<engine::Transform> _endPos;
    glm::vec3 _currentTargetPos{0.0f};
    glm::vec3 _currentEndPos{0.0f};
    float _targetPosX = 0.0f;
    float _endPosX = 0.0f;
    float _scaleXMoney = 0.0f;
    int _tabCount = 0;
    bool _isProcessDone = true;
    bool _isStateDone = true;
    float _deltaSlicePos = 0.0f;

    engine::Ref<Game::Views::GameHud> _gameView;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    // A plain service of the scene's container, which outlives every scene component.
    LevelObjectController* _levelObjectController = nullptr;
    engine::Ref<TutorialController> _tutorialController;
};

}  // namespace Game::Controllers

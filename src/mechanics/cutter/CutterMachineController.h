#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "feedback/AudioType.h"
#include "level/MechanicController.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine
namespace Game::GameObjects {
class MoneyObject;
}
namespace Game::Managers {
class LevelManager;
}
namespace Game::Audio {
class AudioManager;
}

namespace Game::Controllers {

class TutorialController;

/// The guillotine: a tall bale is pushed into the blade; dragging down lowers it and cuts the
/// column beyond it loose, lifting the finger sends the blade back up and, once the column is
/// through, steps the bale forward one note. Cut pieces fall into the money box under physics.
class CutterMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.CutterMachineController";
    /// Cutter bales are always this tall, whatever the level prints.
    static constexpr int kSliceCount = 40;
    static constexpr float kEntrySeconds = 1.5f;
    static constexpr float kReturnSeconds = 0.5f;
    static constexpr float kStepSeconds = 0.5f;
    static constexpr float kBoxSeconds = 0.6f;
    static constexpr float kStateDoneDelay = 1.0f;

    /// What the scene authors: the blade (its first child is the cutting edge), the money box,
    /// its floor and two positions, and the bale's build and entry points. The blade heights and
    /// the drag gain belong to the blade's placement and the bale's size.
    struct SceneReferences {
        engine::GameObject* Cutter = nullptr;
        engine::Transform* MoneyBox = nullptr;
        engine::Transform* MoneyBoxStartPoint = nullptr;
        engine::Transform* MoneyBoxTargetPoint = nullptr;
        engine::Collider* BottomBigCollider = nullptr;
        engine::Transform* BaleCreatePoint = nullptr;
        engine::Transform* OriginOfMachine = nullptr;
        /// Lowest blade height, compared with the blade's world y.
        float LowestWorldY = -0.142f;
        /// Highest blade height, compared with the blade's local y.
        float HighestLocalY = 0.18f;
        /// World units the blade travels for a drag over the whole screen height.
        float DragWorldPerScreen = 2.0f;
        /// Inside of the box (width, wall height, depth), measured from the centre of its floor.
        glm::vec3 MoneyBoxInnerSize{0.0f};
    };
    void SetSceneReferences(const SceneReferences& refs);

    System::LevelStates State() const override { return System::LevelStates::OnCutterMachineState; }
    void OnInstaller(engine::Container& container) override;
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    /// World position where the level builds this state's bale.
    glm::vec3 GetCreateBalePoint() const;
    void InitCutterMachine(engine::Transform* baleObject,
                           const std::vector<engine::GameObject*>& allMoneyObject);
    void OnTouchBegin();
    /// `touchPos` carries the touch's screen delta since the last frame (z = 0).
    void OnTouchMoving(const glm::vec3& touchPos);
    void OnTouchEnded();

    /// The bale has arrived; touches reach the blade only from then on.
    bool IsStateReady = false;

    // What the machine has done, for the HUD, the bot and tests.
    int MoveCounter() const { return _moveCounter; }
    /// Cuts the bale takes: one per column.
    int ColumnCount() const { return _moneyCountOnSlice + 1; }
    /// Columns cut through so far.
    int CutsMade() const { return _cutsMade; }
    int PiecesReleased() const { return static_cast<int>(_allRigidAddedMoney.size()); }
    int PieceCount() const { return static_cast<int>(_pieces.size()); }
    /// Released pieces lying inside the money box now.
    int PiecesInBox() const;
    /// The finger may drag the blade now (not returning, not stepping).
    bool CanDrag() const {
        return IsStateReady && !_isCutted && _isCutterUp && !_isStateDone && _moveCounter <= ColumnCount();
    }
    /// Changes with every bale, so a watcher can tell two bales of one level apart.
    unsigned BaleSession() const { return _session; }
    /// The blade is down at its lowest height.
    bool BladeAtBottom() const;
    bool IsTouched() const { return _isTouched; }
    bool IsStateDone() const { return _isStateDone; }
    bool IsBoxMoved() const { return _isBoxMoved; }
    bool IsBoxArrived() const { return _isBoxArrived; }
    engine::Transform* Blade() const;
    engine::Transform* BladeEdge() const { return _cutterEdge.Get(); }
    engine::Transform* MoneyBox() const { return _moneyBox.Get(); }
    /// Inside of the box (width, wall height, depth) from the centre of its floor.
    glm::vec3 MoneyBoxInnerSize() const { return _moneyBoxInnerSize; }

private:
    struct Piece {
        engine::Ref<engine::GameObject> Object;
        engine::Ref<engine::Rigidbody> Body;
        engine::Ref<Game::GameObjects::MoneyObject> Money;
        bool InBale = true;  // not cut loose yet
    };
    /// A piece carried sideways with others by one shared tween.
    struct Slide {
        size_t Index;
        float FromX;
    };

    void Release(Piece& piece, bool lastPiece);
    void BladeReturned();
    void StepBale();
    void LastColumn();
    void DropReleased();
    void Drop(Piece& piece);
    void MoneyFalled();
    void MoveBox();
    void FallHaptic();
    void LastColumnMoved();
    void LastPiecesArrived();
    void SlideTogether(std::vector<Slide>& group, float distance, float seconds,
                       void (CutterMachineController::*arrived)());
    void BoxArrived();
    void StateDone();
    Game::Audio::AudioManager* Audio() const;
    void PlayOnce(Game::Audio::AudioType type);

    engine::Ref<engine::GameObject> _cutter;
    engine::Ref<engine::Transform> _cutterEdge;
    glm::vec3 _cutterFirstPosition{0.0f};
    glm::vec3 _cutterTargetPosition{0.0f};
    glm::vec3 _cutterUpTargetPosition{0.0f};
    engine::Ref<engine::Transform> _baleObject;
    std::vector<Piece> _pieces;
    std::vector<size_t> _allRigidAddedMoney;  // indices into _pieces, in release order
    int _moneyCountOnSlice = 0;
    int _moveCounter = 1;
    int _cutsMade = 0;
    float _moneyXScale = 0.0f;
    float _moneyEdgeXScale = 0.0f;
    float _deltaTouchPositionY = 0.0f;
    bool _isTouched = false;
    bool _isCutted = false;
    bool _isCutterUp = true;
    bool _isBaleMoved = false;
    bool _isCutSoundPlayed = false;
    bool _isBeforeLastPieceSound = false;
    bool _isLastPieceSound = false;
    bool _isStateDone = true;
    bool _isBoxMoved = false;
    /// The box is in place and its floor solid: released pieces may drop.
    bool _isBoxArrived = false;
    /// Pieces were to drop before the box was in place; they drop when it arrives.
    bool _isDropWaiting = false;
    // The last column's notes past the blade, and the pieces behind it, each group carried by one
    // tween (a tween for each piece would cost an allocation each).
    std::vector<Slide> _lastColumnSlide;
    std::vector<Slide> _lastPieceSlide;
    /// Bumped by every entry: delayed steps of an earlier bale do nothing.
    unsigned _session = 0;
    /// The mixer playing this machine's looping ambience, until it is stopped.
    engine::Ref<Game::Audio::AudioManager> _ambience;

    engine::Ref<engine::Transform> _moneyBox;
    engine::Ref<engine::Transform> _moneyBoxStartPoint;
    engine::Ref<engine::Transform> _moneyBoxTargetPoint;
    engine::Ref<engine::Collider> _bottomBigCollider;
    engine::Ref<engine::Transform> _baleCreatePoint;
    engine::Ref<engine::Transform> _originOfMachine;
    float _lowestWorldY = -0.142f;
    float _highestLocalY = 0.18f;
    float _dragWorldPerScreen = 2.0f;
    glm::vec3 _moneyBoxInnerSize{0.0f};

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    engine::Ref<TutorialController> _tutorialController;
};

}  // namespace Game::Controllers

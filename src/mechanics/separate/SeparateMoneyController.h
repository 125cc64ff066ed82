#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "level/MechanicController.h"

namespace Game::Managers {
class LevelManager;
}
namespace Game::GameObjects {
class MoneyObject;
}

namespace Game::Controllers {

class LevelImageController;

/// Which end a swipe sends the top note to. Bad notes belong on the left, good ones on the right.
enum class SeparationSide { Left, Right };

/// Whether sending a note of this quality to `side` is the right call.
constexpr bool IsRightSeparation(bool isBadMoney, SeparationSide side) {
    return isBadMoney == (side == SeparationSide::Left);
}

/// The separation table: ten notes, some bad; each swipe sends the top note left (bad) or right
/// (good) with a right-or-wrong verdict, and the state ends once every note is away.
class SeparateMoneyController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.SeparateMoneyController";
    static constexpr int kNoteCount = 10;
    /// Notes are worse here than the colour machine left them, so there is always something to find.
    static constexpr int kExtraBadPercentage = 10;
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kStateDoneDelay = 0.6f;

    /// The stack's build point and the two ends, placed (and turned) in the scene.
    void SetScenePoints(engine::Transform* createPoint, engine::Transform* leftEndPoint,
                        engine::Transform* rightEndPoint);

    System::LevelStates State() const override { return System::LevelStates::OnMoneySeparationState; }
    void OnInstaller(engine::Container& container) override;
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;

    glm::vec3 GetBaleCreatePoint() const;
    void InitSeparationMachine(engine::Transform* baleObject,
                               const std::vector<engine::GameObject*>& allMoneyObjectList);
    void SwipeLeft() { Swipe(SeparationSide::Left); }
    void SwipeRight() { Swipe(SeparationSide::Right); }

    // What the table has done, for the bot and tests.
    int NoteCount() const { return static_cast<int>(_allMoney.size()); }
    int RemainingNotes() const;
    int RightCount() const { return _rightCount; }
    int WrongCount() const { return _wrongCount; }
    /// The note the next swipe takes (the top of what is left), or null.
    Game::GameObjects::MoneyObject* TopNote() const;
    bool IsStateDone() const { return _isStateDone; }

private:
    void Swipe(SeparationSide side);
    void CheckStateCompleted();
    void StateDone(unsigned session);
    std::shared_ptr<engine::Sprite> NoteSprite(const std::string& imagePath);

    engine::Ref<engine::Transform> _createPoint;
    engine::Ref<engine::Transform> _baleObject;
    std::vector<engine::Ref<engine::GameObject>> _allMoney;
    float _moneyXScale = 0.0f;
    float _moneyZScale = 0.0f;
    engine::Ref<engine::Transform> _rightEndPoint;
    engine::Ref<engine::Transform> _leftEndPoint;
    int _remainMoney = 0;
    int _rightCount = 0;
    int _wrongCount = 0;
    int _sentLeft = 0;
    int _sentRight = 0;
    bool _isStateDone = true;
    unsigned _session = 0;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> _noteSprites;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    LevelImageController* _levelImageController = nullptr;  // a scene service, lives as long as the scene
};

}  // namespace Game::Controllers

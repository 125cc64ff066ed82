#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "level/MechanicController.h"
#include "vault/AtmMachineStates.h"
#include "vault/AtmScreenController.h"
#include "vault/CreditCardController.h"

namespace engine {
class Collider;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

class CameraController;

/// The ATM: the card goes into the slot, the screen asks for an amount paid with note buttons,
/// and paying it exactly opens the lid, counts the machine's notes onto a stack and sprays
/// them out before the state ends.
class AtmController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.AtmController";
    static constexpr int kNoteCount = 20;
    static constexpr float kLidSeconds = 1.0f;
    static constexpr float kCountSeconds = 0.08f;
    static constexpr float kFlushDelay = 0.5f;
    static constexpr float kFlushSeconds = 2.0f;
    static constexpr float kFlushSpread = 3.0f;

    struct SceneReferences {
        engine::Transform* AtmKapak = nullptr;
        engine::Transform* BaleCreatePoint = nullptr;
        engine::Transform* BaleEndPoint = nullptr;
        engine::Transform* BaleFlushEndPoint = nullptr;
        engine::Collider* BaleCollider = nullptr;
        ControllerHelper::CreditCardController* CreditCard = nullptr;
        ControllerHelper::AtmScreenController* Screen = nullptr;
    };
    /// Authored: the lid, the bale's points and the collider switched off at the start.
    void SetSceneReferences(const SceneReferences& refs);

    /// Installs the card and the screen too: they belong to this machine.
    void OnInstaller(engine::Container& container) override;

    System::LevelStates State() const override { return System::LevelStates::OnAtmMachineState; }
    int TutorialStep() const override { return static_cast<int>(AtmMachineStates); }
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;
    void Update() override;

    glm::vec3 GetBaleCreatePoint() const;
    void InitAtmMachine(const std::vector<engine::GameObject*>& allMoneyObjectList, float deltaSlicePosY);
    void TouchBegin(const glm::vec2& position);
    void TouchMoving(const glm::vec2& position);
    void TouchEnded(const glm::vec2& position);

    /// Read by the tutorial to choose its hint.
    Game::Controllers::AtmMachineStates AtmMachineStates = Game::Controllers::AtmMachineStates::CardState;

    int CountedMoney() const { return _countedMoney; }
    int NoteCount() const { return static_cast<int>(_moneyObjectList.size()); }
    bool IsStateDone() const { return _isStateDone; }
    /// Where the k-th counted note lands.
    glm::vec3 StackPoint(int k) const;
    ControllerHelper::CreditCardController* CardController() const { return _creditCardController.Get(); }
    ControllerHelper::AtmScreenController* Screen() const { return _atmScreenController.Get(); }

private:
    void CreditCardMoveStart();
    void CreditCardStateDone();
    void OpenLid();
    void CountStep();
    void Flush();
    void StateDone();

    engine::Ref<engine::Transform> _atmKapak;
    engine::Ref<engine::Transform> _baleCreatePoint;
    engine::Ref<engine::Transform> _baleEndPoint;
    engine::Ref<engine::Transform> _baleFlushEndPoint;
    engine::Ref<engine::Collider> _baleCollider;
    std::vector<engine::Ref<engine::GameObject>> _moneyObjectList;
    int _countedMoney = 0;
    bool _isMoving = false;
    bool _isStateDone = true;
    /// The machine lacks its card or screen: its state ends as soon as it is live.
    bool _skipPending = false;
    float _deltaSlicePosY = 0.0f;

    engine::Ref<ControllerHelper::CreditCardController> _creditCardController;
    engine::Ref<ControllerHelper::AtmScreenController> _atmScreenController;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    Game::User::UserDataManager* _userDataManager = nullptr;
    engine::Ref<CameraController> _cameraController;
};

}  // namespace Game::Controllers

#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "level/MechanicController.h"
#include "level/MoneyObject.h"
#include "model/MoneyData.h"
#include "vault/AtmMachineStates.h"
#include "vault/BaleParent.h"
#include "vault/SortAtmCreditCardController.h"
#include "vault/SortAtmScreenController.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine
namespace Game::Managers {
class GameManager;
}
namespace Game::Config {
class LevelConfigManager;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

class BaleCreateController;
class SortAtmCreditCardController;
class SortAtmScreenController;
class TutorialController;

/// The sort-ATM: after the card, notes are dragged one at a time from five bales of different
/// values into the money slot until the screen's target (three notes of every bale) is paid.
class SortAtmMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortAtmMachineController";
    static constexpr int kBaleCount = 5;
    static constexpr float kRayLength = 300.0f;
    static constexpr float kSlotEntrySeconds = 0.1f;
    static constexpr float kSlotDrawSeconds = 1.0f;
    static constexpr float kReturnSeconds = 0.5f;
    /// How far along its bale a note may be dragged without reaching the slot.
    static constexpr float kReturnLimit = 2.0f;

    /// Turns a money kind's surface into a note material (authored: the content's note looks).
    using NoteMaterialResolver =
        std::function<std::shared_ptr<engine::Material>(const System::NoteMaterial&)>;

    struct SceneReferences {
        engine::Transform* BaleCreateLeftBorder = nullptr;
        engine::Transform* BaleCreateRightBorder = nullptr;
        engine::Transform* MoneyStartPosInSlot = nullptr;
        engine::Transform* MoneyEndPosInSlot = nullptr;
        engine::Prefab DefaultBaleParent;
        NoteMaterialResolver NoteMaterial;
        SortAtmCreditCardController* CreditCard = nullptr;
        SortAtmScreenController* Screen = nullptr;
    };
    void SetSceneReferences(SceneReferences refs);

    /// Installs the card and the screen too: they belong to this machine.
    void OnInstaller(engine::Container& container) override;

    System::LevelStates State() const override { return System::LevelStates::OnSortAtmMachineState; }
    /// No step to teach while the camera is still on its way: a hint then points at a machine
    /// that is not yet in view.
    int TutorialStep() const override { return _inView ? static_cast<int>(AtmMachineStates) : kNotInView; }
    static constexpr int kNotInView = -1;
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnCameraArrived() override;
    /// The camera has reached the machine in this state: its hints may show.
    bool InView() const { return _inView; }
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;
    void Update() override;

    void InitSortAtmMachine(int baleCount);
    void TouchBegin(const glm::vec2& position);
    void TouchMoving(const glm::vec2& position);
    void TouchEnded(const glm::vec2& position);
    /// Ends the state (once).
    void StateDone();

    /// Read by the tutorial to choose its hint.
    Game::Controllers::AtmMachineStates AtmMachineStates = Game::Controllers::AtmMachineStates::CardState;
    /// Raised with a note's value when the note enters the slot.
    engine::Multicast<int> MoneyInSlot;
    std::vector<std::shared_ptr<const System::MoneyData>> AllMoneyData;

    int TargetAmount() const { return _targetAmount; }
    bool IsLocked() const { return _isLock; }
    bool IsStateDone() const { return _isStateDone; }
    const std::vector<Game::GameObjects::AtmBaleObject>& StateBales() const { return _drawnBales; }
    const std::vector<glm::vec3>& BaleCreatePoints() const { return _baleCreatePoints; }
    const std::vector<engine::Ref<engine::GameObject>>& Bales() const { return _bales; }
    const std::vector<engine::Ref<Game::GameObjects::BaleParent>>& BaleParents() const {
        return _allBaleParents;
    }
    const std::vector<engine::Ref<Game::GameObjects::MoneyObject>>& AllMoneyObject() const {
        return _AllMoneyObject;
    }
    Game::GameObjects::MoneyObject* HoldingMoney() const { return _currentHoldingMoney.Get(); }
    /// Attempts started in this state (1 until a reset).
    int Attempts() const { return _attempts; }
    SortAtmScreenController* Screen() const { return _sortAtmScreenController.Get(); }
    SortAtmCreditCardController* CardController() const { return _sortAtmCreditCardController.Get(); }
    /// Where the notes rest in the slot once inserted.
    glm::vec3 SlotPoint() const;
    /// Where a note enters the slot (world), for a player aiming at it.
    glm::vec3 SlotEntryPoint() const {
        return _moneyStartPosInSlot ? _moneyStartPosInSlot->position() : SlotPoint();
    }

private:
    void CreditCardMoveStart();
    void CreditCardStateDone();
    void DrawBaleValues(int n);
    void CreateBalePoints(int n);
    void MoneyOnSlot(Game::GameObjects::MoneyObject& money);
    void ReturnHeld();
    void Lock() { _isLock = true; }
    void Unlock() { _isLock = false; }
    void Restart();
    void ClearState();

    engine::Ref<engine::Transform> _baleCreateLeftBorder;
    engine::Ref<engine::Transform> _baleCreateRightBorder;
    engine::Ref<engine::Transform> _moneyStartPosInSlot;
    engine::Ref<engine::Transform> _moneyEndPosInSlot;
    engine::Prefab _defaultBaleParent;
    NoteMaterialResolver _noteMaterial;

    std::vector<glm::vec3> _baleCreatePoints;
    engine::Ref<engine::Camera> _cameraMain;
    int _baleCount = kBaleCount;
    engine::Ref<Game::GameObjects::MoneyObject> _currentHoldingMoney;
    std::vector<Game::GameObjects::AtmBaleObject> _stateBales;
    /// The values of this attempt, kept after the draw list is cleared (tests, the bot's record).
    std::vector<Game::GameObjects::AtmBaleObject> _drawnBales;
    std::vector<engine::Ref<engine::GameObject>> _bales;
    std::vector<engine::Ref<Game::GameObjects::MoneyObject>> _AllMoneyObject;
    std::vector<engine::Ref<engine::GameObject>> _allBaleObject;
    std::vector<engine::Ref<Game::GameObjects::BaleParent>> _allBaleParents;
    bool _isLock = false;
    bool _isStateDone = true;
    bool _inView = false;
    /// The machine lacks its card or screen: its state ends as soon as it is live.
    bool _skipPending = false;
    int _targetAmount = 0;
    int _attempts = 0;

    BaleCreateController* _baleCreateController = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;
    engine::Ref<SortAtmCreditCardController> _sortAtmCreditCardController;
    engine::Ref<SortAtmScreenController> _sortAtmScreenController;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    Game::User::UserDataManager* _userDataManager = nullptr;
    engine::Ref<TutorialController> _tutorialController;
    engine::Ref<Game::Managers::GameManager> _gameManager;
};

}  // namespace Game::Controllers

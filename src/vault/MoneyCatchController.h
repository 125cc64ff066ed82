#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "level/MechanicController.h"
#include "level/SortBale.h"
#include "vault/BoxInside.h"
#include "vault/MoneyCatchState.h"

namespace engine {
class Rigidbody;
class Material;
}  // namespace engine
namespace Game::Config {
class LevelConfigManager;
}
namespace System {
struct MoneyData;
}

namespace Game::Controllers {

class BaleCreateController;

/// The money-catch bonus: for fifteen seconds bundles drop from above, left and right, and a
/// box under the finger catches them. The caught sum goes to the HUD, which pays it out.
/// Sits on its own arena object: hiding it at the end hides only the arena.
class MoneyCatchController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.MoneyCatchController";
    using KindMaterial = std::function<std::shared_ptr<engine::Material>(const System::MoneyData&)>;

    struct SceneRefs {
        engine::Transform* Box = nullptr;
        BoxInside* Inside = nullptr;
        engine::Transform* MoneyBaleCreatePoint = nullptr;
        engine::Transform* RightUpPoint = nullptr;
        engine::Transform* LeftUpPoint = nullptr;
        engine::Transform* RightMiddleUpPoint = nullptr;
        engine::Transform* LeftMiddleUpPoint = nullptr;
        KindMaterial Material;
    };
    void SetSceneReferences(SceneRefs refs);

    void OnInstaller(engine::Container& container) override;
    System::LevelStates State() const override { return System::LevelStates::OnMoneyCatchState; }
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    bool ClearsSceneOnEnter() const override { return false; }
    /// The tutorial's swipe hint belongs to the catch phase only, not to the result screen.
    int TutorialStep() const override { return static_cast<int>(MoneyCatchState); }
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;
    /// The round, its timer and the first bundle wait for the camera to settle on the arena.
    void OnCameraArrived() override;
    void Update() override;
    void FixedUpdate() override;

    /// Readies the arena for a round; the round itself starts on the camera's arrival.
    void InitMoneyCatch();
    void TouchBegin();
    /// `pointer` in screen pixels, origin bottom-left; only its x is used.
    void MovingTouch(const glm::vec2& pointer);
    void TouchEnded();
    glm::vec3 GetCreatePoint() const;

    /// The payout base of a finished day, from the success rules (bound by the HUD, which owns
    /// them); without it every unit of bundle value counts 1.
    std::function<int(int completedLevel)> LevelBase;
    /// Raised once per bonus with the final count; the HUD's result screen takes it.
    std::function<void(int)> StateDoneEvent;

    Game::Controllers::MoneyCatchState MoneyCatchState = Game::Controllers::MoneyCatchState::Success;
    bool IsTimeUp = false;
    bool IsStarted() const { return _stateStarted; }
    /// Entered, with the camera still on its way to the arena.
    bool AwaitsCamera() const { return _awaitingCamera; }
    float TimeLeft() const { return _timer; }
    int Released() const { return _counter; }
    int Factor() const;
    int Count() const;
    BoxInside* Inside() const { return _boxInside.Get(); }
    engine::Transform* Box() const { return _box.Get(); }
    std::vector<engine::Ref<Game::GameObjects::SortBale>> AllSortBales;
    std::vector<engine::Ref<Game::GameObjects::SortBale>> AllSortBalesLimited;

private:
    void CreateSortBales(int targetCount);
    void Reserve();
    void Release();
    void CountChanged(int count);
    void FallInBox();
    void StateDone();
    void ReturnBundles();
    std::shared_ptr<engine::Material> MaterialFor(const std::shared_ptr<const System::MoneyData>& kind);

    // A round's lists, kept between rounds and sized when the scene is built, so setting up a
    // round allocates nothing: the kinds not yet shown by a limited bundle, the kinds on offer
    // and the look made for each kind.
    std::vector<std::shared_ptr<const System::MoneyData>> _freeKinds;
    std::vector<std::shared_ptr<const System::MoneyData>> _unlockedKinds, _usableKinds, _ownKinds;
    std::vector<std::pair<std::shared_ptr<const System::MoneyData>, std::shared_ptr<engine::Material>>>
        _kindMaterials;

    engine::Ref<engine::Transform> _box;
    engine::Ref<engine::Rigidbody> _boxRigidBody;
    engine::Ref<BoxInside> _boxInside;
    engine::Ref<engine::Transform> _moneyBaleCreatePoint;
    engine::Ref<engine::Transform> _rightUpPoint;
    engine::Ref<engine::Transform> _leftUpPoint;
    engine::Ref<engine::Transform> _rightMiddleUpPoint;
    engine::Ref<engine::Transform> _leftMiddleUpPoint;
    KindMaterial _kindMaterial;

    int _counter = 0;
    bool _isBoxMoving = false;
    glm::vec3 _boxPosition{0.0f};
    float _timer = 15.0f;
    bool _stateStarted = false;
    bool _awaitingCamera = false;
    bool _ending = false;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    // Scene-wide services bound for the scene's whole life.
    BaleCreateController* _baleCreateController = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;
};

}  // namespace Game::Controllers

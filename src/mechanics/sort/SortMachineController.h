#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "level/MechanicController.h"
#include "level/SortBale.h"
#include "mechanics/sort/SortRules.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine
namespace Game::Config {
class LevelConfigManager;
}
namespace Game::Controllers {
class BaleCreateController;
}

namespace Game::Controllers {

/// The sort machine: fifteen bales of three kinds lie on a desk; each is picked with a finger,
/// glided over the desk and dropped on the box of its kind (any other drop sends it back). The
/// state ends once every bale is sorted and the last one has landed.
class SortMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortMachineController";
    static constexpr float kPickRayLength = 300.0f;
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseBackSeconds = 0.3f;
    /// A loose bale this far below the desk's top has fallen off (or through) it.
    static constexpr float kLostDepth = 1.0f;

    /// Turns a money kind into the material its bales and its box show.
    using KindMaterial = std::function<std::shared_ptr<engine::Material>(const System::MoneyData&)>;

    /// Authored scene references: the scatter box corners, the ends of the target row, the
    /// desk's top, the target template (child 0 the kind's mesh, child 1 the highlight) and
    /// the layers the pick ray hits.
    struct SceneRefs {
        engine::Transform* RightUpPosition = nullptr;
        engine::Transform* LeftDownPosition = nullptr;
        engine::Transform* LeftTargetBalePoint = nullptr;
        engine::Transform* RightTargetBalePoint = nullptr;
        engine::Transform* DeskUpPivot = nullptr;
        engine::Prefab DefaultTargetBale;
        engine::LayerMask MoneyLayerMask = engine::LayerMask::DefaultRaycastLayers();
        KindMaterial Material;
    };
    void SetSceneReferences(SceneRefs refs);

    void OnInstaller(engine::Container& container) override;

    System::LevelStates State() const override { return System::LevelStates::OnSortMachineState; }
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;
    /// A loose bundle and the box of its kind.
    bool TutorialDragEnds(engine::Transform*& from, engine::Transform*& to) const override;
    void Update() override;

    void InitSortMachine();
    /// `touchPosition` in screen pixels, origin bottom-left.
    void TouchBegin(const glm::vec2& touchPosition);
    void MovingTouch(const glm::vec2& pointerPosition);
    void TouchEnded();

    std::vector<engine::Ref<Game::GameObjects::SortBale>> AllSortBales;
    std::vector<engine::Ref<Game::GameObjects::SortBale>> AllSortBalesLimited;
    std::vector<engine::Ref<Game::GameObjects::TargetBale>> AllTargetBale;

    /// The bale being dragged, or null.
    Game::GameObjects::SortBale* HeldBale() const { return _onMoveSortBale.Get(); }
    int SortedCount() const { return static_cast<int>(_sortedBales.size()); }
    bool IsStateDone() const { return _isStateDone; }
    /// Bales that fell off the desk and were put back, this state.
    int BalesRecovered() const { return _balesRecovered; }
    /// Drops this state, onto the right box and back.
    int RightDrops() const { return _rightDrops; }
    int WrongDrops() const { return _wrongDrops; }
    float BaleHeight() const { return _baleYSize; }
    /// The box that takes bales of `value`, or null.
    Game::GameObjects::TargetBale* TargetFor(int value) const;
    /// Where a held bale of `value` glides, and where the next one of its kind lands.
    float GlideHeight(int value) const;

    /// False keeps the machine in its state when the last bale lands (the frame benchmark
    /// measures gliding, not what follows).
    bool EndWhenSorted = true;

private:
    void CreateSortBales(int kindCount);
    void CreateTargetObjects(int count);
    void MeasureBaleHeight();
    void PulseHighlight(Game::GameObjects::TargetBale& target);
    void StopHighlight(int value);
    void OnDropLanded();
    void StateDone();
    int SortedOfValue(int value) const;
    std::shared_ptr<engine::Material> MaterialOf(const System::MoneyData& kind) const;
    engine::Camera* Camera();

    engine::Ref<engine::Transform> _rightUpPosition;
    engine::Ref<engine::Transform> _leftDownPosition;
    engine::Ref<engine::Transform> _leftTargetBalePoint;
    engine::Ref<engine::Transform> _rightTargetBalePoint;
    engine::Ref<engine::Transform> _deskUpPivot;
    engine::Prefab _defaultTargetBale;
    engine::LayerMask _moneyLayerMask = engine::LayerMask::DefaultRaycastLayers();
    KindMaterial _kindMaterial;

    std::vector<engine::Ref<Game::GameObjects::SortBale>> _sortedBales;
    engine::Ref<Game::GameObjects::SortBale> _onMoveSortBale;
    engine::Ref<engine::Camera> _cameraMain;
    float _baleYSize = 0.0f;
    glm::vec3 _lineAreaFirstScale{1.0f};
    /// Drops whose move has not landed yet: the state ends only once none is left.
    int _dropsInFlight = 0;
    bool _isStateDone = true;
    int _rightDrops = 0;
    int _wrongDrops = 0;
    int _balesRecovered = 0;
    std::vector<std::shared_ptr<const System::MoneyData>> _kinds;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    BaleCreateController* _baleCreateController = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;
};

}  // namespace Game::Controllers

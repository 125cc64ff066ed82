#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Transform.h"

namespace engine {
class Camera;
}
namespace Game::Views {
class GameHud;
}
namespace Game::Managers {
class LevelManager;
class GameManager;
}  // namespace Game::Managers

namespace Game::Controllers {

/// The main camera's flights between the machines: each state has a camera marker and a
/// look-at target marker; entering a state tweens camera and target there, and the arrival
/// hands over to the state (tutorial hint, colour bars).
class CameraController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.CameraController";

    /// The poses the scene places markers for.
    enum class Pose {
        Menu,
        Color,
        Print,
        Cutter,
        Counter,
        Filigran,
        Separate,
        Sort,
        Atm,
        AtmScreen,
        Gift,
        MoneyCatch,
        SortAtm,
        Count
    };

    void OnInstaller(engine::Container& container);
    void Start() override;
    void Update() override;

    /// Authored: the camera and target markers of one pose.
    void SetMarkers(Pose pose, engine::Transform* camera, engine::Transform* target);
    /// Authored: the transform the camera looks at (created under the controller when unset).
    void SetCameraTarget(engine::Transform* target) { _mainCameraTarget = target; }

    /// Jumps to the menu pose; running flights are left running.
    void SetMenuCamera();
    /// Stops any flight and flies to the pose of the current level state.
    void UpdateCameraPositon();
    /// The ATM's extra flights to its screen and back; running flights are not stopped.
    void AtmOnScreenCamera();
    void AtmOffScreenCamera();

    engine::Camera* MainCamera() const;
    engine::Transform* CameraTarget() const { return _mainCameraTarget.Get(); }

    static constexpr float _onMenuFieldOfView = 23.2f;
    static constexpr float _onColorFieldOfView = 23.2f;
    static constexpr float _onPrintFieldOfView = 47.5f;
    static constexpr float _onCutterFieldOfView = 25.1f;
    static constexpr float _onCounterFieldOfView = 60.0f;
    static constexpr float _onFligranFieldOfView = 60.0f;
    static constexpr float _onSeparateFieldOfView = 60.0f;
    static constexpr float _onSortMachineFieldOfView = 49.0f;
    static constexpr float _onAtmMachineFieldOfView = 60.0f;
    static constexpr float _onMoneyCatchFieldOfView = 60.0f;
    static constexpr float _onSortAtmFieldOfView = 60.0f;

private:
    struct Marker {
        engine::Ref<engine::Transform> Cam;
        engine::Ref<engine::Transform> Target;
    };
    /// Machine: the state's machine waits for the camera itself (`OnCameraArrived`), then its hint.
    enum class Arrival { None, Color, Tutorial, CounterFov, Machine };

    void EnsureCamera();
    /// Tweens camera and target to a pose; `arrival` runs when the target's tween completes.
    void Move(Pose pose, float duration, Arrival arrival, bool fovEveryUpdate = false);
    void PlaceAt(Pose pose);
    /// `arrival` runs when the zoom ends, if the level is still in the state it began in.
    void TweenFieldOfView(float to, Arrival arrival = Arrival::None);
    void SetFieldOfView(float value);
    void LookAtTarget();
    void Arrive(Arrival arrival);

    std::array<Marker, static_cast<size_t>(Pose::Count)> _poses;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Transform> _mainCameraTarget;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    engine::Ref<Game::Managers::GameManager> _gameManager;
    engine::Ref<Game::Views::GameHud> _gameView;
};

}  // namespace Game::Controllers

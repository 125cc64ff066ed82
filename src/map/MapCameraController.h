#pragma once
#include <span>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Game::Map {

class MapGround;

/// The map's orthographic camera. It never moves: one finger pans the ground under it, two
/// fingers change its size, and the flights ordered by the map scene do both. On a desktop the
/// mouse stands in for the finger and the wheel for the pinch.
class MapCameraController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Map.MapCameraController";
    /// Pinch pixels one wheel notch counts as.
    static constexpr float kWheelPixels = 90.0f;

    /// Raised with the new size after each pinch step. It outlives every scene: a subscriber
    /// unsubscribes before it is destroyed.
    static inline engine::Multicast<float> ZoomChanged;
    /// The camera's size when the map scene was created.
    static inline float InitialZoom = 5.0f;

    engine::Ref<MapGround> _map;
    float _zoomSpeed = 0.003f;
    float _minZoom = 3.0f;
    float _maxZoom = 5.0f;
    float _minZoomForGift = 0.5f;

    /// Takes the camera on this object and its size; the ground is authored in `_map`.
    void OnInject();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Instant centring on the item.
    void CenterCamOnItem(engine::Transform& item);
    /// Zoom in to the item, hold, zoom back out.
    void ZoomAndCenter(engine::Transform& item);
    /// A closer flight that also lowers the ground a little, with a haptic on arrival.
    void ZoomAndCenterForGift(engine::Transform& item);

    /// One frame of touches, as the engine reports them (tests feed their own).
    void HandleTouches(std::span<const engine::Touch> touches);
    /// Changes the size by `delta` pinch pixels (negative zooms in).
    void Zoom(float delta);
    /// Where the ray through a screen point meets the map plane; zero when it does not.
    glm::vec3 MapPoint(glm::vec2 screen) const;
    void ComputeConstraints();
    void EnforceConstraints();

    glm::vec4 constraints() const { return {_mapMinX, _mapMaxX, _mapMinZ, _mapMaxZ}; }
    bool panEnabled() const { return _panEnabled; }
    engine::Camera* camera() const { return _camera.Get(); }

private:
    void Pan(const glm::vec3& delta);
    glm::vec3 CentringDelta(engine::Transform& item) const;
    void Fly(engine::Transform& item, float zoomIn, float drop, float hold, float zoomOut, bool haptic);
    /// The mouse as a finger: pressed begins, held and moved moves.
    bool MouseTouch(engine::Touch& out);

    glm::vec3 _lastDragPt{0.0f};
    engine::Ref<engine::Camera> _camera;
    bool _panEnabled = false;
    bool _constrained = false;
    float _mapMinX = 0.0f, _mapMaxX = 0.0f, _mapMinZ = 0.0f, _mapMaxZ = 0.0f;
    glm::vec2 _lastMouse{0.0f};
    engine::Sequence _flight;
};

}  // namespace Game::Map

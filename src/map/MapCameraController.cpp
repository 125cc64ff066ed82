/*
 * Moves the ground under a still camera and changes the camera's size, driven by touches, mouse,
 * wheel and flights. Update feeds input to HandleTouches, which pans or zooms. Both paths end in
 * EnforceConstraints, which clamps the ground to limits ComputeConstraints derives from the
 * current view, so a new size must be set before the limits are refreshed. Flights are tweens that
 * write position and size directly, without clamping or raising ZoomChanged.
 */
#include "map/MapCameraController.h"

#include <cmath>
#include <vector>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "feedback/HapticManager.h"
#include "map/MapGround.h"

namespace Game::Map {

namespace {
float Clamp(float v, float lo, float hi) {
    // Low bound first, so a map narrower than the view sits at its low bound.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

void MapCameraController::OnInject() {
    _camera = gameObject().GetComponent<engine::Camera>();
    if (!_camera) {
        LogSystem::LogManager::LogError(this, "No camera on the map camera's object");
        return;
    }
    // Static, so each map scene overwrites it; MapCanvasManager scales floating elements by it.
    InitialZoom = _camera->orthographicSize;
}

void MapCameraController::Start() {
    ComputeConstraints();
    EnforceConstraints();
}

// The flight's setters hold a raw camera pointer, so the sequence must not outlive this object.
void MapCameraController::OnDestroy() {
    _flight.Kill();
}

// Solves origin.y + t * direction.y = 0: from height 10 with direction.y -0.5, t is 20. Callers
// can't tell the zero returned for a miss from a hit at the world origin.
glm::vec3 MapCameraController::MapPoint(glm::vec2 screen) const {
    engine::Camera* cam = _camera.Get();
    if (!cam) return glm::vec3(0.0f);
    const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0.0f});
    if (std::abs(ray.direction.y) < 1e-6f) return glm::vec3(0.0f);
    const float t = -ray.origin.y / ray.direction.y;
    if (t <= 0.0f) return glm::vec3(0.0f);
    return ray.GetPoint(t);
}

// Each limit is the ground position that lines a corner marker up with its screen corner. With the
// ground at x = 0, the screen's lower left over x = 3 and BottomLeft at x = 8, _mapMinX is 0 + 3 -
// 8 = -5. The markers move with the ground, so panning leaves the limits unchanged.
void MapCameraController::ComputeConstraints() {
    MapGround* map = _map.Get();
    if (!map || !map->TopLeft || !map->BottomLeft || !map->TopRight || !map->BottomRight) return;
    const glm::ivec2 size = engine::Camera::screenSize();
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    const glm::vec3 p = map->transform().position();
    _mapMaxZ = p.z + (MapPoint({0.0f, h}).z - map->TopLeft->position().z);
    _mapMinZ = p.z + (MapPoint({w, 0.0f}).z - map->BottomRight->position().z);
    _mapMaxX = p.x + (MapPoint({w, h}).x - map->TopRight->position().x);
    _mapMinX = p.x + (MapPoint({0.0f, 0.0f}).x - map->BottomLeft->position().x);
    _constrained = true;
}

void MapCameraController::EnforceConstraints() {
    MapGround* map = _map.Get();
    if (!map) return;
    // A centring asked for before this component started still lands inside the map.
    if (!_constrained) ComputeConstraints();
    glm::vec3 p = map->transform().position();
    p.x = Clamp(p.x, _mapMinX, _mapMaxX);
    p.z = Clamp(p.z, _mapMinZ, _mapMaxZ);
    map->transform().SetPosition(p);
}

void MapCameraController::Update() {
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    if (!touches.empty()) {
        HandleTouches(touches);
        return;
    }
    engine::Touch mouse;
    if (MouseTouch(mouse)) HandleTouches(std::span<const engine::Touch>(&mouse, 1));
    const float wheel = engine::Input::mouseScrollDelta().y;
    // A wheel step of +1 becomes -90 pixels, which at the default speed of 0.003 lowers the size
    // by 0.27.
    if (wheel != 0.0f) Zoom(-wheel * kWheelPixels);
}

bool MapCameraController::MouseTouch(engine::Touch& out) {
    const glm::vec2 pos = engine::Input::mousePosition();
    out.position = pos;
    out.deltaPosition = pos - _lastMouse;
    bool any = false;
    if (engine::Input::GetMouseButtonDown(0)) {
        out.phase = engine::TouchPhase::Began;
        out.deltaPosition = glm::vec2(0.0f);
        any = true;
    } else if (engine::Input::GetMouseButton(0) && pos != _lastMouse) {
        out.phase = engine::TouchPhase::Moved;
        any = true;
    }
    _lastMouse = pos;
    return any;
}

void MapCameraController::HandleTouches(std::span<const engine::Touch> touches) {
    if (touches.empty()) return;
    if (touches.size() == 1) {
        const engine::Touch& t = touches[0];
        if (t.phase == engine::TouchPhase::Began) {
            _lastDragPt = MapPoint(t.position);
            _panEnabled = true;
        } else if (t.phase == engine::TouchPhase::Moved && _panEnabled) {
            const glm::vec3 q = MapPoint(t.position);
            Pan(q - _lastDragPt);
            _lastDragPt = q;
        }
        return;
    }
    const engine::Touch& a = touches[0];
    const engine::Touch& b = touches[1];
    // Taking off the deltas gives the previous finger distance. Spreading from 200 to 300 pixels
    // passes -100, which zooms in.
    const float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float current = glm::length(a.position - b.position);
    Zoom(previous - current);
    // A finger left down after a pinch has to begin again before it pans; otherwise the ground
    // would jump from a stale _lastDragPt.
    _panEnabled = false;
}

void MapCameraController::Pan(const glm::vec3& d) {
    MapGround* map = _map.Get();
    if (!map) return;
    // The map runs ahead of the finger, so a short drag crosses the town.
    map->transform().SetPosition(map->transform().position() + glm::vec3(d.x * 1.5f, 0.0f, d.z * 1.5f));
    EnforceConstraints();
}

void MapCameraController::Zoom(float delta) {
    engine::Camera* cam = _camera.Get();
    if (!cam) return;
    const float size = Clamp(cam->orthographicSize + _zoomSpeed * delta, _minZoomForGift, _maxZoom);
    cam->orthographicSize = size;
    ComputeConstraints();
    EnforceConstraints();
    // Raised last, so subscribers see the new size and the clamped ground.
    ZoomChanged.Invoke(size);
}

// The ground shift that brings the item to the screen centre: centre (0, 0, 0) and item (4, 1, -2)
// give (-4, 0, 2).
glm::vec3 MapCameraController::CentringDelta(engine::Transform& item) const {
    const glm::ivec2 size = engine::Camera::screenSize();
    const glm::vec3 d = MapPoint({size.x * 0.5f, size.y * 0.5f}) - item.position();
    return {d.x, 0.0f, d.z};
}

void MapCameraController::CenterCamOnItem(engine::Transform& item) {
    MapGround* map = _map.Get();
    if (!map) return;
    map->transform().SetPosition(map->transform().position() + CentringDelta(item));
    EnforceConstraints();
}

void MapCameraController::ZoomAndCenter(engine::Transform& item) {
    Fly(item, _minZoom, 0.0f, 1.0f, 0.5f, false);
}

void MapCameraController::ZoomAndCenterForGift(engine::Transform& item) {
    Fly(item, _minZoomForGift, 0.8f, 1.5f, 0.7f, true);
}

// Zoom and move both take the first 0.5 s, then the size holds before returning to _maxZoom. The
// gift flight starts zooming out at 2.0 s and ends at 2.7 s.
void MapCameraController::Fly(engine::Transform& item, float zoomIn, float drop, float hold, float zoomOut,
                              bool haptic) {
    MapGround* map = _map.Get();
    engine::Camera* cam = _camera.Get();
    if (!map || !cam) return;
    const glm::vec3 target = map->transform().position() + CentringDelta(item) - glm::vec3(0.0f, drop, 0.0f);
    auto size = [cam] { return cam->orthographicSize; };
    auto setSize = [cam](float v) { cam->orthographicSize = v; };
    engine::Tween move = engine::tween::Move(map->transform(), target, 0.5f);
    // Tied to the move, so it fires on arrival and not after the zoom out.
    if (haptic) move.OnComplete([] { Game::Managers::HapticManager::MediumImpact(1.0f, false); });
    // Flights are not cancelled by a new one; both act on the ground and the size at once.
    _flight = engine::tween::NewSequence(cam);
    _flight.Insert(0.0f, engine::tween::To<float>(size, setSize, zoomIn, 0.5f, cam));
    _flight.Insert(0.0f, move);
    _flight.Insert(0.5f + hold, engine::tween::To<float>(size, setSize, _maxZoom, zoomOut, cam));
}

}  // namespace Game::Map

#include "map/MapUi.h"

#include "engine/core/Transform.h"
#include "map/MapCameraController.h"

namespace Game::Map {

void MapUi::Start() {
    _onZoom = engine::Delegate<float>::Bind(this, &MapUi::OnZoomChanged);
    MapCameraController::ZoomChanged += _onZoom;
    _subscribed = true;
    _initialZoom = MapCameraController::InitialZoom;
}

void MapUi::OnDestroy() {
    // The event is static and outlives the scene: a handler left on it would reach a freed layer.
    if (_subscribed) MapCameraController::ZoomChanged -= _onZoom;
    _subscribed = false;
}

void MapUi::OnZoomChanged(float size) {
    if (_initialZoom <= 0.0f) return;
    const float s = size / _initialZoom;
    transform().SetLocalScale({s, s, s});
}

}  // namespace Game::Map

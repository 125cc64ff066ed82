#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace Game::Map {

/// Scales the floating layer with the pinch zoom, so that its price tags keep their size on
/// screen while the camera's size changes.
class MapUi : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    float initialZoom() const { return _initialZoom; }

private:
    void OnZoomChanged(float size);

    float _initialZoom = 5.0f;
    engine::Delegate<float> _onZoom;
    bool _subscribed = false;
};

}  // namespace Game::Map

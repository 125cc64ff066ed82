#pragma once
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Touch.h"

namespace engine {
class ParticleSystem;
class Renderer;
class Material;
namespace ui {
class Canvas;
}
}  // namespace engine
namespace TouchSystem {
class TouchInteractor;
}

namespace Game::Content {

/// Keeps a screen-canvas rectangle over a vertical span of the world (a tube's column), so an
/// overlay drawn on the screen lines up with the 3D object under it.
class WorldSpanFollower : public engine::Component {
public:
    engine::Ref<engine::Transform> Bottom;
    engine::Ref<engine::Transform> Top;
    /// Width in canvas units.
    float Width = 140.0f;
    void LateUpdate() override;
};

/// Gives its renderer the start colour of a particle system (the paint stream takes the paint's
/// colour the machine hands to the stream's particles).
class ParticleColorMatch : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> Source;
    void LateUpdate() override;
};

/// Sets its local scale y from a value each frame (the vat's paint rising as a tube drains).
class ScaleFromValue : public engine::Component {
public:
    std::function<float()> Value;
    float Base = 0.1f;
    float Gain = 1.0f;
    void LateUpdate() override;
};

/// Turns about a local axis, optionally only while a condition holds.
class Spinner : public engine::Component {
public:
    glm::vec3 DegreesPerSecond{0.0f, 90.0f, 0.0f};
    std::function<bool()> While;
    void Update() override;
};

/// Slides a material's texture along (conveyor belts), optionally only while a condition holds.
class ScrollingTexture : public engine::Component {
public:
    std::shared_ptr<engine::Material> Material;
    glm::vec2 UnitsPerSecond{0.5f, 0.0f};
    std::function<bool()> While;
    void Update() override;
};

/// Runs an action on a touch that begins while its panel is shown. The panel must have been
/// shown before this frame, so one tap never passes through a panel that it itself opened.
class PanelTap : public engine::Component {
public:
    std::function<void()> Action;
    /// Extra condition (the level state the panel belongs to).
    std::function<bool()> When;
    void Listen(TouchSystem::TouchInteractor& touch);
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnTouchBegin();
    void OnTouchBeginThunk(const engine::Touch& touch);
    engine::Ref<TouchSystem::TouchInteractor> _touch;
    int64_t _shownFrame = -1;
    bool _listening = false;
};

/// Refreshes a text or a fill each frame from the game (counters, level number, progress).
class Readout : public engine::Component {
public:
    std::function<void()> Refresh;
    void LateUpdate() override {
        if (Refresh) Refresh();
    }
};

}  // namespace Game::Content

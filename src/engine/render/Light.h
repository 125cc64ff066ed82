#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

enum class LightType : uint8_t { Directional };

/// A light shining along its object's forward (+z). Turn it off with SetEnabled(false).
class Light : public Component {
public:
    ~Light() override;
    LightType type = LightType::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    /// Direction the light travels, in world space.
    glm::vec3 direction() const;
    static const std::vector<Light*>& all() { return LiveList<Light>::items(); }
    /// The renderer uses this many lights at most (the brightest).
    static constexpr int kMaxLights = 4;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class LiveList<Light>;
    int _liveSlot = -1;
};

/// Scene-wide lighting: a hemisphere ambient (sky colour from above, ground colour from below).
struct RenderSettings {
    static glm::vec4 ambientSkyColor;
    static glm::vec4 ambientGroundColor;
    static float ambientIntensity;
};

}  // namespace engine

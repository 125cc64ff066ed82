/*
 * Keeps the live list in step as a light is enabled, disabled or destroyed, and holds the starting
 * ambient values; direction is read from the transform on demand.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

glm::vec4 RenderSettings::ambientSkyColor{0.72f, 0.8f, 0.95f, 1.0f};
glm::vec4 RenderSettings::ambientGroundColor{0.45f, 0.4f, 0.42f, 1.0f};
float RenderSettings::ambientIntensity = 0.8f;

Light::~Light() {
    LiveList<Light>::Remove(this, _liveSlot);
}
void Light::OnEnable() {
    LiveList<Light>::Add(this, _liveSlot);
}
void Light::OnDisable() {
    LiveList<Light>::Remove(this, _liveSlot);
}
glm::vec3 Light::direction() const {
    return transform().forward();
}

}  // namespace engine

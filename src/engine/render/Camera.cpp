/*
 * Converts points between world, viewport and screen space and builds the matrices behind those
 * conversions. Going to the screen, a point passes through the view and projection matrices, then
 * through the camera's rect. The way back undoes the rect first and then uses ViewPointAt to find
 * the point at a wanted depth. Matrices are computed afresh on each call, so changes to the pose,
 * lens fields or Screen size show at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {

Camera::~Camera() {
    LiveList<Camera>::Remove(this, _liveSlot);
}
void Camera::OnEnable() {
    LiveList<Camera>::Add(this, _liveSlot);
}
void Camera::OnDisable() {
    LiveList<Camera>::Remove(this, _liveSlot);
}

Camera* Camera::main() {
    // The list has no particular order, so with several tagged cameras any one of them may be
    // returned.
    for (Camera* c : allCameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

glm::ivec2 Camera::screenSize() {
    return {std::max(1, Screen::width()), std::max(1, Screen::height())};
}

int Camera::pixelWidth() const {
    // Rounds to the nearest pixel: half of a 1081-pixel target is 540.5, giving 541. The minimum
    // of 1 keeps aspect and the viewport conversions from dividing by zero.
    return std::max(1, static_cast<int>(rect.z * static_cast<float>(screenSize().x) + 0.5f));
}
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(rect.w * static_cast<float>(screenSize().y) + 0.5f));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}
glm::vec2 Camera::pixelOrigin() const {
    return {rect.x * static_cast<float>(screenSize().x), rect.y * static_cast<float>(screenSize().y)};
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Our world is left-handed (forward is +z); GL's camera looks down -z, hence the mirror.
    const Transform& t = transform();
    // Built from position and rotation only, so scaling the object does not distort the view.
    glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    // A near plane of zero would break the perspective depth mapping, and equal planes would
    // divide by zero, so both are nudged apart.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // With size 5 and aspect 0.5625 the view is 10 units tall and 5.625 wide.
        float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    float fov = glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f));
    return glm::perspective(fov, aspect(), n, f);
}

// Unprojects the NDC position on the near and far planes, then moves along the line between them
// to the wanted depth. This serves both projection kinds. With planes at 1 and 101, depth 26 gives
// s = 0.25; s is not clamped, so depths outside the planes extrapolate.
glm::vec3 Camera::ViewPointAt(glm::vec2 ndc, float viewDepth) const {
    glm::mat4 invProj = glm::inverse(projectionMatrix());
    glm::vec4 a = invProj * glm::vec4(ndc, -1.0f, 1.0f), b = invProj * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 pn = glm::vec3(a) / a.w, pf = glm::vec3(b) / b.w;
    // View space looks down -z, so depths are negated to become positive in front.
    float dn = -pn.z, df = -pf.z;
    float s = (df - dn) != 0.0f ? (viewDepth - dn) / (df - dn) : 0.0f;
    return pn + (pf - pn) * s;
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    glm::mat4 camToWorld = glm::inverse(worldToCameraMatrix());
    glm::vec3 nearP = glm::vec3(camToWorld * glm::vec4(ViewPointAt(ndc, nearClipPlane), 1.0f));
    // A second point one unit deeper gives the direction: rays fan out in perspective and run
    // parallel in orthographic.
    glm::vec3 farP = glm::vec3(camToWorld * glm::vec4(ViewPointAt(ndc, nearClipPlane + 1.0f), 1.0f));
    return {nearP, glm::normalize(farP - nearP)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // In perspective w equals the depth, so a point level with the camera has no projection and
    // gets the viewport's centre. Points behind it still get x and y, but mirrored, so callers
    // must check that z is positive.
    if (clip.w == 0.0f) return {0.5f, 0.5f, -view.z};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    glm::vec3 view = ViewPointAt(ndc, viewport.z);
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    glm::vec2 o = pixelOrigin();
    // For a rect covering the right half of a 1080-pixel target, origin and width are both 540, so
    // pixel 810 maps to 0.5.
    return {(screen.x - o.x) / static_cast<float>(pixelWidth()),
            (screen.y - o.y) / static_cast<float>(pixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    glm::vec2 o = pixelOrigin();
    return {o.x + viewport.x * static_cast<float>(pixelWidth()),
            o.y + viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine

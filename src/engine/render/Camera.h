#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

enum class CameraClearFlags : uint8_t {
    Skybox,      // vertical gradient from skyTopColor to skyBottomColor
    SolidColor,  // backgroundColor
    Depth,       // keeps the colour of cameras drawn before, clears depth
    Nothing,
};

/// Draws the world from its object's pose, looking along the transform's forward (+z).
/// Screen points are pixels of the render target with the origin at the bottom left;
/// viewport points are 0..1 over the camera's rect; a point's z is its distance in world
/// units in front of the camera.
class Camera : public Component {
public:
    ~Camera() override;

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    /// Every enabled camera, in no particular order.
    static const std::vector<Camera*>& allCameras() { return LiveList<Camera>::items(); }
    /// Size in pixels of the target every camera draws into: the Screen (the window keeps it
    /// at the drawable size).
    static glm::ivec2 screenSize();

    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    bool orthographic = false;
    /// Half the vertical extent in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    glm::vec4 skyTopColor{0.42f, 0.72f, 0.98f, 1.0f};
    glm::vec4 skyBottomColor{0.86f, 0.94f, 1.0f, 1.0f};
    /// Cameras draw in increasing depth; a higher one draws over a lower one.
    float depth = 0.0f;
    /// Normalised viewport rectangle (x, y, width, height) within the target.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Bit i set: objects on layer i are drawn.
    uint32_t cullingMask = 0xFFFFFFFFu;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// World to camera space, right-handed with the camera looking down -z (GL convention).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// Ray from the near plane through a screen point (x, y in pixels; z ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    /// (x, y) in 0..1 over the viewport, z = distance in front of the camera.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at viewport (x, y) that lies z units in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class LiveList<Camera>;
    glm::vec2 pixelOrigin() const;
    // View-space point (GL convention) on the line through NDC (x, y) at distance `depth`.
    glm::vec3 ViewPointAt(glm::vec2 ndc, float depth) const;
    int _liveSlot = -1;
};

}  // namespace engine

/*
 * Checks how Camera converts between world, viewport and screen points and rays, and which camera
 * counts as the main one. Most tests place a camera, convert a known point and compare the result
 * with hand-worked geometry or with the point they started from. Viewport x and y run from 0 to 1
 * across the camera's rect, screen x and y are in pixels from the lower left, and z carries the
 * distance along the view direction.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"

using engine::Camera;
using engine::Screen;

namespace {
// Compares axis by axis, so a failure names the coordinate that is off.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

using CameraTest = RenderFixture;

TEST_F(CameraTest, ScreenCentreRayHitsTheLookAtPointOnTheFloor) {
    Camera* cam = MakeCamera({0, 10, -10}, {0, 0, 2});
    glm::ivec2 s = Camera::screenSize();
    engine::Ray ray = cam->ScreenPointToRay({s.x * 0.5f, s.y * 0.5f, 0});
    // The division below needs a ray that points down: a level one would divide by zero, and a
    // rising one would meet the floor behind its origin.
    ASSERT_LT(ray.direction.y, 0.0f);
    // Solves origin.y + t * direction.y = 0 for the point where the ray meets the floor.
    float t = -ray.origin.y / ray.direction.y;
    ExpectNear(ray.GetPoint(t), {0, 0, 2});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane, not at the eye.
    EXPECT_NEAR(glm::distance(ray.origin, cam->transform().position()), cam->nearClipPlane, 0.05f);
}

TEST_F(CameraTest, ScreenRayThroughAProjectedPointHitsThatPoint) {
    Camera* cam = MakeCamera({3, 6, -8}, {0, 0, 0}, 40.0f);
    // The three points have y = 0, so the floor crossing recovers the depth that a ray does not
    // carry.
    for (glm::vec3 p : {glm::vec3(1.5f, 0, 2), glm::vec3(-2, 0, -1), glm::vec3(0.3f, 0, 4)}) {
        glm::vec3 screen = cam->WorldToScreenPoint(p);
        engine::Ray ray = cam->ScreenPointToRay(screen);
        float t = -ray.origin.y / ray.direction.y;
        ExpectNear(ray.GetPoint(t), p, 2e-3f);
    }
}

TEST_F(CameraTest, WorldViewportWorldRoundTripsInBothProjections) {
    Camera* cam = MakeCamera({1, 4, -6}, {0, 1, 0}, 50.0f);
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 3.0f;
        for (glm::vec3 p : {glm::vec3(0, 1, 0), glm::vec3(2, -1, 3), glm::vec3(-1.5f, 2, 1)}) {
            glm::vec3 v = cam->WorldToViewportPoint(p);
            // The z must be kept for the way back: it tells which point along the line of sight is
            // meant.
            EXPECT_GT(v.z, 0.0f);
            ExpectNear(cam->ViewportToWorldPoint(v), p);
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
        }
    }
}

TEST_F(CameraTest, ViewportZIsDistanceAlongForwardAndCentreIsHalf) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    glm::vec3 v = cam->WorldToViewportPoint({0, 0, 3});
    // From z = -5 to z = 3 is 8 world units, so z is a plain distance and not a depth squeezed
    // into 0 to 1.
    ExpectNear(v, {0.5f, 0.5f, 8.0f});
    // Right and up in the world are right and up on screen (the world is left-handed: +x right of +z).
    EXPECT_GT(cam->WorldToViewportPoint({1, 0, 0}).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint({0, 1, 0}).y, 0.5f);
}

TEST_F(CameraTest, ProjectionFollowsTheScreenSize) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 60.0f);
    // The top edge of the view at distance 10 is 10 * tan(30°) up whatever the aspect;
    // the side edge scales with the aspect.
    struct Case {
        int w, h;
    };
    for (Case c : {Case{540, 960}, Case{1080, 1920}, Case{960, 540}, Case{1000, 1000}}) {
        // The same camera is kept throughout, so it must pick up each new size itself. At 540 x
        // 960 the half height is about 5.77 and the half width 5.77 * 0.5625, about 3.25.
        Screen::SetSize(c.w, c.h);
        float aspect = static_cast<float>(c.w) / c.h;
        EXPECT_NEAR(cam->aspect(), aspect, 1e-5f);
        float half = 10.0f * std::tan(glm::radians(30.0f));
        ExpectNear(cam->ViewportToWorldPoint({0.5f, 1.0f, 10.0f}), {0, half, 0});
        ExpectNear(cam->ViewportToWorldPoint({1.0f, 0.5f, 10.0f}), {half * aspect, 0, 0});
        glm::vec3 sp = cam->WorldToScreenPoint({0, half, 0});
        EXPECT_NEAR(sp.x, c.w * 0.5f, 0.05f);
        EXPECT_NEAR(sp.y, static_cast<float>(c.h), 0.05f);
    }
    cam->orthographic = true;
    cam->orthographicSize = 4.0f;
    // The loop ended on a square screen. Back at 540 x 960, the half height is orthographicSize,
    // 4, and the half width 4 * 0.5625 = 2.25.
    Screen::SetSize(540, 960);
    ExpectNear(cam->ViewportToWorldPoint({1.0f, 1.0f, 10.0f}), {4.0f * 540.0f / 960.0f, 4.0f, 0});
}

TEST_F(CameraTest, ScreenToViewportUsesTheCameraRect) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    // The rect covers the right half, pixels 270 to 540. Pixel 270 is therefore viewport x 0, and
    // viewport x 0.5 lies at (0.5 + 0.5 * 0.5) * 540 = 405.
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    ExpectNear(cam->ScreenToViewportPoint({270, 480, 2}), {0.0f, 0.5f, 2.0f});
    ExpectNear(cam->ScreenToViewportPoint({540, 960, 0}), {1.0f, 1.0f, 0.0f});
    ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 0}), {405, 480, 0});
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCamera) {
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 1}, 60.0f, false);
    // The first camera is enabled but was made without the main tag, so it must not be chosen even
    // when it is the only one.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->SetEnabled(true);
    main->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Made active again first, so that the null result below is due to the destruction alone.
    main->gameObject().SetActive(true);
    engine::DestroyImmediate(&main->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], other);
}

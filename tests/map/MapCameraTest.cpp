// The map camera: pinch limits, pan bounds per axis, the flights, and the floating layer's scale.
#include "MapFixture.h"

#include "engine/render/Camera.h"
#include "map/MapGround.h"
#include "map/MapUi.h"

namespace maptest {
namespace {

// Touches built here go straight to the camera's handler, past the input system. Nothing works out
// deltaPosition from the positions, so the caller has to keep the two consistent.
engine::Touch Finger(int id, glm::vec2 at, glm::vec2 delta, engine::TouchPhase phase) {
    engine::Touch t;
    t.fingerId = id;
    t.position = at;
    t.deltaPosition = delta;
    t.phase = phase;
    return t;
}

// Feeds hand-made touches to the map camera on the fixture's 540 by 960 screen, whose centre is
// (270, 480).
class MapCameraTest : public MapTest {
protected:
    // A pan moves the map's own transform and leaves the camera where it is, so panning is
    // measured here.
    engine::Transform& Ground() { return camera->_map->transform(); }
    /// Two fingers on a line through the centre going from `from` pixels apart to `to`.
    void Pinch(float from, float to) {
        // Each finger takes half the change, so position minus delta gives the old gap. Pinch(300,
        // 200) puts the fingers at 170 and 370 with deltas +50 and -50: they were at 120 and 420,
        // 300 apart.
        const float half = (to - from) / 2;
        const engine::Touch touches[] = {
            Finger(0, {270 - to / 2, 480}, {-half, 0}, engine::TouchPhase::Moved),
            Finger(1, {270 + to / 2, 480}, {half, 0}, engine::TouchPhase::Moved)};
        camera->HandleTouches(touches);
    }
    // The Began touch is what starts a pan; a Moved touch alone may be ignored after a pinch. The
    // finger is never lifted.
    void Drag(glm::vec2 from, glm::vec2 to) {
        const engine::Touch begin[] = {Finger(0, from, {0, 0}, engine::TouchPhase::Began)};
        camera->HandleTouches(begin);
        const engine::Touch move[] = {Finger(0, to, to - from, engine::TouchPhase::Moved)};
        camera->HandleTouches(move);
    }
};

TEST_F(MapCameraTest, PinchStopsAtItsLimitsAndAnnouncesTheLimitedSize) {
    Open(0);
    std::vector<float> sizes;
    engine::Delegate<float> listen([&](float z) { sizes.push_back(z); });
    // ZoomChanged is static and outlives the test, while the listener writes to a local vector. It
    // is removed before the first assert, so that an early return can't leave it behind.
    Game::Map::MapCameraController::ZoomChanged += listen;
    Pinch(100.0f, 4000.0f);  // fingers far apart: all the way in
    Pinch(300.0f, 200.0f);
    // Each pinch closes 700 pixels, 2.1 units of size, so from 0.8 the limit of 5 is reached
    // within three and the rest push against it.
    for (int i = 0; i < 20; ++i) Pinch(800.0f, 100.0f);  // together: all the way out
    Game::Map::MapCameraController::ZoomChanged -= listen;
    // 1 + 1 + 20 pinches: one that changes nothing because of a limit still announces its size.
    ASSERT_EQ(sizes.size(), 22u);
    EXPECT_FLOAT_EQ(sizes[0], 0.5f);
    EXPECT_FLOAT_EQ(sizes[1], 0.5f + 0.003f * 100.0f);
    EXPECT_FLOAT_EQ(sizes.back(), 5.0f);
    EXPECT_FLOAT_EQ(camera->camera()->orthographicSize, 5.0f);
}

TEST_F(MapCameraTest, ADragPastAnEdgeStopsThatAxisOnly) {
    Open(0);
    camera->ComputeConstraints();
    const glm::vec4 bounds = camera->constraints();  // min x, max x, min z, max z
    ASSERT_LT(bounds.x, bounds.y);
    ASSERT_LT(bounds.z, bounds.w);
    Ground().SetPosition({0, 0, 0});
    const glm::vec3 start = Ground().position();
    // A short drag up the screen moves the map along z; a long one across it runs into x's edge.
    const glm::vec3 a = camera->MapPoint({270, 400}), b = camera->MapPoint({270 + 5000, 430});
    Drag({270, 400}, {270 + 5000, 430});
    const glm::vec3 end = Ground().position();
    // Either edge will do, as the drag's sign on x is not the point. Exact equality holds because
    // a clamped coordinate takes the bound itself.
    EXPECT_TRUE(end.x == bounds.x || end.x == bounds.y) << end.x;
    // The pan moves 1.5 times the distance between the two ground points under the finger.
    EXPECT_NEAR(end.z, std::clamp(start.z + (b.z - a.z) * 1.5f, bounds.z, bounds.w), 1e-3f);
    EXPECT_FLOAT_EQ(end.y, start.y);
}

TEST_F(MapCameraTest, AfterTwoFingersOnlyANewTouchPans) {
    Open(0);
    Ground().SetPosition({0, 0, 0});
    Drag({270, 480}, {270, 480});  // a pan is under way
    Pinch(200.0f, 210.0f);
    EXPECT_FALSE(camera->panEnabled());
    const glm::vec3 before = Ground().position();
    // The finger left over from the pinch moves 180 pixels without a new Began, far enough that a
    // pan would show.
    const engine::Touch left[] = {Finger(0, {270, 300}, {0, -180}, engine::TouchPhase::Moved)};
    camera->HandleTouches(left);
    EXPECT_EQ(Ground().position(), before);
    Drag({270, 480}, {270, 380});
    EXPECT_NE(Ground().position(), before);
}

TEST_F(MapCameraTest, ARayThatMissesThePlaneGivesZero) {
    Open(0);
    engine::Transform& cam = camera->transform();
    cam.SetPosition({0, 5, 0});
    cam.SetEulerAngles({-30, 0, 0});  // looking up at the sky
    EXPECT_EQ(camera->MapPoint({270, 480}), glm::vec3(0.0f));
    cam.SetEulerAngles({0, 0, 0});  // level with the plane
    // A level ray has no vertical part and never meets the plane from a height of 5.
    EXPECT_EQ(camera->MapPoint({270, 480}), glm::vec3(0.0f));
}

TEST_F(MapCameraTest, TheGiftFlightLowersTheGroundForGoodAndTheItemFlightZoomsBack) {
    Open(0);
    const float y = Ground().position().y;
    camera->ZoomAndCenter(Item("kiosk")->transform());
    Advance(0.55f);
    EXPECT_NEAR(camera->camera()->orthographicSize, 3.0f, 1e-3f);
    const glm::ivec2 screen = engine::Camera::screenSize();
    const glm::vec3 centre = camera->MapPoint({screen.x / 2.0f, screen.y / 2.0f});
    EXPECT_NEAR(centre.x, Item("kiosk")->transform().position().x, 1e-2f);
    EXPECT_NEAR(centre.z, Item("kiosk")->transform().position().z, 1e-2f);
    Advance(1.6f);
    EXPECT_NEAR(camera->camera()->orthographicSize, 5.0f, 1e-3f);

    camera->ZoomAndCenterForGift(Item("bench")->transform());
    Advance(3.0f);
    // The item flight gave its zoom back; the 0.8 drop of the gift flight stays, and a later pan
    // must keep that height.
    EXPECT_NEAR(Ground().position().y, y - 0.8f, 1e-4f);
    Drag({270, 480}, {200, 400});
    EXPECT_NEAR(Ground().position().y, y - 0.8f, 1e-4f);
}

TEST_F(MapCameraTest, TheFloatingLayerFollowsThePinchAndLetsGoOfTheEvent) {
    const size_t listenersBefore = Game::Map::MapCameraController::ZoomChanged.size();
    Open(0);
    auto* layer = engine::FindObjectOfType<Game::Map::MapUi>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Game::Map::MapCameraController::ZoomChanged.size(), listenersBefore + 1);
    EXPECT_FLOAT_EQ(layer->initialZoom(), 5.0f);
    Pinch(200.0f, 200.0f + 2500.0f / 3.0f);  // 5 - 0.003 × 833.3 = 2.5
    // The layer's scale is the current size over the initial one: 2.5 / 5 = 0.5.
    EXPECT_NEAR(layer->transform().localScale().x, 0.5f, 1e-4f);
    // A listener left on the static event would be called for a destroyed layer at the next zoom.
    CloseScene();
    EXPECT_EQ(Game::Map::MapCameraController::ZoomChanged.size(), listenersBefore);
}

}  // namespace
}  // namespace maptest

/*
 * Checks what a ray cast reports: which collider, body, point, normal and distance, and what
 * layers, trigger options, reach, scaling and switching off do to the result. Most tests stack
 * boxes under one downward ray, so the expected height is a box's centre plus half its size. Casts
 * often follow a change with no step in between, because queries must see the current scene. Layer
 * names are shared by all tests, so they are registered and reset around each one that needs them.
 */
#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Starts at y = 10 and points straight down with unit length, so a surface at height h is hit
    // at distance 10 - h.
    const Ray down{{0, 10, 0}, {0, -1, 0}};

    // The names must exist before a test looks them up, since an unregistered name gives layer -1.
    void SetUp() override {
        LayerMask::SetLayerName(8, "Money");
        LayerMask::SetLayerName(9, "Desk");
    }
    // The names belong to no object of the fixture, so without the reset they would carry over
    // into the next test.
    void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST(LayerMaskTest, NamesAndMasks) {
    // Starts from the built-in names, whatever an earlier test registered.
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not all called \"\"";

    EXPECT_TRUE(LayerMask::SetLayerName(31, "Last"));
    // A mask has 32 bits, so 31 is the last layer and 32 is refused.
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
    EXPECT_EQ(LayerMask::LayerToName(31), "Last");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "Last").value, 1u | (1u << 31));
    // An unknown name adds no bit, and the known names beside it still count.
    EXPECT_EQ(LayerMask::GetMask("Last", "Unknown").value, 1u << 31);
    EXPECT_EQ(LayerMask::GetMask({}).value, 0u);
    EXPECT_TRUE(LayerMask::Layer(31).Contains(31));
    EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(2));
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Last"), -1);
}

TEST_F(RaycastTest, NearestHitWithPointNormalDistanceAndObject) {
    auto* desk = Box("Desk", {0, 0, 0}, {4, 1, 4});
    auto* bale = Box("Bale", {0, 2, 0}, {1, 1, 1});
    Body(bale, 1.0f, true);
    RaycastHit hit;
    // ASSERT rather than EXPECT: the checks below read the hit, which means something only after a
    // successful cast.
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.gameObject(), bale);
    EXPECT_EQ(hit.rigidbody(), bale->GetComponent<Rigidbody>());
    // The bale's top is at 2 + 0.5 = 2.5, and 10 - 2.5 = 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    auto all = Physics::RaycastAll(down);
    // Results come nearest first: the bale's top at 2.5, then the desk's at 0.5. The desk has no
    // body, so its rigidbody is null.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), bale);
    EXPECT_EQ(all[1].gameObject(), desk);
    EXPECT_EQ(all[1].rigidbody(), nullptr);

    // Objects made or moved this frame are seen without waiting for a step.
    bale->transform().SetPosition({5, 2, 0});
    auto* lid = Box("Lid", {0, 4, 0}, {1, 0.1f, 1});
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.gameObject(), lid);
}

TEST_F(RaycastTest, LayerMaskDistanceAndTriggerOption) {
    auto* money = Box("Money", {0, 2, 0}, {1, 1, 1});
    money->SetLayer(LayerMask::NameToLayer("Money"));
    auto* desk = Box("Desk", {0, 0, 0}, {4, 1, 4});
    desk->SetLayer(LayerMask::NameToLayer("Desk"));
    auto* touchZone = Box("TouchZone", {0, 5, 0}, {1, 1, 1}, /*trigger=*/true);
    auto* hidden = Box("Hidden", {0, 7, 0}, {1, 1, 1});
    hidden->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));

    struct Case {
        const char* name;
        float maxDistance;
        LayerMask mask;
        QueryTriggers triggers;
        GameObject* expected;  // null: no hit
    };
    const LayerMask everything = LayerMask::Everything();
    // From the top down the surfaces lie at 7.5 (hidden), 5.5 (trigger), 2.5 (money) and 0.5
    // (desk). Each row's filter removes whatever lies above the expected object. The two reach
    // rows straddle the money's distance of 7.5.
    const Case cases[] = {
        {"default layers see the trigger first", Physics::kInfinity, LayerMask::DefaultRaycastLayers(),
         QueryTriggers::Collide, touchZone},
        {"everything sees the hidden one", Physics::kInfinity, everything, QueryTriggers::Collide, hidden},
        {"triggers can be skipped", Physics::kInfinity, LayerMask::DefaultRaycastLayers(),
         QueryTriggers::Ignore, money},
        {"money only", Physics::kInfinity, LayerMask::GetMask("Money"), QueryTriggers::Collide, money},
        {"desk only", Physics::kInfinity, LayerMask::GetMask("Desk"), QueryTriggers::Collide, desk},
        {"money out of reach", 7.4f, LayerMask::GetMask("Money"), QueryTriggers::Collide, nullptr},
        {"money just in reach", 7.6f, LayerMask::GetMask("Money"), QueryTriggers::Collide, money},
        {"nothing", Physics::kInfinity, LayerMask::Nothing(), QueryTriggers::Collide, nullptr},
        {"zero length", 0.0f, everything, QueryTriggers::Collide, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(down, hit, c.maxDistance, c.mask, c.triggers);
        // A null expectation stands for a miss, and the object is compared only when something was
        // hit.
        EXPECT_EQ(got, c.expected != nullptr) << c.name;
        if (got) {
            EXPECT_EQ(hit.gameObject(), c.expected) << c.name;
        }
    }

    // A layer changed at run time is honoured by the next cast.
    money->SetLayer(LayerMask::NameToLayer("Desk"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit, 100.0f, LayerMask::GetMask("Desk")));
    // Both boxes are on the Desk layer now, and the money's top at 2.5 is nearer than the desk's
    // at 0.5.
    EXPECT_EQ(hit.gameObject(), money);

    // Degenerate rays are refused, not cast.
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 10, 0}, {0, 0, 0}}, hit));
    EXPECT_FALSE(Physics::Raycast(Ray{{0, NAN, 0}, {0, -1, 0}}, hit));
    // An unnormalised direction still measures distance in metres.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -4, 0}}, hit, 100.0f, LayerMask::GetMask("Desk")));
    // The direction is 4 long. Counted in multiples of it, the distance would come out as 7.5 / 4
    // = 1.875.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(RaycastTest, HitsTheRightPartOfACompoundBodyAndMovingBodies) {
    auto* body = GameObject::Create("Body");
    body->transform().SetPosition({0, 0, 0});
    auto* left = Box("Left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Keeps the world pose, so the part stays at x = -1. The right part is attached without that
    // and placed by its local position instead.
    left->transform().SetParent(&body->transform(), true);
    auto* right = GameObject::Create("Right");
    right->transform().SetParent(&body->transform(), false);
    right->transform().SetLocalPosition({1, 0, 0});
    auto* sphere = right->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    sphere->SetCenter({0, 0.5f, 0});
    right->SetLayer(LayerMask::NameToLayer("Money"));
    auto* rb = Body(body);
    // Without gravity the body only drifts, which keeps the heights below predictable.
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 1});
    Steps(50);  // drifts 1 m along z

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{1, 10, 1}, {0, -1, 0}}, hit));
    // The hit names the part's own collider, while its rigidbody is the one on the parent.
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidbody(), rb);
    // The sphere's centre is raised by 0.5 and its radius is 0.25, so its top is at 0.75.
    EXPECT_NEAR(hit.point.y, 0.75f, 0.01f);
    ASSERT_TRUE(Physics::Raycast(Ray{{-1, 10, 1}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject(), left);
    // A part on another layer is filtered on its own.
    EXPECT_FALSE(Physics::Raycast(Ray{{-1, 10, 1}, {0, -1, 0}}, hit, 100.0f, LayerMask::GetMask("Money")));
    EXPECT_TRUE(Physics::Raycast(Ray{{1, 10, 1}, {0, -1, 0}}, hit, 100.0f, LayerMask::GetMask("Money")));

    // Shapes follow size and scale changes.
    left->GetComponent<BoxCollider>()->SetSize({0.5f, 2.0f, 0.5f});
    ASSERT_TRUE(Physics::Raycast(Ray{{-1, 10, 1}, {0, -1, 0}}, hit));
    // Half of the new height of 2. No step has run since the drift, so the part is still under the
    // ray at z = 1.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
    body->transform().SetLocalScale({1, 2, 1});
    ASSERT_TRUE(Physics::Raycast(Ray{{-1, 10, 1}, {0, -1, 0}}, hit));
    // The parent's scale reaches the child's shape: half of 2, times 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 0.01f);
}

TEST_F(RaycastTest, CapsuleDirectionsAndDisabledColliders) {
    auto* go = GameObject::Create("Capsule");
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    // Half of 2. Caps added on top of the height would put the surface at 1.25.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "height counts the caps";
    capsule->SetDirection(CapsuleCollider::X);
    ASSERT_TRUE(Physics::Raycast(down, hit));
    // Lying along x, the capsule is only its radius high here, while its tip is 1 m out along the
    // axis.
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray{{10, 0, 0}, {-1, 0, 0}}, hit));
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-3f);

    capsule->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(down, hit));
    capsule->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(down, hit));
    // The collider itself is still enabled; an inactive object is enough to hide it.
    go->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(down, hit));
}

TEST_F(RaycastTest, ScaledKinematicBoxesAndCollidersSwitchedOffKeepTheirTrueSize) {
    // A kinematic box is refitted where it lies when it is scaled (a pulsing stack of notes).
    auto* note = Box("Note", {0, 2, 0}, {1, 1, 1});
    // Kinematic, so the steps below do not let it fall from y = 2.
    Body(note, 1.0f, true);
    // Passes 0.8 m beside the centre, so it tells a wide box from a narrow one: at size 1 the box
    // reaches only to 0.5.
    const Ray offCentre{{0.8f, 10, 0}, {0, -1, 0}};
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(offCentre, hit));
    for (float scale : {2.0f, 1.5f, 1.0f}) {
        SCOPED_TRACE(scale);
        note->transform().SetLocalScale(glm::vec3(scale));
        Steps(1);
        ASSERT_TRUE(Physics::Raycast(down, hit));
        EXPECT_NEAR(hit.point.y, 2.0f + 0.5f * scale, 1e-3f);
        // Half widths are 1.0, 0.75 and 0.5 in turn, so only scale 2 reaches the ray at 0.8. The
        // shrinking steps show that no larger shape is left behind.
        EXPECT_EQ(Physics::Raycast(offCentre, hit), 0.5f * scale > 0.8f);
    }

    // A collider switched off keeps its shape for when it comes back, unless it changed meanwhile.
    auto* box = note->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    // Changed while off: the half width becomes 2, which the off-centre ray must meet once the
    // collider is back.
    box->SetSize({4, 1, 1});
    EXPECT_FALSE(Physics::Raycast(down, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(offCentre, hit)) << "the new size, not the kept shape";
    note->SetActive(false);
    // Width 4 × 0.25 = 1 reaches only to 0.5, so the off-centre ray misses and the central one
    // still hits.
    note->transform().SetLocalScale({0.25f, 1, 1});
    note->SetActive(true);
    EXPECT_FALSE(Physics::Raycast(offCentre, hit)) << "the new scale, not the kept shape";
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.gameObject(), note);
}

}  // namespace

/*
 * Checks when trigger colliders report bodies entering and leaving, and that they let bodies pass.
 * A typical test builds a zone and a moving body through the shared fixture, hangs a TriggerLog on
 * one or both, steps the runtime and compares the recorded "enter:Name" and "exit:Name" strings
 * with the exact expected list. Order and duplicates count in that comparison, so a repeated enter
 * fails as surely as a missing exit. Several tests also require the world's trigger pair count to
 * return to zero, so that no pair outlives its contact.
 */
#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace {

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, BodyPassingThroughReportsEnterOnceAndExitOnceToBothSides) {
    struct Case {
        const char* name;
        bool sphere;
        float startY;
        glm::vec3 triggerSize;
    };
    // The first volume is far wider than the body; the second is thinner than one step's fall.
    const Case cases[] = {
        {"box through a big volume", false, 3.0f, {2, 1, 2}},
        {"sphere through a big volume", true, 3.0f, {2, 1, 2}},
        {"box through a slab", false, 3.0f, {2, 0.05f, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* zone = Box("Zone", {0, 0, 0}, c.triggerSize, /*trigger=*/true);
        auto* zoneLog = zone->AddComponent<TriggerLog>();
        auto* mover = GameObject::Create("Mover");
        mover->transform().SetPosition({0.3f, c.startY, 0});
        if (c.sphere)
            mover->AddComponent<SphereCollider>()->SetRadius(0.1f);
        else
            mover->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        Body(mover);
        auto* moverLog = mover->AddComponent<TriggerLog>();

        bool wasInside = false;
        for (int i = 0; i < 150; ++i) {
            runtime.Step(0.02f);
            // The final list would look the same if enter and exit both fired in one step, so this
            // looks for a step that ends with the enter heard and the exit still to come. For the
            // slab, body and volume overlap while their centres are within 0.1 + 0.025 = 0.125
            // vertically.
            if (zoneLog->Count("enter:Mover") == 1 && zoneLog->Count("exit:Mover") == 0) wasInside = true;
        }
        EXPECT_LT(mover->transform().position().y, -2.0f) << "a trigger never holds a body up";
        EXPECT_TRUE(wasInside);
        EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
        EXPECT_EQ(moverLog->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
        EXPECT_EQ(world->triggerPairCount(), 0u);
        DestroyImmediate(zone);
        DestroyImmediate(mover);
    }
}

TEST_F(TriggerTest, BoundingBoxesThatOverlapAreNotInside) {
    // A sphere in the corner of a box's bounds, outside the box itself (it is turned 45°).
    auto* zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    zone->transform().SetEulerAngles({0, 45, 0});
    auto* log = zone->AddComponent<TriggerLog>();
    auto* ball = GameObject::Create("Ball");
    // The turned box reaches 0.707 along x and z and the ball spans 0.52 to 0.72 on both, so the
    // bounds overlap. Along the diagonal the box's face is 0.5 from the centre, while the ball
    // begins at 0.877 - 0.1 = 0.777.
    ball->transform().SetPosition({0.62f, 0, 0.62f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
    Body(ball)->SetUseGravity(false);
    Steps(5);
    EXPECT_TRUE(log->events.empty());

    // Now the ball's centre is 0.424 along the diagonal, short of the face at 0.5, so the same
    // pair must report.
    ball->transform().SetPosition({0.3f, 0, 0.3f});
    Steps(3);
    EXPECT_EQ(log->events, std::vector<std::string>{"enter:Ball"});
}

// Leaving by disappearing still counts as leaving, for whichever side is left to hear it.
TEST_F(TriggerTest, DisabledDeactivatedOrDestroyedWhileInsideReportsExit) {
    enum class How {
        DisableTriggerCollider,
        DisableBodyCollider,
        DeactivateBody,
        DestroyBody,
        DestroyZoneObject
    };
    struct Case {
        const char* name;
        How how;
        bool zoneHearsExit;
        bool moverHearsExit;
    };
    // The flags differ only where one side can no longer be told: a deactivated or destroyed
    // object hears nothing, while switching off just a collider leaves both logs listening.
    const Case cases[] = {
        {"trigger collider disabled", How::DisableTriggerCollider, true, true},
        {"body collider disabled", How::DisableBodyCollider, true, true},
        {"body deactivated", How::DeactivateBody, true, false},
        {"body destroyed", How::DestroyBody, true, false},
        {"zone destroyed", How::DestroyZoneObject, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        auto* zoneLog = zone->AddComponent<TriggerLog>();
        auto* mover = Box("Mover", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
        Body(mover)->SetUseGravity(false);
        auto* moverLog = mover->AddComponent<TriggerLog>();
        Ref<GameObject> zoneRef(zone), moverRef(mover);
        Steps(3);
        ASSERT_EQ(zoneLog->events, std::vector<std::string>{"enter:Mover"});

        switch (c.how) {
            case How::DisableTriggerCollider:
                zone->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
            case How::DisableBodyCollider:
                mover->GetComponent<BoxCollider>()->SetEnabled(false);
                break;
            case How::DeactivateBody:
                mover->SetActive(false);
                break;
            case How::DestroyBody:
                Destroy(mover);
                break;
            case How::DestroyZoneObject:
                Destroy(zone);
                break;
        }
        runtime.Step(0.02f);  // deferred destruction happens at the end of this frame
        // A destroyed side has no log left to read.
        bool zoneAlive = c.how != How::DestroyZoneObject, moverAlive = c.how != How::DestroyBody;
        if (zoneAlive) {
            EXPECT_EQ(zoneLog->Count("exit:Mover"), c.zoneHearsExit ? 1 : 0);
        }
        if (moverAlive) {
            EXPECT_EQ(moverLog->Count("exit:Zone"), c.moverHearsExit ? 1 : 0);
        }
        EXPECT_EQ(world->triggerPairCount(), 0u);
        // The exit was already counted after a single step; these extra ones would expose a second
        // exit, or a fresh enter from a pair that was dropped and then found again.
        Steps(3);
        if (zoneAlive) {
            EXPECT_EQ(zoneLog->Count("exit:Mover"), c.zoneHearsExit ? 1 : 0);
            EXPECT_EQ(zoneLog->Count("enter:Mover"), 1) << "no second enter";
        }

        // Back on: it is inside again.
        if (c.how == How::DisableTriggerCollider) {
            zone->GetComponent<BoxCollider>()->SetEnabled(true);
            Steps(2);
            EXPECT_EQ(zoneLog->Count("enter:Mover"), 2);
        }
        DestroyImmediate(zoneRef.Get());
        DestroyImmediate(moverRef.Get());
        Steps(1);
    }
}

TEST_F(TriggerTest, TriggerSwitchedToSolidCatchesAndBackReleases) {
    // The floor's top is at 0 (centre -0.1 plus half of 0.2), so a 0.2 box held by it rests with
    // its centre at 0.1, and one below -0.2 has clearly sunk through.
    auto* floor = Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4}, /*trigger=*/true);
    auto* log = floor->AddComponent<TriggerLog>();
    auto* first = Box("First", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
    Body(first);
    Steps(60);
    EXPECT_LT(first->transform().position().y, -0.5f) << "a trigger floor lets it through";
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:First", "exit:First"}));

    floor->GetComponent<BoxCollider>()->SetTrigger(false);
    auto* second = Box("Second", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
    Body(second);
    Steps(100);
    EXPECT_NEAR(second->transform().position().y, 0.1f, 0.01f) << "the solid floor holds it";

    floor->GetComponent<BoxCollider>()->SetTrigger(true);
    Steps(30);
    EXPECT_LT(second->transform().position().y, -0.2f)
        << "even a body asleep on it falls once it is a trigger";
    // Made a trigger again, it reports what passes through it as before.
    EXPECT_EQ(log->Count("enter:Second"), 1);
}

TEST_F(TriggerTest, TriggerOnABodyMovesWithItAndIgnoresItsOwnBody) {
    // The catch box: a kinematic body with solid walls and a counting volume inside.
    auto* box = GameObject::Create("CatchBox");
    box->transform().SetPosition({5, 0, 0});
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    auto* floor = Box("BoxFloor", {5, -0.05f, 0}, {1, 0.1f, 1});
    // The parts are placed in world coordinates around x = 5, and passing true keeps that pose
    // under a parent that is itself at x = 5; read as local offsets they would land at x = 10.
    floor->transform().SetParent(&box->transform(), true);
    auto* inside = Box("BoxInside", {5, 0.25f, 0}, {0.9f, 0.4f, 0.9f}, true);
    inside->transform().SetParent(&box->transform(), true);
    auto* insideLog = inside->AddComponent<TriggerLog>();
    Steps(2);
    EXPECT_TRUE(insideLog->events.empty()) << "parts of one body never report each other";

    // Slide the box under a falling bundle; it lands inside and is counted once.
    auto* bundle = Box("Bundle", {0, 2, 0}, {0.16f, 0.06f, 0.07f});
    // Lying flat, the bundle rests from y = 0 to 0.06, and the volume starts at 0.25 - 0.2 = 0.05,
    // so only the top 0.01 stays inside. Raising the volume by more than that would add an exit to
    // the list expected below.
    Body(bundle, 0.1f);
    for (int i = 1; i <= 25; ++i) {
        rb->MovePosition({5.0f - 0.2f * i, 0, 0});
        runtime.Step(0.02f);
    }
    Steps(120);
    EXPECT_NEAR(bundle->transform().position().y, 0.03f, 0.01f) << "caught by the moving floor";
    EXPECT_EQ(insideLog->events, std::vector<std::string>{"enter:Bundle"});

    // Moving the box away spills it: one exit.
    for (int i = 1; i <= 10; ++i) {
        // Dropping 0.3 per 0.02-second step, 15 units a second, outruns the bundle's own fall, so
        // the volume leaves it behind in the air.
        rb->MovePosition({0, -0.3f * i, 0});
        runtime.Step(0.02f);
    }
    // Sideways next, so the bundle falls past the box; coming down into the volume again would log
    // a second enter.
    for (int i = 1; i <= 30; ++i) {
        rb->MovePosition({0.3f * i, -3.0f, 0});
        runtime.Step(0.02f);
    }
    EXPECT_EQ(insideLog->events, (std::vector<std::string>{"enter:Bundle", "exit:Bundle"}));
}

TEST_F(TriggerTest, LayerCollisionMatrixSilencesPairs) {
    const int ghosts = 8;
    Physics::IgnoreLayerCollision(0, ghosts, true);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ghosts, 0));
    Floor();
    auto* ghost = Box("Ghost", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
    ghost->SetLayer(ghosts);
    auto* rb = Body(ghost);
    auto* zone = Box("Zone", {0, 0.5f, 0}, {1, 0.2f, 1}, true);
    auto* log = zone->AddComponent<TriggerLog>();
    Steps(60);
    EXPECT_LT(ghost->transform().position().y, -1.0f) << "passed the floor";
    EXPECT_TRUE(log->events.empty());

    // Turning the pair back on takes effect for objects already in the world.
    Physics::IgnoreLayerCollision(0, ghosts, false);
    ghost->transform().SetPosition({0, 1, 0});
    // The speed gathered while falling is cleared so the ghost starts from rest again. It then
    // drops through the zone, which spans 0.4 to 0.6, and stops with its top at 0.2, below the
    // zone, which gives the exit.
    rb->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(ghost->transform().position().y, 0.1f, 0.01f) << "held by the floor";
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Ghost", "exit:Ghost"}))
        << "fell through the zone";
}

TEST_F(TriggerTest, CallbacksMayDestroyAndDisableColliders) {
    // A trigger that removes whatever enters it and then turns itself off.
    struct Eater : Component {
        int eaten = 0;
        // After the first call the other object is gone and this collider is off, so enters still
        // waiting from the same step have to be dropped, not delivered.
        void OnTriggerEnter(Collider& other) override {
            ++eaten;
            DestroyImmediate(&other.gameObject());
            gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
        }
    };
    auto* zone = Box("Zone", {0, 0, 0}, {3, 1, 3}, true);
    auto* eater = zone->AddComponent<Eater>();
    for (int i = 0; i < 4; ++i) {
        // Centres at x = -1.0, -0.4, 0.2 and 0.8 all lie within the zone's -1.5 to 1.5, so four
        // overlaps exist when the first callback runs.
        auto* b = Box("Food", {-1.0f + 0.6f * i, 0, 0}, {0.2f, 0.2f, 0.2f});
        Body(b)->SetUseGravity(false);
    }
    Steps(3);
    EXPECT_EQ(eater->eaten, 1) << "the other enters were for a collider that had gone";
    EXPECT_EQ(world->triggerPairCount(), 0u);
}

}  // namespace

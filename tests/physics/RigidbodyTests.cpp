#include <btBulletDynamicsCommon.h>

#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, VerticalFreezeHoldsUntilClearedThenFalls) {
    Floor();
    auto* go = Box("Note", {0, 2, 0}, {0.16f, 0.01f, 0.07f});
    auto* rb = Body(go, 0.01f);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);

    // Longer than Bullet takes to put a still body to sleep.
    Steps(200);
    EXPECT_NEAR(go->transform().position().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);

    rb->SetConstraints(rb->constraints() & ~RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
    Steps(10);
    EXPECT_LT(go->transform().position().y, 1.9f)
        << "a cleared freeze must act even on a body that fell asleep";
    Steps(150);
    EXPECT_NEAR(go->transform().position().y, 0.005f, 0.01f);
    // The rotation freeze stayed: the note lands flat.
    EXPECT_NEAR(std::abs(glm::dot(go->transform().up(), glm::vec3(0, 1, 0))), 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicToDynamicKeepsPoseAndStartsAtRest) {
    Floor();
    auto* parent = GameObject::Create("Bale");
    parent->transform().SetPosition({1, 3, 0});
    parent->transform().SetEulerAngles({0, 30, 0});
    auto* go = Box("Note", {1.5f, 3, 0}, {0.16f, 0.01f, 0.07f});
    go->transform().SetParent(&parent->transform(), true);
    auto* rb = Body(go, 0.01f, /*kinematic=*/true);
    Steps(5);

    // The kinematic note rides with its parent.
    parent->transform().SetPosition({2, 3, 0});
    Steps(3);
    glm::vec3 held = go->transform().position();
    glm::quat heldRot = go->transform().rotation();
    EXPECT_NEAR(held.x, 2.5f, 1e-4f);
    EXPECT_NEAR(held.y, 3.0f, 1e-4f);

    // Released the way the cutter does it: made dynamic, then detached keeping its world pose.
    rb->SetKinematic(false);
    go->transform().SetParent(nullptr, true);
    runtime.Step(0.02f);
    glm::vec3 after = go->transform().position();
    EXPECT_NEAR(after.x, held.x, 1e-4f);
    EXPECT_NEAR(after.z, held.z, 1e-4f);
    EXPECT_LT(after.y, held.y);
    EXPECT_GT(after.y, held.y - 0.01f) << "one step of free fall from rest";
    EXPECT_NEAR(std::abs(glm::dot(go->transform().rotation(), heldRot)), 1.0f, 1e-4f);

    // And back: a kinematic body stops where it is and stays.
    Steps(20);
    rb->SetKinematic(true);
    glm::vec3 stopped = go->transform().position();
    Steps(20);
    EXPECT_EQ(go->transform().position(), stopped);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
}

// The switch keeps the body's place in the broadphase and decides its pairs again: a body
// switched while already touching something must get (or lose) that contact at once.
TEST_F(RigidbodyTest, SwitchingKinematicWhileTouchingMakesAndDropsTheRightContacts) {
    Floor();
    // Resting on the floor and on each other, as a bale stands on its table, then released.
    auto* low = Box("Low", {0, 0.1f, 0}, {0.4f, 0.2f, 0.4f});
    auto* high = Box("High", {0, 0.3f, 0}, {0.4f, 0.2f, 0.4f});
    auto* lowBody = Body(low, 1.0f, /*kinematic=*/true);
    auto* highBody = Body(high, 1.0f, /*kinematic=*/true);
    Steps(3);
    lowBody->SetKinematic(false);
    highBody->SetKinematic(false);
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // Not even for a step: a contact found late lets the body sink first and jump back.
        ASSERT_GT(low->transform().position().y, 0.095f) << "step " << i;
    }
    EXPECT_NEAR(low->transform().position().y, 0.1f, 0.01f) << "through the floor it touched when released";
    EXPECT_NEAR(high->transform().position().y, 0.3f, 0.01f) << "through the body below it";

    // Both kinematic again: no contact is worked out between them or with the floor.
    lowBody->SetKinematic(true);
    highBody->SetKinematic(true);
    Steps(2);
    btDispatcher* dispatcher = world->bulletWorld()->getDispatcher();
    EXPECT_EQ(dispatcher->getNumManifolds(), 0);

    // The lower one dynamic again: it stands on the floor and holds the kinematic one up.
    lowBody->SetKinematic(false);
    Steps(50);
    EXPECT_NEAR(low->transform().position().y, 0.1f, 0.01f);
    EXPECT_EQ(dispatcher->getNumManifolds(), 2);
}

TEST_F(RigidbodyTest, DynamicBodyUnderMovingParentFollowsItAndDetachesInPlace) {
    auto* parent = GameObject::Create("Carrier");
    auto* go = Box("Crate", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
    go->transform().SetParent(&parent->transform(), true);
    auto* rb = Body(go);
    rb->SetUseGravity(false);
    Steps(2);
    parent->transform().SetPosition({3, 0, 0});
    Steps(1);
    EXPECT_NEAR(go->transform().position().x, 3.0f, 1e-4f) << "game code moved it: teleported";

    go->transform().SetParent(nullptr, true);
    glm::vec3 detached = go->transform().position();
    parent->transform().SetPosition({-5, 0, 0});
    Steps(5);
    EXPECT_NEAR(glm::length(go->transform().position() - detached), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, TeleportKeepsVelocity) {
    auto* go = Box("Ball", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto* rb = Body(go);
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    go->transform().SetPosition({10, 5, 0});
    Steps(50);
    EXPECT_NEAR(go->transform().position().x, 11.0f, 0.03f);
    EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForcesImpulsesAndDrag) {
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 amount;
        float expectedSpeedAfterOneStep;
    };
    const Case cases[] = {
        {ForceMode::Force, 2.0f, {10, 0, 0}, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, {10, 0, 0}, 10.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, {1, 0, 0}, 0.5f},
        {ForceMode::VelocityChange, 2.0f, {1, 0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        auto* go = Box("Pushed", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
        auto* rb = Body(go, c.mass);
        rb->SetUseGravity(false);
        runtime.Step(0.02f);
        rb->AddForce(c.amount, c.mode);
        runtime.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeedAfterOneStep, 1e-4f) << int(c.mode);
        // A continuous force lasts one step only.
        runtime.Step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeedAfterOneStep, 1e-4f) << int(c.mode);
        DestroyImmediate(go);
    }

    // Drag 1: the speed loses about 1/(1 + 0.02) per step.
    auto* go = Box("Dragged", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto* rb = Body(go);
    rb->SetUseGravity(false);
    rb->SetDrag(1.0f);
    rb->SetVelocity({0, 0, 10});
    Steps(50);
    EXPECT_NEAR(rb->velocity().z, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.05f);
}

TEST_F(RigidbodyTest, SleepWakeUpAndForcesWakeASleepingBody) {
    auto* go = Box("Sleeper", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
    auto* rb = Body(go);
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Steps(20);
    EXPECT_NEAR(go->transform().position().y, 1.0f, 0.01f) << "asleep: gravity does not move it";

    rb->AddForce({0, 0, 1}, ForceMode::Impulse);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(5);
    EXPECT_LT(go->transform().position().y, 0.99f);
    EXPECT_GT(go->transform().position().z, 0.05f);

    rb->Sleep();
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, KinematicBodyNeverSleepsAndPushesWhatItMeets) {
    Floor();
    auto* pusher = Box("Pusher", {-1, 0.25f, 0}, {0.5f, 0.5f, 2.0f});
    auto* prb = Body(pusher, 1.0f, true);
    auto* crate = Box("Crate", {0, 0.1f, 0}, {0.2f, 0.2f, 0.2f});
    Body(crate, 0.5f);
    Steps(150);  // long enough for the crate to settle and for a sleepy body to sleep
    EXPECT_FALSE(prb->IsSleeping());

    for (int i = 1; i <= 50; ++i) {
        prb->MovePosition({-1.0f + 0.02f * i, 0.25f, 0});
        runtime.Step(0.02f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 0.3f) << "the crate was pushed away, not passed through";
}

TEST_F(RigidbodyTest, GravityIsSettableAndCanBeTurnedOffPerBody) {
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
    auto* floating = Box("Floating", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
    Body(floating)->SetUseGravity(false);
    auto* falling = Box("Falling", {2, 5, 0}, {0.2f, 0.2f, 0.2f});
    Body(falling);
    Steps(1);
    Physics::SetGravity({0, 0, 5});
    Steps(50);
    EXPECT_EQ(floating->transform().position(), glm::vec3(0, 5, 0));
    glm::vec3 p = falling->transform().position();
    EXPECT_NEAR(p.z, 0.5f * 5.0f * 1.0f, 0.1f);
    // Only the first step pulled it down; it keeps the speed that step gave it.
    EXPECT_NEAR(p.y, 5.0f - 9.81f * 0.02f * 0.02f * 51.0f, 1e-3f);
}

// Notes are 0.16 × 0.01 × 0.07 m and weigh 10 g; dropped at 50 Hz they must land, not pass.
TEST_F(RigidbodyTest, ThinLightNotesDoNotTunnelThroughAFloor) {
    struct Case {
        const char* name;
        float floorThickness;
        glm::vec3 euler;
        float dropHeight;
        float downSpeed;
        CollisionDetectionMode mode;
    };
    const Case cases[] = {
        {"flat on a box floor", 0.1f, {0, 0, 0}, 1.5f, 0.0f, CollisionDetectionMode::Discrete},
        {"edge first", 0.1f, {90, 0, 0}, 1.5f, 0.0f, CollisionDetectionMode::Discrete},
        {"tilted", 0.1f, {37, 20, 12}, 1.5f, 0.0f, CollisionDetectionMode::Discrete},
        {"thin floor", 0.02f, {0, 0, 0}, 2.0f, 0.0f, CollisionDetectionMode::Discrete},
        {"thin floor edge first", 0.02f, {0, 0, 90}, 2.0f, 0.0f, CollisionDetectionMode::Discrete},
        {"thrown down hard", 0.02f, {10, 0, 5}, 1.0f, 15.0f, CollisionDetectionMode::Discrete},
        {"thrown down, continuous", 0.02f, {10, 0, 5}, 1.0f, 15.0f, CollisionDetectionMode::Continuous},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* floor = Floor(0.0f, c.floorThickness);
        std::vector<GameObject*> notes;
        for (int i = 0; i < 8; ++i) {
            auto* go = Box("Note", {-0.8f + 0.2f * i, c.dropHeight + 0.013f * i, 0.1f * (i % 3)},
                           {0.16f, 0.01f, 0.07f});
            go->transform().SetEulerAngles(c.euler + glm::vec3(0, 11.0f * i, 0));
            auto* rb = Body(go, 0.01f);
            rb->SetCollisionDetectionMode(c.mode);
            if (c.downSpeed > 0) rb->SetVelocity({0, -c.downSpeed, 0});
            notes.push_back(go);
        }
        Steps(200);
        for (GameObject* note : notes) {
            float y = note->transform().position().y;
            EXPECT_GT(y, 0.0f) << "note fell through the floor";
            EXPECT_LT(y, 0.1f) << "note did not land";
        }
        for (GameObject* note : notes) DestroyImmediate(note);
        DestroyImmediate(floor);
    }
}

// A bale released at once: notes land on notes, and the pile presses the lowest ones down. A
// thick floor may let a fast note end a step partly inside it, never below it.
TEST_F(RigidbodyTest, ABurstBaleOfStackedNotesStaysOnFloorsThinAndThick) {
    for (float thickness : {0.02f, 0.05f, 0.4f}) {
        SCOPED_TRACE(thickness);
        auto* floor = Floor(0.0f, thickness);
        std::vector<Rigidbody*> notes;
        for (int i = 0; i < 60; ++i) {
            auto* go = Box("Note", {-0.24f + 0.16f * (i % 4), 1.0f + 0.0102f * (i / 4), 0.0f},
                           {0.16f, 0.01f, 0.07f});
            auto* rb = Body(go, 0.01f, /*kinematic=*/true);
            notes.push_back(rb);
        }
        Steps(1);
        for (size_t i = 0; i < notes.size(); ++i) {
            notes[i]->SetKinematic(false);
            notes[i]->AddForce({0.02f * float(i % 5), 0, 0});
        }
        Steps(150);
        for (Rigidbody* rb : notes) {
            float y = rb->transform().position().y;
            EXPECT_GT(y, 0.0f) << "note fell through or stayed in the floor";
            EXPECT_LT(y, 0.3f) << "note did not land";
        }
        for (Rigidbody* rb : notes) DestroyImmediate(&rb->gameObject());
        DestroyImmediate(floor);
    }
}

// What a step may leave to the contact solver depends on the part that was hit: a thin plate of
// a deep kinematic tray must still stop a note.
TEST_F(RigidbodyTest, FastNotesStopOnTheThinPlateOfADeepKinematicTray) {
    auto* tray = GameObject::Create("Tray");
    Body(tray, 1.0f, /*kinematic=*/true);
    for (float y : {-0.01f, -1.0f})
        Box("Plate", {0, y, 0}, {3, 0.02f, 3})->transform().SetParent(&tray->transform(), true);
    std::vector<GameObject*> notes;
    for (int i = 0; i < 6; ++i) {
        auto* go = Box("Note", {-0.6f + 0.25f * i, 1.0f + 0.013f * i, 0}, {0.16f, 0.01f, 0.07f});
        go->transform().SetEulerAngles({10.0f * i, 0, 5});
        Body(go, 0.01f)->SetVelocity({0, -8.0f - i, 0});
        notes.push_back(go);
    }
    Steps(100);
    for (GameObject* note : notes) {
        float y = note->transform().position().y;
        EXPECT_GT(y, 0.0f) << "note passed the top plate";
        EXPECT_LT(y, 0.1f) << "note did not land";
    }
}

TEST_F(RigidbodyTest, WorldMadeLaterAdoptsExistingBodiesAndDyingFirstIsSafe) {
    world.reset();
    auto* go = Box("Early", {0, 1, 0}, {0.2f, 0.2f, 0.2f});
    auto* rb = Body(go);
    Steps(5);
    EXPECT_EQ(go->transform().position(), glm::vec3(0, 1, 0)) << "no world, no simulation";

    world = std::make_unique<PhysicsWorld>();
    Steps(5);
    EXPECT_LT(go->transform().position().y, 1.0f);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->attachedRigidbody(), rb);

    // The world goes before the scene: the components stay usable and quiet.
    world.reset();
    rb->AddForce({1, 0, 0});
    rb->SetKinematic(true);
    go->SetActive(false);
    go->SetActive(true);
    DestroyImmediate(go);
}

TEST_F(RigidbodyTest, CollidersFollowBodiesAddedRemovedAndReparented) {
    auto* go = Box("Thing", {0, 0, 0}, {1, 1, 1});
    auto* child = Box("Part", {2, 0, 0}, {1, 1, 1});
    child->transform().SetParent(&go->transform(), true);
    auto* solo = GameObject::Create("Solo");
    Steps(1);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(child->GetComponent<BoxCollider>()->attachedRigidbody(), rb);

    // Moved out from under the body, the part is static again.
    child->transform().SetParent(&solo->transform(), true);
    Steps(1);
    EXPECT_EQ(child->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);

    rb->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    rb->SetEnabled(true);
    DestroyImmediate(rb);
    Steps(1);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

}  // namespace

namespace {
using BodyParts = physics_test::PhysicsTest;

TEST_F(BodyParts, TwoOverlappingPartsOfOneBodyNeverPushEachOtherApart) {
    Floor();
    engine::GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    engine::GameObject* lid = Box("Lid", {0, 0.9f, 0}, {1.2f, 0.4f, 1.2f});  // deep inside the crate
    lid->transform().SetParent(&crate->transform(), true);
    engine::Rigidbody* body = Body(crate, 2.0f);
    Steps(150);
    EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);  // resting on the floor, not thrown
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_NEAR(lid->transform().localPosition().y, 0.4f, 1e-4f);
}
}  // namespace

#include <cstring>

#include "PhysicsTestSupport.h"

using namespace engine;

namespace {

// A pile of notes dropped on a floor, stepped long enough to collide, rest and sleep; returns
// every pose's bytes. `world` makes the physics world once the objects exist.
template <typename MakeWorld>
std::vector<float> DropPile(MakeWorld world) {
    Runtime runtime;
    auto* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 0.2f, 20});
    std::vector<Rigidbody*> notes;
    for (int i = 0; i < 40; ++i) {
        auto* go = GameObject::Create("Note");
        go->transform().SetPosition(
            {-0.2f + 0.13f * float(i % 4), 0.5f + 0.03f * float(i / 4), 0.01f * float(i % 3)});
        go->AddComponent<BoxCollider>()->SetSize({0.16f, 0.01f, 0.07f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(0.01f);
        rb->AddForce({0.01f * float(i % 5), 0, 0.005f * float(i % 2)});
        notes.push_back(rb);
    }
    std::unique_ptr<PhysicsWorld> physics = world();
    for (int i = 0; i < 200; ++i) runtime.Step(0.02f);
    std::vector<float> poses;
    for (Rigidbody* rb : notes) {
        const glm::vec3 p = rb->transform().position();
        const glm::quat r = rb->transform().rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
    }
    runtime.scenes().UnloadAll();
    return poses;
}

}  // namespace

TEST(PhysicsWorldParts, AWorldOnPartsMadeAheadSimulatesBitForBitTheSame) {
    const std::vector<float> atOnce = DropPile([] { return std::make_unique<PhysicsWorld>(); });
    const std::vector<float> ahead = DropPile([] {
        auto parts = PhysicsWorld::BuildPartsAhead();
        return std::make_unique<PhysicsWorld>(std::move(parts));
    });
    ASSERT_EQ(atOnce.size(), ahead.size());
    EXPECT_EQ(std::memcmp(atOnce.data(), ahead.data(), atOnce.size() * sizeof(float)), 0);
    // The pile really moved and landed, so the comparison means something.
    EXPECT_NE(atOnce[1], 0.5f);
    EXPECT_LT(atOnce[1], 0.3f);
}

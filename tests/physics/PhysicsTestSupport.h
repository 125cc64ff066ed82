/*
 * Scaffolding for the physics tests: it builds small scenes of box colliders and rigid bodies and
 * advances them in fixed time steps. A test places objects with the fixture's helpers, steps the
 * runtime, then reads transforms, velocities, ray hits or the recorded trigger events.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

/// Records every trigger callback its object receives, as "enter:Name" / "exit:Name".
class TriggerLog : public engine::Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(engine::Collider& other) override {
        events.push_back("enter:" + other.gameObject().name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        events.push_back("exit:" + other.gameObject().name());
    }
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

/// A runtime and a physics world, stepped at the fixed rate like the game.
class PhysicsTest : public ::testing::Test {
protected:
    engine::Runtime runtime;
    // Declared after the runtime, so it is destroyed first. Held by pointer so that a test can
    // drop the world and make another halfway.
    std::unique_ptr<engine::PhysicsWorld> world = std::make_unique<engine::PhysicsWorld>();

    void Steps(int fixedSteps) {
        // Each step is 0.02 s, so Steps(50) simulates one second.
        for (int i = 0; i < fixedSteps; ++i) runtime.Step(0.02f);
    }

    // The size is given as full edge lengths. Without a call to Body the object stays a static
    // collider.
    engine::GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return go;
    }

    engine::Rigidbody* Body(engine::GameObject* go, float mass = 1.0f, bool kinematic = false) {
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        rb->SetKinematic(kinematic);
        return rb;
    }

    engine::GameObject* Floor(float y = 0.0f, float thickness = 0.2f) {
        // Centred half a thickness below y, so the top face lies at y: 0 and 0.2 give a centre at
        // -0.1.
        return Box("Floor", {0, y - thickness * 0.5f, 0}, {20, thickness, 20});
    }
};

}  // namespace physics_test

#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "machines/GameSceneFixture.h"

namespace vaulttest {

/// The real game scene with physics, and a finger that touches world points.
class VaultSceneTest : public machinestest::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        physics = std::make_unique<engine::PhysicsWorld>();
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        physics.reset();
    }

    static engine::Touch At(glm::vec3 world) {
        engine::Touch t;
        t.position = glm::vec2(engine::Camera::main()->WorldToScreenPoint(world));
        return t;
    }
    /// A finger down at `from`, moved to `to` in `steps` moves of a frame each; not lifted.
    void Drag(glm::vec3 from, glm::vec3 to, int steps = 30) {
        game->OnTouchBegin(At(from));
        Step(1);
        for (int i = 1; i <= steps; ++i) {
            game->OnTouchMoved(At(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
            Step(1);
        }
    }
    void Lift(glm::vec3 at) {
        game->OnTouchEnded(At(at));
        Step(1);
    }
    int Count(const std::string& kind) const {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [&](const auto& e) { return e.kind == kind; }));
    }

    std::unique_ptr<engine::PhysicsWorld> physics;
};

}  // namespace vaulttest

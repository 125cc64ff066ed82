/*
 * Gives render tests a fresh engine runtime and builders for cameras and mesh objects. SetUp() and
 * TearDown() bracket each test, so the scene and the static Screen state do not carry over to the
 * next one. The builders return plain pointers that tests use without deleting.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// A runtime with one empty scene and a 540x960 screen; helpers make cameras and meshes.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>();
        runtime->scenes().CreateScene("RenderTest");
        engine::Screen::Reset();
        engine::Screen::SetSize(540, 960);
    }
    void TearDown() override {
        // The runtime goes first, so whatever its destruction runs still sees the screen size of
        // the test.
        runtime.reset();
        engine::Screen::Reset();
    }

    engine::Camera* MakeCamera(glm::vec3 pos, glm::vec3 target, float fov = 60.0f, bool mainTag = true) {
        auto* go = engine::GameObject::Create("Camera");
        if (mainTag) go->SetTag("MainCamera");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->fieldOfView = fov;
        go->transform().SetPosition(pos);
        // LookAt() aims from the current position, so SetPosition() has to come before it.
        go->transform().LookAt(target);
        return cam;
    }

    engine::MeshRenderer* MakeMesh(const std::shared_ptr<engine::Mesh>& mesh,
                                   const std::shared_ptr<engine::Material>& mat, glm::vec3 pos,
                                   const char* name = "Mesh") {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(mat);
        return r;
    }

    std::unique_ptr<engine::Runtime> runtime;
};

// Which frames of a scene hand-over a window draws: real GL through SDL's offscreen driver.
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace {

void BuildColouredScene(glm::vec4 background) {
    auto* go = engine::GameObject::Create("Camera");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
}

class SceneHandOverDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps its allocations until it is unloaded at exit.
        __lsan_disable();
#endif
        runtime = std::make_unique<engine::Runtime>();
        engine::Screen::Reset();
        engine::WindowOptions o;
        o.width = 64;
        o.height = 96;
        o.hidden = true;
        window = engine::Window::Open(o);
        if (!window) GTEST_SKIP() << "no GL context (set SDL_VIDEODRIVER=offscreen)";
        renderer = std::make_unique<engine::RenderSystem>(window.get());
        if (!renderer->hasGpu()) GTEST_SKIP() << "GL backend unavailable";
        runtime->scenes().Register("Red", [](engine::Scene&) { BuildColouredScene({1, 0, 0, 1}); });
        runtime->scenes().Register("Blue", [](engine::Scene&) { BuildColouredScene({0, 0, 1, 1}); });
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        runtime.reset();
        engine::Screen::Reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    // One frame that would draw even a picture equal to the last.
    bool StepDrew() {
        renderer->RequestRedraw();
        runtime->Step(1.0f / 60.0f);
        return renderer->drewLastFrame();
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderSystem> renderer;
};

TEST_F(SceneHandOverDrawTest, TheFrameAnAsynchronousLoadShowsAtIsNotDrawnButTheOneThatAsksIs) {
    runtime->scenes().LoadScene("Red");
    StepDrew();  // builds Red at its end
    ASSERT_TRUE(StepDrew()) << "Red's first frame";

    runtime->scenes().LoadSceneAsync("Blue");
    EXPECT_TRUE(StepDrew()) << "the frame that asks still shows Red";
    EXPECT_FALSE(StepDrew()) << "Blue replaces it at this frame's end: nobody would see it";
    ASSERT_EQ(runtime->scenes().GetActiveScene()->name(), "Blue");
    EXPECT_TRUE(StepDrew()) << "Blue's first frame";
    EXPECT_TRUE(StepDrew()) << "and every one after";
}

TEST_F(SceneHandOverDrawTest, ALoadAskedForInTheFrameAfterAnotherShowedIsDrawnUntilItShows) {
    // A scene whose first frame asks for the next (the opening sequence does) still shows that frame.
    runtime->scenes().LoadSceneAsync("Red");
    StepDrew();
    EXPECT_FALSE(StepDrew()) << "Red replaces the empty screen at this frame's end";
    runtime->scenes().LoadSceneAsync("Blue");
    EXPECT_TRUE(StepDrew()) << "Red's only frame";
    EXPECT_FALSE(StepDrew());
    EXPECT_TRUE(StepDrew()) << "Blue's first frame";
}

}  // namespace

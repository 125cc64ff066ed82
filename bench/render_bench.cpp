// Frame cost of a busy factory scene: 160 textured notes, 10 lit machines, 300 particles and a
// HUD of ~200 quads at 540x960. Run with SDL_VIDEODRIVER=offscreen for the software GL path.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

// Stands in for the HUD canvas: panels, a progress bar and a grid of icons, some clipped.
class HudStandIn : public UiLayer {
public:
    HudStandIn() {
        // 32 x 32 pixels of 4 bytes, all 255, make an opaque white icon, so the colour given to
        // each quad decides what is seen.
        std::vector<uint8_t> px(32 * 32 * 4, 255);
        _icon = Texture::FromPixels(32, 32, std::move(px), "Icon");
    }
    // Adds 3 panel quads and 196 icons, 199 in all, on each call. Sizes follow from s, so the bars
    // stretch with the surface.
    void BuildDrawList(UiDrawList& out, glm::ivec2 s) override {
        const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        auto quad = [&](float x, float y, float w, float h, glm::vec4 c, const Texture* t, glm::ivec4 clip) {
            const glm::vec2 p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            out.AddQuad(p, uv, c, t, clip);
        };
        const glm::ivec4 none{0, 0, -1, -1};
        quad(0, s.y - 120.0f, float(s.x), 120, {0, 0, 0, 0.25f}, nullptr, none);
        quad(20, s.y - 90.0f, s.x - 40.0f, 30, {1, 1, 1, 0.9f}, nullptr, none);
        // The fill sits 4 units inside the bar and covers 60 percent of the inner width: at 540
        // wide that is 492 * 0.6 = 295.2.
        quad(24, s.y - 86.0f, (s.x - 48.0f) * 0.6f, 22, {0.3f, 0.8f, 0.4f, 1}, nullptr, none);
        const glm::ivec4 clip{0, 0, s.x, 300};
        // 14 columns by 14 rows at a pitch of 37, which leaves gaps of 5. The first 98 icons, rows
        // 0 to 6, carry the clip rectangle. Icon 97 ends at x 523 and y 264, inside 540 by 300, so
        // on that surface the clip cuts nothing off and only makes the clip value change halfway.
        for (int i = 0; i < 196; ++i) {
            float x = 10.0f + (i % 14) * 37.0f, y = 10.0f + (i / 14) * 37.0f;
            quad(x, y, 32, 32, {1, 0.8f, 0.3f, 0.9f}, _icon.get(), i < 98 ? clip : none);
        }
    }

private:
    std::shared_ptr<Texture> _icon;
};

// GameObject::Create takes no scene argument, so both benchmarks construct the Runtime and create
// a scene before calling this.
void BuildScene() {
    auto* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 45.0f;
    camGo->transform().SetPosition({0, 12, -10});
    camGo->transform().LookAt({0, 0, 1});
    auto* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, 30, 0});

    // Mesh and material are shared pointers taken by value. Callers that pass the same ones again
    // get parts that share them, which gives the renderer something to batch.
    auto add = [](std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, glm::vec3 pos) {
        auto* go = GameObject::Create("Part");
        go->transform().SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    };
    add(Mesh::RoundedBox({10, 0.5f, 14}, 0.2f), std::make_shared<Material>("Floor"), {0, -0.25f, 1});
    // Ten machines, each its own material and a few parts.
    auto body = Mesh::RoundedBox({1.6f, 1.2f, 1.4f}, 0.25f, 4);
    auto roller = Mesh::Cylinder(0.15f, 1.4f, 20);
    auto trim = std::make_shared<Material>("Trim");
    for (int i = 0; i < 10; ++i) {
        auto m = std::make_shared<Material>("Machine");
        m->color = {0.4f + 0.06f * i, 0.9f - 0.05f * i, 0.5f, 1};
        // Five columns from x -3.6 to 3.6 and two rows at z 4.5 and 6.3; machine 7 stands at x 0,
        // z 6.3. Height 0.6 is half the body, so it rests on the floor's top at 0.
        glm::vec3 p(-3.6f + (i % 5) * 1.8f, 0.6f, 4.5f + (i / 5) * 1.8f);
        add(body, m, p);
        add(roller, trim, p + glm::vec3(0, 0.7f, 0));
    }
    // 160 textured notes: one mesh, one material.
    std::vector<uint8_t> px(128 * 64 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 120;
        // The remainder is at most 49, so green stays within 200 to 249 and fits a byte.
        px[i + 1] = static_cast<uint8_t>(200 + (i / 4) % 50);
        px[i + 2] = 140;
        px[i + 3] = 255;
    }
    auto note = std::make_shared<Material>("Money");
    note->mainTexture = Texture::FromPixels(128, 64, std::move(px), "Note");
    auto noteMesh = Mesh::Box({0.6f, 0.05f, 1.3f});
    // 40 layers of 4 notes. The steps of 0.62 and 0.06 exceed the note's 0.6 width and 0.05
    // height, so neighbours never touch.
    for (int s = 0; s < 40; ++s)
        for (int n = 0; n < 4; ++n) add(noteMesh, note, {-1.5f + 0.62f * n, 0.05f + 0.06f * s, 0});
    auto* fx = GameObject::Create("Particles");
    fx->transform().SetPosition({2, 1, 0});
    fx->transform().SetEulerAngles({-90, 0, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->maxParticles = 300;
    // At 600 a second the cap of 300 is reached after half a second, and with a lifetime of 3
    // seconds nothing has died by then. Simulating one second therefore starts the benchmark with
    // a full system.
    ps->rateOverTime = 600;
    ps->startLifetime = {3, 3};
    ps->startSize = {0.2f, 0.3f};
    ps->Simulate(1.0f);
}

void BM_FrameOffscreenGl(benchmark::State& state) {
    // The last argument 0 keeps a driver already set in the environment. This has to happen before
    // the window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Runtime runtime;
    runtime.scenes().CreateScene("Bench");
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    o.msaaSamples = static_cast<int>(state.range(0));
    auto window = Window::Open(o);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    RenderSystem renderer(window.get());
    HudStandIn hud;
    renderer.AddUiLayer(&hud);
    BuildScene();
    // A few untimed frames keep first-use work out of the measurement.
    for (int i = 0; i < 5; ++i) runtime.Step(1.0f / 60.0f);
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
        window->Present();
        // GL may queue commands and return early. Waiting here makes each iteration include the
        // drawing itself.
        glFinish();
    }
    const RenderStats& st = renderer.stats();
    // The rate divides iterations by measured time, while the draw counters below describe only
    // the last frame.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["quads"] = st.quads;
    // Reports the sample count the window has, which can differ from the one requested.
    state.counters["msaa"] = window->msaaSamples();
    // The renderer holds a plain pointer to hud, which is destroyed before the renderer, so it is
    // taken out first.
    renderer.RemoveUiLayer(&hud);
}
BENCHMARK(BM_FrameOffscreenGl)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The CPU half alone: gathering, culling, sorting and batching with the null backend.
void BM_BuildFrameHeadless(benchmark::State& state) {
    Runtime runtime;
    runtime.scenes().CreateScene("Bench");
    RenderSystem renderer;
    HudStandIn hud;
    renderer.AddUiLayer(&hud);
    BuildScene();
    // Calls the renderer directly without stepping the runtime, so the scene stands still and each
    // iteration builds the same frame.
    for (auto _ : state) renderer.RenderFrame();
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    renderer.RemoveUiLayer(&hud);
}
BENCHMARK(BM_BuildFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

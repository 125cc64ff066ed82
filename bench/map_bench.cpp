// The map scene's frame with every item owned: the whole town in its owned look, the bank, the
// resting gifts and the interface. Headless (frame logic, culling and batching with the null
// backend) and on the software GL path at 540x960 (SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/ClientEnvironment.h"
#include "config/ConfigData.h"
#include "config/GameConfigManagerBase.h"
#include "content/map/MapItems.h"
#include "content/map/MapScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "map/data/MapDataManager.h"
#include "scenes/MapInstaller.h"
#include "services/ads/AdManager.h"
#include "userdata/UserDataManager.h"

namespace {

/// The application half the map needs, with a record that owns every item and gift.
struct MapWorld {
    std::string dir;
    engine::Container app;
    // Held by pointer because its constructor needs the environment component and the directory,
    // which exist only once the constructor body below has made them.
    std::unique_ptr<Game::User::UserDataManager> user;
    Helpers::Ads::AdManager ads;

    MapWorld() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/mintline_map_bench_XXXXXX";
        dir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
        engine::GameObject* services = engine::GameObject::Create("Services");
        engine::DontDestroyOnLoad(services);
        auto* env = services->AddComponent<Helpers::Config::ClientEnvironment>();
        user = std::make_unique<Game::User::UserDataManager>(*env, dir);
        user->OnInitialize();
        auto* mapData = services->AddComponent<Game::Map::MapDataManager>();
        mapData->OnInject(user.get());
        // The catalogue has to be set before the ownership loop below, which reads it back through
        // ItemDatas(); the record in turn is filled before Initialize receives it.
        mapData->SetItemDatas(Game::Content::MapItemDatas());
        auto text = Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config");
        // If the config text can't be loaded, a default ConfigData is used and the benchmark still
        // runs.
        Game::Config::ConfigData config =
            text ? Game::Config::ConfigData::Parse(*text) : Game::Config::ConfigData{};
        for (const auto& d : mapData->ItemDatas()) user->Progress->OwnedMapItems.push_back(d->Id);
        for (const auto& g : Game::Content::GiftItemDatas()) user->Progress->OwnedGiftItems.push_back(g->Id);
        user->Progress->CurrentMoney = 1'234'567;
        mapData->Initialize(config, *user->Progress);
        // All three bindings come before Install, which is handed this container.
        app.BindInstance<Game::User::UserDataManager>(user.get());
        app.BindInstance<Game::Map::MapDataManager>(mapData);
        app.BindInstance<Helpers::Ads::AdManager>(&ads);

        engine::Scene& scene = engine::Runtime::Get().scenes().CreateScene("Map");
        engine::GameObject* root = Game::Content::BuildMapTown(scene);
        root->AddComponent<Game::Installers::MapInstaller>()->Install(app);
    }
    ~MapWorld() {
        // The destructor body runs before the members are destroyed, so the map's scenes are
        // unloaded while the user data, ads and container still exist.
        engine::Runtime::Get().scenes().UnloadAll();
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_MapFrameHeadless(benchmark::State& state) {
    engine::Screen::SetSize(540, 960);
    engine::Runtime runtime;
    runtime.scenes().CreateScene("Boot");
    engine::InputSystem input;
    engine::ui::UiSystem ui;
    engine::RenderSystem render;
    render.AddUiLayer(&ui);
    {
        // MapWorld reaches the runtime through Runtime::Get() when built and when destroyed, so
        // this block must end while `runtime` is alive.
        MapWorld world;
        // 180 steps of 1/60 s put the world three simulated seconds in before timing starts.
        for (int i = 0; i < 180; ++i) runtime.Step(1.0f / 60.0f);  // past the opening sounds and tweens
        for (auto _ : state) runtime.Step(1.0f / 60.0f);           // the null backend renders inside the step
        // Read once after the loop, so these are the stats as they stand then, not averages over
        // the iterations.
        state.counters["drawCalls"] = render.stats().drawCalls;
        state.counters["instances"] = render.stats().instances;
    }
    render.RemoveUiLayer(&ui);
}
BENCHMARK(BM_MapFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_MapFrameOffscreenGl(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment; the call must come before the
    // window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Runtime runtime;
    runtime.scenes().CreateScene("Boot");
    engine::WindowOptions o;
    o.hidden = true;
    // With vsync on, Present could wait for the display and the wait would be timed as frame cost.
    o.vsync = false;
    auto window = engine::Window::Open(o);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::InputSystem input;
    engine::ui::UiSystem ui;
    // The window is declared before the render system that uses it, so it is destroyed after it.
    engine::RenderSystem render(window.get());
    render.AddUiLayer(&ui);
    {
        MapWorld world;
        for (int i = 0; i < 60; ++i) runtime.Step(1.0f / 60.0f);
        for (auto _ : state) {
            runtime.Step(1.0f / 60.0f);
            window->Present();
            // Waits until the GL work is complete, so each iteration pays for its own drawing
            // instead of leaving it queued for a later one.
            glFinish();
        }
        // A rate counter is divided by elapsed time, which UseRealTime makes wall time: 120
        // iterations in 2 s give 60.
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = render.stats().drawCalls;
        state.counters["instances"] = render.stats().instances;
    }
    render.RemoveUiLayer(&ui);
}
BENCHMARK(BM_MapFrameOffscreenGl)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(1.0)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

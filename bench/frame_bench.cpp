// A steady frame of the engine core: 2,000 active objects with per-frame behaviour, 500 running
// tweens and 200 pending timers. Reports time per frame and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/TavoCoroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"

#include "AllocationCounter.h"

namespace {

struct Bobber : engine::Component {
    float phase = 0.0f;
    void Update() override {
        phase += engine::Time::deltaTime();
        auto p = transform().localPosition();
        p.y = phase * 0.001f;
        transform().SetLocalPosition(p);
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    engine::Runtime runtime;
    auto* root = engine::GameObject::Create("Floor");
    for (int i = 0; i < 2000; ++i) {
        auto* go = engine::GameObject::Create("Note");
        go->transform().SetParent(&root->transform(), false);
        go->AddComponent<Bobber>();
        if (i < 500) {
            engine::tween::LocalMoveX(go->transform(), 10.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    for (int i = 0; i < 200; ++i) timers.Timer(1e6f, [] {});
    runtime.StepFrames(120);  // warm: every list and pool at its working size

    uint64_t allocsBefore = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
        ++frames;
    }
    uint64_t allocs = bench::Allocations() - allocsBefore;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
    state.counters["objects"] = 2001;
    state.counters["tweens"] = static_cast<double>(runtime.tweens().activeCount());
    state.counters["timers"] = static_cast<double>(runtime.routines().runningCount());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

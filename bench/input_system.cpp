// Cost of turning a frame's queued pointer events into touches (InputSystem::BeginFrame).
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace {

void BM_InputFrame(benchmark::State& state) {
    engine::Runtime runtime;
    engine::InputSystem input;
    const int fingers = static_cast<int>(state.range(0));
    for (int f = 0; f < fingers; ++f)
        input.Inject({engine::InputEvent::Kind::FingerDown, f, {10.0f * f, 10.0f}, 0, 0});
    input.BeginFrame();
    float x = 0;
    for (auto _ : state) {
        x += 1.0f;
        // A few motion events per finger per frame, as a 120 Hz screen delivers at 60 fps.
        for (int f = 0; f < fingers; ++f)
            for (int k = 0; k < 3; ++k)
                input.Inject({engine::InputEvent::Kind::FingerMove, f, {x + k, 10.0f}, 0, 0});
        input.BeginFrame();
        benchmark::DoNotOptimize(input.touches().data());
    }
}
BENCHMARK(BM_InputFrame)->Arg(1)->Arg(5)->Arg(10);

}  // namespace

BENCHMARK_MAIN();

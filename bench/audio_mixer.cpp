// Cost of the audio thread's mix: the work inside SDL's callback for one 1024-frame buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

namespace {

void BM_MixVoices(benchmark::State& state) {
    engine::Runtime runtime;
    engine::AudioSystem audio(engine::AudioSystem::Device::Null);
    const int voices = static_cast<int>(state.range(0));
    const bool int16 = state.range(1) != 0;
    std::shared_ptr<engine::AudioClip> clip;
    if (int16)
        clip = engine::AudioClip::FromInt16("loop", std::vector<int16_t>(44100 * 2, 1000), 2, 44100);
    else
        clip = engine::AudioClip::FromFloat("loop", std::vector<float>(44100, 0.01f), 1, 44100);
    for (int i = 0; i < voices; ++i) audio.StartVoice(clip, {0.5f, 1.0f + 0.01f * i, true});
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        audio.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * voices);
}
BENCHMARK(BM_MixVoices)->ArgsProduct({{1, 16, 64}, {0, 1}})->ArgNames({"voices", "int16"});

}  // namespace

BENCHMARK_MAIN();

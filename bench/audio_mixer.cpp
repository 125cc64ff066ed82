// Cost of the audio thread's mix: the work inside SDL's callback for one 1024-frame buffer; and
// of reading the game's music, whole as SDL reads it or in the loading bar's parts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FileUtil.h"

namespace {

// Times Mix by calling it straight from the loop, one 1,024-frame buffer per iteration. Clips,
// voices and the output buffer are set up before the loop, so their cost stays out of the figure.
void BM_MixVoices(benchmark::State& state) {
    engine::Runtime runtime;
    engine::AudioSystem audio(engine::AudioSystem::Device::Null);
    const int voices = static_cast<int>(state.range(0));
    const bool int16 = state.range(1) != 0;
    std::shared_ptr<engine::AudioClip> clip;
    // Either clip lasts one second at 44,100 Hz, but this one has two channels and the float one
    // has one, so the int16 argument changes the channel count as well as the sample type.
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
    // Counts one item per frame and voice, so 16 voices give 16,384 items per buffer and the item
    // rate can be compared across voice counts.
    state.SetItemsProcessed(state.iterations() * 1024 * voices);
}
BENCHMARK(BM_MixVoices)->ArgsProduct({{1, 16, 64}, {0, 1}})->ArgNames({"voices", "int16"});

void BM_ReadMusicWhole(benchmark::State& state) {
    const auto path = engine::Assets::Find("sounds/GameMusic.wav");
    if (!path) return state.SkipWithError("no generated music");
    for (auto _ : state) {
        // Reading the file is inside the loop on purpose: the figure covers both file access and
        // parsing.
        auto bytes = engine::ReadFile(*path);
        auto clip = engine::AudioClip::LoadWavFromMemory("music", bytes->data(), bytes->size());
        benchmark::DoNotOptimize(clip.get());
    }
}
BENCHMARK(BM_ReadMusicWhole)->Unit(benchmark::kMicrosecond);

// The slowest part is the figure that matters: it is one frame's share of the loading bar.
void BM_ReadMusicInParts(benchmark::State& state) {
    const auto path = engine::Assets::Find("sounds/GameMusic.wav");
    if (!path) return state.SkipWithError("no generated music");
    // The argument is in KiB: 256 gives 262,144 bytes per part, while 1 << 20 gives 1 GiB, which
    // takes any smaller file in one part.
    const size_t budget = static_cast<size_t>(state.range(0)) * 1024;
    double slowest = 0.0;
    int parts = 0;
    for (auto _ : state) {
        engine::WavReader reader(*path);
        parts = 0;
        bool done = false;
        while (!done) {
            const auto t0 = std::chrono::steady_clock::now();
            done = reader.Read(budget);
            // Keeps the worst part over all iterations, whereas parts restarts with each reader.
            slowest = std::max(
                slowest,
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            ++parts;
        }
        benchmark::DoNotOptimize(reader.clip().get());
    }
    state.counters["parts"] = parts;
    state.counters["slowest_part_us"] = slowest;
}
BENCHMARK(BM_ReadMusicInParts)->Arg(256)->Arg(1 << 20)->ArgName("KiB")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

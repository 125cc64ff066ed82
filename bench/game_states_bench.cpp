// The whole game, headless, as the launcher runs it: start-up, then the bot playing levels
// through the touch path. Every frame is timed and the main thread's heap allocations in it
// counted (workers' are summed apart), then grouped by
// the state on screen (menu, each machine, the payout popup, the map). A state's first frames
// after it is entered are its transition, as are the frames that build the next scene's parts
// ahead of it, and so is a frame that saves the player record (its own row, "(saves)"); the rest
// are its warm frames. Figures are summed as
// they come (no sample per frame is kept), so the peak RSS printed is the game's own.
//   bench_game_states [levels=10] [seed=3]
// MINTLINE_SLOWEST=N also lists the N slowest transition frames: frame number, time (and the
// main thread's CPU time in it, steadier on a busy machine), and the state before and after, to
// tell one swap from another.
// MINTLINE_ALLOC_SITES=1 also prints where the warm frames allocate: each call stack with its count
// and the number of frames it showed up in, per state (addr2line names the addresses).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/AutoplayBot.h"
#include "content/game/GameInstaller.h"
#include "content/scenes/StartupScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/UiInputBridge.h"
#include "engine/ui/UiSystem.h"
#include "level/LevelManager.h"
#include "model/LevelStates.h"
#include "scenes/MapInstaller.h"
#include "scenes/StartupSettings.h"
#include "userdata/PrefsManager.h"

#include "AllocationCounter.h"
#include "AllocationTrace.h"
#include "FrameStats.h"

namespace {

// The autoplay bot stands in for a player's finger: what it allocates while it decides and
// injects its touches is not the game's, so it is counted apart and left out of each frame.
uint64_t g_botAllocations = 0;
// Workers' allocations while a frame ran (the save writer, decoders): not the frame's, but shown.
uint64_t g_workerAllocations = 0;
uint64_t g_botWorkStart = 0;
bench::AllocationTrace* g_trace = nullptr;
void CountBotWork(bool begin) {
    if (g_trace) g_trace->Pause(begin);
    if (begin)
        g_botWorkStart = bench::ThreadAllocations();
    else
        g_botAllocations += bench::ThreadAllocations() - g_botWorkStart;
}

// Frames after entering a state that count as its transition rather than its steady look.
constexpr int kTransitionFrames = 3;
// Frames after the transition before a frame counts as warm (lists and pools at working size).
constexpr int kWarmAfter = 30;

struct Samples {
    bench::FrameHistogram micros{0.1};
    bench::FrameHistogram allocs;

    void Add(double us, uint64_t allocations) {
        micros.Add(us);
        allocs.Add(static_cast<double>(allocations));
    }
    void Merge(const Samples& other) {
        micros.Merge(other.micros);
        allocs.Merge(other.allocs);
    }
};

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

std::string StateOnScreen() {
    if (engine::Container* c = Game::Installers::GameInstaller::MainContainer)
        if (auto* level = c->TryResolve<Game::Managers::LevelManager>()) {
            if (level->LevelState == System::LevelStates::OnNewMachineProgressState) return "payout";
            return System::LevelStatesName(level->LevelState);
        }
    if (Game::Installers::MapInstaller::MainContainer) return "map";
    return "start-up";
}

void Print(const char* name, const Samples& s) {
    uint64_t n = s.micros.count();
    if (n == 0) return;
    std::printf("%-28s %7llu %9.1f %9.1f %9.1f %8.0f %8.0f %8.0f %8.2f %6.1f%%\n", name,
                static_cast<unsigned long long>(n), s.micros.Percentile(0.5), s.micros.Percentile(0.95),
                s.micros.max(), s.allocs.Percentile(0.5), s.allocs.Percentile(0.95), s.allocs.max(),
                s.allocs.mean(),
                100.0 * static_cast<double>(s.allocs.countBelowOne()) / static_cast<double>(n));
}

struct SlowFrame {
    double us;
    double cpuUs;  // the main thread's own CPU time: on a busy machine, what the frame cost it
    int64_t frame;
    std::string from, to;
};

}  // namespace

int main(int argc, char** argv) {
    const int levels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 3u;
    std::string tmpl = (std::filesystem::temp_directory_path() / "mintline_states_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    engine::Platform::SetDataDirectory(tmpl);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Random::InitState(seed);

    std::map<std::string, Samples> warm, transition;
    const char* slowestEnv = std::getenv("MINTLINE_SLOWEST");
    const size_t slowestWanted = slowestEnv ? static_cast<size_t>(std::max(0, std::atoi(slowestEnv))) : 0;
    std::vector<SlowFrame> slowest;
    const char* sitesEnv = std::getenv("MINTLINE_ALLOC_SITES");
    std::unique_ptr<bench::AllocationTrace> trace;
    if (sitesEnv && std::atoi(sitesEnv) > 0) {
        trace = std::make_unique<bench::AllocationTrace>();
        trace->Arm();
        g_trace = trace.get();
    }
    int64_t frames = 0;
    double wallSeconds = 0.0, gameSeconds = 0.0;
    {
        engine::Runtime runtime;
        engine::PlatformSystem platform;
        engine::InputSystem input;
        engine::PhysicsWorld physics;
        engine::AudioSystem audio(engine::AudioSystem::Device::Null);
        engine::RenderSystem render(nullptr);
        engine::ui::UiSystem ui;
        engine::ui::UiInputBridge uiInput(ui);
        render.AddUiLayer(&ui);
        render.AddUiLayer(&ui.devOverlay());

        Game::App::StartupSettings settings;
        settings.DataDirectory = tmpl;
        auto chain = std::make_unique<Game::Content::StartupChain>(std::move(settings));
        chain->Start(runtime.scenes());
        Game::App::AutoplayOptions bot;
        bot.Levels = levels;
        bot.Seed = seed;
        bot.TimeLimitSeconds = std::max(600.0, 150.0 * levels);
        Game::App::AutoplayBot::Start(bot);
        Game::App::AutoplayBot::SetWorkHook(&CountBotWork);

        std::string state = StateOnScreen();
        int inState = 0;
        auto start = std::chrono::steady_clock::now();
        while (!Game::App::AutoplayBot::finished()) {
            const uint64_t a0 = bench::ThreadAllocations(), all0 = bench::Allocations();
            uint64_t bot0 = g_botAllocations;
            const uint64_t saves0 = Helpers::User::PrefsManager::SavesMade();
            if (trace) trace->Open(true);
            const double cpu0 = slowestWanted > 0 ? ThreadCpuMicros() : 0.0;
            auto t0 = std::chrono::steady_clock::now();
            runtime.Step(1.0f / 60.0f);
            auto t1 = std::chrono::steady_clock::now();
            const double cpuUs = slowestWanted > 0 ? ThreadCpuMicros() - cpu0 : 0.0;
            if (trace) trace->Open(false);
            const uint64_t mine = bench::ThreadAllocations() - a0;
            uint64_t allocs = mine - (g_botAllocations - bot0);
            g_workerAllocations += (bench::Allocations() - all0) - mine;
            double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            std::string now = StateOnScreen();
            const std::string before = state;
            if (now != state) {
                state = now;
                inState = 0;
            }
            // A frame that built a part of the next scene ahead is a transition, whatever is on screen;
            // the frame that shows it is its state's first.
            const bool building = runtime.scenes().isBuildingScene();
            const bool saved = Helpers::User::PrefsManager::SavesMade() != saves0;
            const bool inTransition = building || saved || inState < kTransitionFrames;
            if (building)
                transition["(next scene's parts)"].Add(us, allocs);
            else if (saved)
                transition["(saves)"].Add(us, allocs);
            // The frame that changed the state belongs to the state it entered.
            else if (inState < kTransitionFrames)
                transition[state].Add(us, allocs);
            else if (inState >= kTransitionFrames + kWarmAfter)
                warm[state].Add(us, allocs);
            if (trace)
                trace->EndFrame(
                    !inTransition && inState >= kTransitionFrames + kWarmAfter && state != "start-up", state);
            if (inTransition && slowestWanted > 0) {
                slowest.push_back({us, cpuUs, frames, before,
                                   building ? now + " (building)"
                                   : saved  ? now + " (saves)"
                                            : now});
                std::sort(slowest.begin(), slowest.end(), [](auto& a, auto& b) { return a.us > b.us; });
                if (slowest.size() > slowestWanted) slowest.pop_back();
            }
            ++inState;
            ++frames;
        }
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds = runtime.time().time;
        Game::App::AutoplayBot::SetWorkHook(nullptr);
        g_trace = nullptr;
        if (trace) trace->Disarm();
        Game::App::AutoplayBot::Stop();
        render.RemoveUiLayer(&ui.devOverlay());
        render.RemoveUiLayer(&ui);
        engine::Platform::NotifyPause(true);
        runtime.scenes().UnloadAll();
        chain.reset();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("%-28s %7s %9s %9s %9s %8s %8s %8s %8s %7s\n", "warm frames", "frames", "us p50", "us p95",
                "us max", "alloc50", "alloc95", "allocmax", "mean", "zero");
    for (auto& [name, s] : warm) Print(name.c_str(), s);
    std::printf("\n%-28s\n", "transition frames");
    Samples all;
    for (auto& [name, s] : transition) {
        Print(name.c_str(), s);
        all.Merge(s);
    }
    Print("(all transitions)", all);
    if (!slowest.empty()) std::printf("\nslowest transition frames\n");
    for (const SlowFrame& f : slowest)
        std::printf("  frame %7lld %9.1f us (%7.1f us CPU)  %s -> %s\n", static_cast<long long>(f.frame),
                    f.us, f.cpuUs, f.from.c_str(), f.to.c_str());
    std::printf(
        "\nlevels %d, frames %lld, game %.1f s, wall %.2f s, speed %.0fx real time, peak RSS %.1f MB\n",
        levels, static_cast<long long>(frames), gameSeconds, wallSeconds,
        wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0, usage.ru_maxrss / 1024.0);
    std::printf("the bot's own allocations, left out above: %.2f per frame\n",
                frames > 0 ? static_cast<double>(g_botAllocations) / static_cast<double>(frames) : 0.0);
    std::printf("worker threads' allocations while frames ran, left out above: %.2f per frame\n",
                frames > 0 ? static_cast<double>(g_workerAllocations) / static_cast<double>(frames) : 0.0);
    if (trace) trace->Print(stdout, "engine::Runtime::Step");
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return 0;
}

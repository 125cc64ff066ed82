#include "app/Launcher.h"

#include <chrono>
#include <random>

#include "app/LaunchOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Game::App {

int RunLauncher(int argc, char** argv) {
    int exitCode = 0;
    auto options = ParseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    const LaunchOptions& o = *options;

    if (!o.logFile.empty() && !engine::Log::OpenFile(o.logFile))
        engine::Log::Warning("Cannot open log file " + o.logFile);
    uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    engine::Random::InitState(seed);
    engine::Log::Info("Mintline starting (seed " + std::to_string(seed) + ")");

    engine::Runtime runtime;
    runtime.scenes().CreateScene("Boot");

    constexpr float kFrame = 1.0f / 60.0f;
    int64_t frame = 0;
    while (true) {
        if (o.frames > 0 && frame >= o.frames) break;
        if (o.seconds > 0.0 && runtime.time().time >= o.seconds) break;
        if (o.frames == 0 && o.seconds == 0.0 && o.headless && frame >= 600) break;
        runtime.Step(kFrame);
        ++frame;
    }
    engine::Log::Info("Mintline stopped after " + std::to_string(frame) + " frames");
    return 0;
}

}  // namespace Game::App

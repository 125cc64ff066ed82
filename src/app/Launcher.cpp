#include "app/Launcher.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <random>

#include "app/LaunchOptions.h"
#include "app/MainLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WebPage.h"
#include "app/autoplay/AutoplayBot.h"
#include "scenes/StartupSettings.h"
#include "config/EnvironmentType.h"
#include "app/PrintLevel.h"
#include "content/scenes/StartupScenes.h"
#include "content/showcase/RenderShowcase.h"
#include "content/showcase/UiShowcase.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/UiInputBridge.h"
#include "engine/ui/UiSystem.h"
#include "sdk/DesktopAnalytics.h"
#include "sdk/NotificationService.h"

namespace Game::App {
namespace {

bool ApplyPlatformOptions(const LaunchOptions& o) {
    if (!engine::Platform::SetDataDirectory(o.dataDir)) {
        std::cerr << "mintline: cannot use the data directory '" << o.dataDir << "'\n";
        return false;
    }
    engine::Platform::SetForcedOffline(o.offline);
    if (!o.remoteSettings.empty()) sdk::DesktopAnalytics::SetRemoteSettingsFile(o.remoteSettings);
    if (!o.safeArea.empty()) {
        int l = 0, b = 0, r = 0, t = 0;
        std::sscanf(o.safeArea.c_str(), "%d,%d,%d,%d", &l, &b, &r, &t);
        engine::Screen::SetSimulatedSafeArea(float(l), float(b), float(r), float(t));
    }
    return true;
}

}  // namespace

int RunLauncher(int argc, char** argv) {
    int exitCode = 0;
    auto options = ParseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    const LaunchOptions& o = *options;

    if (!o.logFile.empty() && !engine::Log::OpenFile(o.logFile))
        engine::Log::Warning("Cannot open log file " + o.logFile);
    if (!ApplyPlatformOptions(o)) return 2;

    if (o.listNotifications) {
        for (const std::string& line :
             sdk::DesktopNotificationService::PrintableList(engine::Platform::DataDirectory(), std::time(nullptr)))
            std::cout << line << "\n";
        return 0;
    }

    if (o.printLevel > 0) return Game::Config::PrintLevel(o.printLevel, o.env, o.configUrl, o.remoteSettings);

    uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    engine::Random::InitState(seed);
    engine::Log::Info("Mintline starting (seed " + std::to_string(seed) + ", data " +
                      engine::Platform::DataDirectory() + ")");

    engine::Runtime runtime;
    engine::PlatformSystem platform;
    engine::InputSystem input;
    engine::PhysicsWorld physics;
    engine::AudioSystem audio(o.headless ? engine::AudioSystem::Device::Null : engine::AudioSystem::Device::Auto);

    std::unique_ptr<engine::Window> window;
    if (!o.headless) {
        window = engine::Window::Open({});
        if (!window) {
            std::cerr << "mintline: no window could be opened (no display or no OpenGL 3.3); "
                         "run with --headless to play without one\n";
            return 1;
        }
    }
    engine::RenderSystem render(window.get());
    engine::ui::UiSystem ui;
    engine::ui::UiInputBridge uiInput(ui);
    render.AddUiLayer(&ui);
    render.AddUiLayer(&ui.devOverlay());

    auto& scenes = runtime.scenes();
    // Declared after the runtime and systems, so it goes before them.
    std::unique_ptr<Game::Content::StartupChain> chain;
    if (o.showcase) {
        scenes.Register("Showcase", [](engine::Scene& scene) {
            Game::Content::BuildRenderShowcase(scene);
            Game::Content::BuildUiShowcase(scene);
        });
        scenes.LoadScene("Showcase");
    } else {
        Game::App::StartupSettings settings;
        settings.Environment =
            Helpers::Config::TryParseEnvironmentType(o.env).value_or(Helpers::Config::EnvironmentType::Local);
        settings.ConfigUrl = o.configUrl;
        settings.DataDirectory = engine::Platform::DataDirectory();
        settings.ReadEnvironment();
        chain = std::make_unique<Game::Content::StartupChain>(std::move(settings));
        chain->Start(scenes);
    }
    const bool autoplay = o.autoplay > 0 && chain;
    if (autoplay) {
        Game::App::AutoplayOptions bot;
        bot.Levels = o.autoplay;
        bot.Skill = o.autoplaySkill;
        bot.Seed = seed;
        bot.TakeVideo = o.autoplayVideo;
        bot.SkipAds = o.autoplaySkipAds;
        bot.ScreenshotDirectory = o.autoplayScreenshots;
        // Start-up, the map and the bonus screens take time of their own on top of each day.
        bot.TimeLimitSeconds = std::max(600.0, 150.0 * o.autoplay);
        Game::App::AutoplayBot::Start(bot);
    }

    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    int64_t frame = 0;
    bool screenshotTaken = false;
    // The bot in a page keeps fixed frames too, so it plays the same game as a headless run.
    const bool fixedFrames = o.headless || (autoplay && engine::WebPage::InBrowser());
    uint64_t last = SDL_GetPerformanceCounter();
    auto stepFrame = [&]() -> bool {
        if (o.frames > 0 && frame >= o.frames) return false;
        if (o.seconds > 0.0 && runtime.time().time >= o.seconds) return false;
        if (autoplay && Game::App::AutoplayBot::finished()) return false;
        // A headless run without limits or a bot would never end.
        if (o.frames == 0 && o.seconds == 0.0 && o.headless && !autoplay && frame >= 600) return false;
        float dt = kHeadlessFrame;
        if (window) {
            if (!window->PollEvents()) return false;
            uint64_t now = SDL_GetPerformanceCounter();
            // A long stall (a dragged window, a debugger) must not fling the game forward.
            if (!fixedFrames)
                dt = std::clamp(
                    static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency()), 0.0f,
                    0.1f);
            last = now;
        }
        runtime.Step(dt);
        if (window) window->Present();
        ++frame;
        if (!o.screenshot.empty() && !screenshotTaken && o.screenshotFrame > 0 && frame == o.screenshotFrame)
            screenshotTaken = render.SaveScreenshot(o.screenshot);
        return true;
    };
    auto finish = [&]() -> int {
        if (!o.screenshot.empty() && !screenshotTaken && !render.SaveScreenshot(o.screenshot))
            engine::Log::Warning("No screenshot written: nothing is drawn without a window");
        int result = 0;
        if (autoplay) {
            std::cout << Game::App::AutoplayBot::Summary() << std::endl;
            result = Game::App::AutoplayBot::finished() ? Game::App::AutoplayBot::exitCode() : 1;
            Game::App::AutoplayBot::Stop();
        }
        render.RemoveUiLayer(&ui.devOverlay());
        render.RemoveUiLayer(&ui);
        engine::Platform::NotifyPause(true);  // last chance for everything that saves on pause
        scenes.UnloadAll();                   // scene objects go before the services they hold
        chain.reset();
        engine::Log::Info("Mintline stopped after " + std::to_string(frame) + " frames");
        return result;
    };
    return RunMainLoop(stepFrame, finish);
}

}  // namespace Game::App

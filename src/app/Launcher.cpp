#include "app/Launcher.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <random>

#include "app/LaunchOptions.h"
#include "app/MainLoop.h"
#include "app/PrintLevel.h"
#include "app/autoplay/AutoplayBot.h"
#include "app/replay/ReplayExporter.h"
#include "app/replay/ReplaySession.h"
#include "config/EnvironmentType.h"
#include "config/RemoteSettings.h"
#include "content/scenes/StartupScenes.h"
#include "content/showcase/RenderShowcase.h"
#include "content/showcase/UiShowcase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WebPage.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/UiInputBridge.h"
#include "engine/ui/UiSystem.h"
#include "scenes/OpeningInstaller.h"
#include "scenes/StartupClock.h"
#include "scenes/StartupSettings.h"
#include "sdk/AnswerTape.h"
#include "sdk/DesktopAnalytics.h"
#include "sdk/NotificationService.h"
#include "sdk/RecordedServices.h"

namespace Game::App {
namespace {

bool ApplyPlatformOptions(const LaunchOptions& o) {
    if (!engine::Platform::SetDataDirectory(o.dataDir)) {
        std::cerr << "mintline: cannot use the data directory '" << o.dataDir << "'\n";
        return false;
    }
    engine::Platform::SetForcedOffline(o.offline);
    if (!o.remoteSettings.empty()) {
        // A file that does not parse is a mistake on the command line, whatever the run is for.
        std::string why;
        if (!Helpers::Config::JsonRemoteSettings::FromFile(o.remoteSettings, &why)) {
            std::cerr << "mintline: remote settings: " << why << "\n";
            return false;
        }
        sdk::DesktopAnalytics::SetRemoteSettingsFile(o.remoteSettings);
    }
    if (!o.safeArea.empty()) {
        int l = 0, b = 0, r = 0, t = 0;
        std::sscanf(o.safeArea.c_str(), "%d,%d,%d,%d", &l, &b, &r, &t);
        engine::Screen::SetSimulatedSafeArea(float(l), float(b), float(r), float(t));
    }
    return true;
}

// One windowed frame paced to the display: the game steps by the real time since the last frame,
// the window shows a new picture only when one was drawn, and the rest of the frame is slept.
// Returns whether a new picture was shown.
// `fixedDt` (a replay's recorded step) replaces the measured time when it is not negative.
// `scenesBuilt` counts the scenes built so far in the run.
bool RunPacedFrame(engine::Runtime& runtime, engine::Window& window, engine::RenderSystem& render,
                   engine::FramePacer& pacer, float fixedDt, float* steppedDt, const int& scenesBuilt) {
    // A long stall (a dragged window, a debugger) must not fling the game forward.
    float dt = std::clamp(static_cast<float>(pacer.BeginFrame()), 0.0f, 0.1f);
    if (fixedDt >= 0.0f) dt = fixedDt;
    if (steppedDt) *steppedDt = dt;
    if (window.TakeExposed()) render.RequestRedraw();
    const int builtBefore = scenesBuilt;
    runtime.Step(dt);
    // A frame that builds a scene drew at most the one before it, already on screen (the renderer
    // skips it when the load was known a frame ahead), or before the first scene nothing at all:
    // showing it would only put off the new scene by a swap, so the window keeps what it shows
    // until the next frame draws the new one.
    const bool drew = render.drewLastFrame() && builtBefore > 0 && scenesBuilt == builtBefore;
    if (drew) {
        window.Present();
        SceneUtils::StartupClock::FrameShown();
    }
    if (builtBefore != scenesBuilt) SceneUtils::StartupClock::Note("a scene's build frame ends");
    // The next drawn frame after a build shows the new scene.
    static int shownFor = 0;
    if (drew && shownFor != builtBefore) {
        shownFor = builtBefore;
        SceneUtils::StartupClock::Note("a scene's first frame on screen");
        // The splash is up and its wait runs: time enough to open the HTTP library on a worker.
        if (builtBefore == 1) engine::Http::LoadInBackground();
    }
    // A start-up wait that falls due before the next refresh gets a frame of its own then. A
    // quarter millisecond late, so the step's rounded time surely reaches the wait's end.
    const double waitLeft = SceneUtils::StartupClock::SecondsUntilWaitEnds();
    if (waitLeft >= 0.0 && runtime.time().timeScale > 0.0f)
        pacer.DueIn(waitLeft / runtime.time().timeScale + 0.00025);
    // A frame that hands over to another scene shows the scene on its way out: the next scene
    // is built and drawn at once rather than a refresh later. Start-up passes four scenes.
    if (runtime.scenes().loadAboutToShow() || scenesBuilt != builtBefore)
        pacer.EndFrameWithoutWaiting();
    else
        pacer.EndFrame();
    return drew;
}

// The page's animation frames already come at the display's rate, and a sleep there would only
// stall the page, so a browser frame never waits. `fixedStep` above 0 replaces the measured time.
bool RunBrowserFrame(engine::Runtime& runtime, engine::Window& window, engine::RenderSystem& render,
                     engine::FramePacer& pacer, float fixedStep, float* steppedDt) {
    const float measured = std::clamp(static_cast<float>(pacer.BeginFrame()), 0.0f, 0.1f);
    const float dt = fixedStep > 0.0f ? fixedStep : measured;
    if (steppedDt) *steppedDt = dt;
    if (window.TakeExposed()) render.RequestRedraw();
    runtime.Step(dt);
    const bool drew = render.drewLastFrame();
    if (drew) {
        window.Present();
        SceneUtils::StartupClock::FrameShown();
    }
    return drew;
}

void PrintFrameStats(const engine::FramePacer& pacer, int64_t drawn) {
    std::vector<float> work = pacer.workSeconds();
    if (work.empty()) return;
    double sum = 0.0;
    for (float w : work) sum += w;
    std::sort(work.begin(), work.end());
    const float p95 = work[std::min(work.size() - 1, work.size() * 95 / 100)];
    std::printf("frames %zu at %d Hz (%lld drawn): mean %.2f ms, p95 %.2f ms, worst %.2f ms\n", work.size(),
                pacer.hz(), static_cast<long long>(drawn), 1000.0 * sum / static_cast<double>(work.size()),
                1000.0 * p95, 1000.0 * work.back());
}

engine::LogLevel ParseLogLevel(const std::string& name) {
    if (name == "debug") return engine::LogLevel::Debug;
    if (name == "warning") return engine::LogLevel::Warning;
    if (name == "error") return engine::LogLevel::Error;
    return engine::LogLevel::Info;
}

}  // namespace

int RunLauncher(int argc, char** argv) {
    SceneUtils::StartupClock::Note("main");
    int exitCode = 0;
    auto options = ParseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;

    // A replay brings its own seed, environment and start files, and runs in a scratch data
    // directory, so the player's own saves are never touched by it.
    std::optional<ReplayFile> replay;
    std::unique_ptr<ReplayDataDirectory> replayDir;
    if (!options->replay.empty()) {
        replay = LoadReplay(options->replay, exitCode);
        if (!replay) return exitCode;
        if (!Helpers::Config::TryParseEnvironmentType(replay->Environment)) {
            std::cerr << "mintline: cannot replay '" << options->replay
                      << "': the file is damaged (unknown environment)\n";
            return 2;
        }
        replayDir = std::make_unique<ReplayDataDirectory>(*replay);
        if (replayDir->path().empty()) {
            std::cerr << "mintline: cannot make a scratch data directory for the replay\n";
            return 1;
        }
        options->dataDir = replayDir->path();
        options->seed = replay->Seed;
        options->env = replay->Environment;
        options->configUrl = replay->ConfigUrl;
    }
    const LaunchOptions& o = *options;

    engine::Log::SetMinimumLevel(o.verbose ? engine::LogLevel::Debug : ParseLogLevel(o.logLevel));
    if (!o.logFile.empty() && !engine::Log::OpenFile(o.logFile)) {
        std::cerr << "mintline: cannot open the log file " << o.logFile << "\n";
        return 2;
    }
    if (!ApplyPlatformOptions(o)) return 2;

    if (o.listNotifications) {
        for (const std::string& line : sdk::DesktopNotificationService::PrintableList(
                 engine::Platform::DataDirectory(), std::time(nullptr)))
            std::cout << line << "\n";
        return 0;
    }

    // Seeded before anything draws: the level printer draws the same levels as a game run.
    uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    engine::Random::InitState(seed);

    if (o.printLevel > 0) return Game::Config::PrintLevel(o.printLevel, o.env, o.configUrl, o.remoteSettings);
    engine::Log::Info("Mintline starting (seed " + std::to_string(seed) + ", data " +
                      engine::Platform::DataDirectory() + ")");

    engine::Runtime runtime;
    engine::PlatformSystem platform;
    engine::InputSystem input;
    // Nothing needs physics before a scene with bodies: its pools are set up on a worker while the
    // window opens, and the world takes them over once it is open.
    auto physicsParts = engine::PhysicsWorld::BuildPartsAhead();
    std::optional<engine::PhysicsWorld> physics;
    // Silent on the game clock until a window run's device is found, after the window is up.
    engine::AudioSystem audio(engine::AudioSystem::Device::Null);

    std::unique_ptr<engine::Window> window;
    if (replay && o.headless) engine::Screen::SetSize(replay->ScreenWidth, replay->ScreenHeight);
    if (o.headless && o.windowWidth > 0) engine::Screen::SetSize(o.windowWidth, o.windowHeight);
    if (!o.headless) {
        engine::WindowOptions windowOptions;
        if (o.windowWidth > 0) {
            windowOptions.width = o.windowWidth;
            windowOptions.height = o.windowHeight;
        }
        if (replay) {
            // The recorded screen in points, so the UI lays out as it did.
            const glm::vec2 ppp = engine::Screen::pixelsPerPoint();
            windowOptions.width = std::max(1, static_cast<int>(replay->ScreenWidth / std::max(ppp.x, 1.0f)));
            windowOptions.height =
                std::max(1, static_cast<int>(replay->ScreenHeight / std::max(ppp.y, 1.0f)));
        }
        Game::Content::PrefetchStartupArt();
        SceneUtils::StartupClock::Note("window opens");
        window = engine::Window::Open(windowOptions);
        SceneUtils::StartupClock::Note("window open");
        if (!window) {
            std::cerr << "mintline: no window could be opened (no display or no OpenGL 3.3); "
                         "run with --headless to play without one\n";
            return 1;
        }
#ifndef __EMSCRIPTEN__
        // A display smaller than the window asked for may shrink it; say so, or a check at that
        // size would silently look at another. (A page's canvas takes the page's size instead.)
        if (const glm::ivec2 got = window->size();
            got.x != windowOptions.width || got.y != windowOptions.height)
            engine::Log::Warning("The window is " + std::to_string(got.x) + "x" + std::to_string(got.y) +
                                 " points, not the " + std::to_string(windowOptions.width) + "x" +
                                 std::to_string(windowOptions.height) + " asked for");
#endif
        // Finding a sound device can take longer than making the window; the splash does not wait
        // for it, and sounds asked for meanwhile play on when it opens.
        audio.OpenDeviceInBackground();
    }
    physics.emplace(std::move(physicsParts));
    SceneUtils::StartupClock::Note("physics ready");
    if (replay &&
        (engine::Screen::width() != replay->ScreenWidth || engine::Screen::height() != replay->ScreenHeight))
        engine::Log::Warning("The screen is " + std::to_string(engine::Screen::width()) + "x" +
                             std::to_string(engine::Screen::height()) + " but the replay was recorded at " +
                             std::to_string(replay->ScreenWidth) + "x" +
                             std::to_string(replay->ScreenHeight) + "; the run will likely differ");
    // After the window: the recording keeps the screen it ran on.
    // Every game run is recorded; without --record the data directory keeps the last few.
    std::unique_ptr<ReplayRecorder> recorder;
    if (!replay && !o.showcase) {
        recorder = std::make_unique<ReplayRecorder>(
            input, seed, o.env, o.configUrl, engine::Platform::DataDirectory(),
            RemoteSettingsText(o.remoteSettings, engine::Platform::DataDirectory()));
        if (o.record.empty()) recorder->SetFrameLimit(KeptReplays::kFrameLimit);
    }
    // What the outside world answers goes on the tape: kept by a recording, given back by a
    // replay, which then never asks the network at all.
    sdk::AnswerTape& tape = sdk::AnswerTape::Get();
    if (recorder || replay) sdk::RecordOutsideAnswers();
    if (recorder) tape.StartRecording();
    if (replay) {
        input.SetReplaying(true);
        tape.StartReplaying(replay->Answers);
        engine::Platform::SetForcedOffline(true);
    }
    engine::RenderSystem render(window.get());
    // A still menu's glow and blinking label look the same at a third of the display's rate, and
    // a software renderer spends a core on them at the full one.
    if (window) render.SetQuietStride(3);
    engine::ui::UiSystem ui;
    engine::ui::UiInputBridge uiInput(ui);
    render.AddUiLayer(&ui);
    render.AddUiLayer(&ui.devOverlay());

    auto& scenes = runtime.scenes();
    // The settings dialog's exports of this run, answered between frames.
    auto exports = std::make_shared<ReplayExportQueue>();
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
        // Bound in replays too: the dialog must look the same as when the run was recorded. A
        // page has no folder its player could open, so it offers no export.
        if (!engine::WebPage::InBrowser())
            Game::Installers::OpeningInstaller::BindMoreServices = [exports](engine::Container& app) {
                app.BindInstance<Game::UI::Popup::ReplayExport>(
                    std::make_shared<Game::UI::Popup::ReplayExport>(ReplayExportQueue::HookFor(exports)));
            };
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
        bot.IdleSeconds = o.autoplayIdle;
        bot.ScreenshotDirectory = o.autoplayScreenshots;
        // Start-up, the map and the bonus screens take time of their own on top of each day.
        bot.TimeLimitSeconds = std::max(600.0, 150.0 * o.autoplay) * (o.autoplayIdle > 0.0 ? 4.0 : 1.0);
        Game::App::AutoplayBot::Start(bot);
    }

    constexpr float kHeadlessFrame = 1.0f / 60.0f;
    int64_t frame = 0, drawn = 0;
    bool screenshotTaken = false;
    engine::FramePacer pacer(window ? window->refreshRate() : 0);
    int scenesBuilt = 0;
    const engine::Delegate<engine::Scene&> countBuilt([&scenesBuilt](engine::Scene&) { ++scenesBuilt; });
    scenes.sceneLoaded += countBuilt;
    pacer.SetRecording(o.frameStats && window);
    // The bot in a page keeps fixed frames, so it plays the same game as a headless run.
    const float browserStep = autoplay ? kHeadlessFrame : 0.0f;
    size_t nextCheckpoint = 0;
    int64_t firstDifference = 0;  // frame of the first hash that differs, 0 while all match
    int64_t lastMatch = 0;        // the last checked frame that still matched
    auto stateHash = [&] { return GameStateHash(scenes, Game::App::AutoplayBot::object()); };
    // The run so far as a replay file, ending on the frame just stepped. A replay exports itself
    // the same way, so that it answers its recorded presses as the run did.
    auto exportSoFar = [&]() -> ReplayExporter::Outcome {
        const std::string dataDir = engine::Platform::DataDirectory();
        std::string bytes;
        if (recorder)
            bytes = recorder->SerializeSoFar(
                stateHash(), ConfigDigest(o.env, o.configUrl, RemoteSettingsText(o.remoteSettings, dataDir)),
                dataDir);
        else if (replay)
            bytes = ReplayUpTo(*replay, static_cast<uint32_t>(frame), stateHash()).Serialize();
        else
            return {false, "this run is not recorded"};
        ReplayExporter::Outcome outcome = ReplayExporter::Export(dataDir, bytes, std::time(nullptr));
        if (outcome.Saved && recorder && recorder->closed())
            outcome.Note = ReplayExporter::CutOffNote(recorder->file());
        return outcome;
    };
    auto stepFrame = [&]() -> bool {
        if (replay) {
            // The recorded frames are the run: no other limit applies.
            if (frame >= static_cast<int64_t>(replay->Frames.size()) || firstDifference > 0 ||
                tape.firstMismatch() > 0)
                return false;
        } else {
            if (o.frames > 0 && frame >= o.frames) return false;
            if (o.seconds > 0.0 && runtime.time().time >= o.seconds) return false;
            if (autoplay && Game::App::AutoplayBot::finished()) return false;
            // A headless run without limits or a bot would never end.
            if (o.frames == 0 && o.seconds == 0.0 && o.headless && !autoplay && frame >= 600) return false;
        }
        // Before the recorder opens a frame: a window closed now ends the run with no frame
        // left on the recording that was never stepped.
        if (window && !window->PollEvents()) return false;
        // Asked for during the last frame; answered before the next one starts, so the copy ends
        // on that frame and a replay of it never reaches the answer.
        if (!exports->empty()) exports->AnswerAll(exportSoFar);
        float dt = kHeadlessFrame;
        if (replay) {
            const ReplayFile::Frame& f = replay->Frames[static_cast<size_t>(frame)];
            dt = f.DeltaTime;
            for (const engine::InputEvent& e : f.Events) input.Replay(e);
        }
        // The recorder's frame opens before the step: the step's input goes into it.
        if (recorder) recorder->BeginFrame();
        tape.BeginFrame(static_cast<uint32_t>(frame + 1));
        if (window) {
            const bool drew =
                engine::WebPage::InBrowser()
                    ? RunBrowserFrame(runtime, *window, render, pacer, replay ? dt : browserStep, &dt)
                    : RunPacedFrame(runtime, *window, render, pacer, replay ? dt : -1.0f, &dt, scenesBuilt);
            if (drew) ++drawn;
        } else {
            runtime.Step(dt);
            SceneUtils::StartupClock::FrameShown();
        }
        ++frame;
        if (recorder) {
            const double now = runtime.time().time;
            recorder->EndFrame(dt, now, scenes, Game::App::AutoplayBot::object());
            if (recorder->needsClose()) recorder->Close(stateHash());
        }
        if (replay && nextCheckpoint < replay->Checkpoints.size() &&
            replay->Checkpoints[nextCheckpoint].Frame == static_cast<uint32_t>(frame)) {
            if (stateHash() != replay->Checkpoints[nextCheckpoint].Hash)
                firstDifference = frame;
            else
                lastMatch = frame;
            ++nextCheckpoint;
        }
        if (!o.screenshot.empty() && !screenshotTaken && o.screenshotFrame > 0 && frame == o.screenshotFrame)
            screenshotTaken = render.SaveScreenshot(o.screenshot);
        return true;
    };
    auto finish = [&]() -> int {
        if (!o.screenshot.empty() && !screenshotTaken && !render.SaveScreenshot(o.screenshot))
            engine::Log::Warning("No screenshot written: nothing is drawn without a window");
        if (o.frameStats) PrintFrameStats(pacer, drawn);
        int result = 0;
        if (autoplay) {
            std::cout << Game::App::AutoplayBot::Summary() << std::endl;
            result = Game::App::AutoplayBot::finished() ? Game::App::AutoplayBot::exitCode() : 1;
        }
        const std::string remoteText =
            RemoteSettingsText(o.remoteSettings, engine::Platform::DataDirectory());
        const uint64_t digest = ConfigDigest(o.env, o.configUrl, remoteText);
        if (recorder) {
            std::string error;
            const std::string where =
                o.record.empty() ? KeptReplays::Newest(engine::Platform::DataDirectory()) : o.record;
            if (recorder->Finish(o.record, stateHash(), digest, engine::Platform::DataDirectory(), error)) {
                engine::Log::Info("Replay written to " + where + " (" +
                                  std::to_string(recorder->file().Frames.size()) + " frames)");
            } else if (!o.record.empty()) {
                std::cerr << "mintline: the replay could not be written to '" << o.record << "': " << error
                          << "\n";
                result = 1;
            } else {
                // The player asked for nothing: a recording that cannot be kept only costs a log line.
                engine::Log::Warning("The run's replay could not be kept: " + error);
            }
        }
        if (replay) {
            const auto seconds = [](int64_t f, const ReplayFile& r) {
                double t = 0.0;
                for (int64_t i = 0; i < f && i < static_cast<int64_t>(r.Frames.size()); ++i)
                    t += r.Frames[size_t(i)].DeltaTime;
                return t;
            };
            if (tape.firstMismatch() > 0) {
                std::cout << "replay differs from frame " << tape.firstMismatch() << " (game time "
                          << seconds(tape.firstMismatch(), *replay) << " s): " << tape.mismatch()
                          << std::endl;
                result = 1;
            } else if (digest != replay->ConfigDigest) {
                std::cout
                    << "replay differs: it was recorded with another configuration or other remote settings"
                    << std::endl;
                result = 1;
            } else if (firstDifference > 0) {
                std::cout << "replay differs from frame " << firstDifference << " (game time "
                          << seconds(firstDifference, *replay) << " s); it still matched at frame "
                          << lastMatch << std::endl;
                result = 1;
            } else if (frame < static_cast<int64_t>(replay->Frames.size())) {
                std::cout << "replay stopped at frame " << frame << " of " << replay->Frames.size()
                          << std::endl;
                result = 1;
            } else if (stateHash() != replay->FinalHash) {
                std::cout << "replay differs from frame " << frame << " (the end)" << std::endl;
                result = 1;
            } else if (tape.unused() > 0) {
                std::cout << "replay differs: the run never asked for " << tape.unused()
                          << " of the recording's outside answers" << std::endl;
                result = 1;
            } else {
                std::cout << "replay matches" << std::endl;
            }
        }
        if (autoplay) Game::App::AutoplayBot::Stop();
        scenes.sceneLoaded -= countBuilt;
        render.RemoveUiLayer(&ui.devOverlay());
        render.RemoveUiLayer(&ui);
        engine::Platform::NotifyPause(true);  // last chance for everything that saves on pause
        engine::FlushLaterWrites();
        scenes.UnloadAll();  // scene objects go before the services they hold
        chain.reset();
        Game::Installers::OpeningInstaller::BindMoreServices = nullptr;
        tape.Stop();
        sdk::StopRecordingOutsideAnswers();
        engine::Log::Info("Mintline stopped after " + std::to_string(frame) + " frames");
        return result;
    };
    return RunMainLoop(stepFrame, finish);
}

}  // namespace Game::App

#pragma once
#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace Game::App {

struct AutoplayOptions {
    /// Levels to play to their end-of-level state.
    int Levels = 1;
    /// 1 stops every tube inside the full-success band; lower values aim worse on purpose, and
    /// near 0 most tubes miss.
    float Skill = 1.0f;
    /// Seeds the bot's own aim, so a run is repeatable without touching the game's draws.
    uint32_t Seed = 1;
    /// At each day's end take the video payout (three times the money) instead of the plain one.
    bool TakeVideo = false;
    /// Answer rewarded adverts with "Skip" instead of "Complete" (interstitials have no skip).
    bool SkipAds = false;
    /// Game seconds before the bot gives up (reported as a timeout, exit code 1).
    double TimeLimitSeconds = 600.0;
    /// When set and a renderer with a GPU runs: menu.png, settings.png (the bot opens and closes
    /// the dialog once), color_pour.png, print.png and success.png (the bar filling) here.
    std::string ScreenshotDirectory;
    /// When above 0, the finger stays off the screen this long before each press: from the state's
    /// start and from each moment the hint's idle timer is armed (a lifted finger), so the idle
    /// hint of every machine shows.
    double IdleSeconds = 0.0;
};

/// Plays the game like a player watching the screen: presses the start control, holds each
/// colour tube through the touch path and lets go at its mark, holds the print machine until the
/// bale is printed, collects each day's money at the success popup, answers the simulated adverts
/// and closes the map when it opens; every other machine, the bonus and the gift have a player
/// of their own. A day counts once its payout is made; each prints one line (payout and money
/// after it) to stdout. A last day that ends in the bonus or a gift ends the run after it.
/// Everything runs on the main thread inside the frame loop.
class AutoplayBot {
public:
    /// Starts (or restarts) the bot; it acts from the next frame, once a game scene is loaded.
    static void Start(const AutoplayOptions& options);
    /// Removes the bot and forgets its run.
    static void Stop();
    /// The asked levels have been paid out (or a failure, or the time limit).
    static bool finished();
    /// 0 when the run ended on its own terms (level ends or a missed tube), 1 on the time limit.
    static int exitCode();
    /// One line of JSON: states entered in order, the colour machine's bad-note percentage,
    /// slices printed, the final level state, and per-level details.
    static std::string Summary();
    /// The bot's own scene object while it runs, else null: state hashes leave it out.
    static const engine::GameObject* object();
    /// Called with true as the bot's own frame work begins and false as it ends, so a benchmark
    /// can tell the bot's allocations from the game's. Null (the default) calls nothing.
    using WorkHook = void (*)(bool begin);
    static void SetWorkHook(WorkHook hook);
};

}  // namespace Game::App

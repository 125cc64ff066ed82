#pragma once
#include <cstdint>
#include <string>

namespace Game::App {

struct AutoplayOptions {
    /// Levels to play to their end-of-level state.
    int Levels = 1;
    /// 1 stops every tube inside the full-success band; lower values aim worse on purpose, and
    /// near 0 most tubes miss.
    float Skill = 1.0f;
    /// Seeds the bot's own aim, so a run is repeatable without touching the game's draws.
    uint32_t Seed = 1;
    /// Game seconds before the bot gives up (reported as a timeout, exit code 1).
    double TimeLimitSeconds = 600.0;
    /// When set and a renderer with a GPU runs: menu.png, color_pour.png and print.png here.
    std::string ScreenshotDirectory;
};

/// Plays the game through the real touch path, like a player watching the screen: taps to
/// start, holds each colour tube and lets go at its mark, holds the print machine until the
/// bale is printed, taps through the end of each level. Machines that are not built yet end by
/// themselves. Everything runs on the main thread inside the frame loop.
class AutoplayBot {
public:
    /// Starts (or restarts) the bot; it acts from the next frame, once a game scene is loaded.
    static void Start(const AutoplayOptions& options);
    /// Removes the bot and forgets its run.
    static void Stop();
    /// The asked levels have ended (or a failure, or the time limit).
    static bool finished();
    /// 0 when the run ended on its own terms (level ends or a missed tube), 1 on the time limit.
    static int exitCode();
    /// One line of JSON: states entered in order, the colour machine's bad-note percentage,
    /// slices printed, the final level state, and per-level details.
    static std::string Summary();
};

}  // namespace Game::App

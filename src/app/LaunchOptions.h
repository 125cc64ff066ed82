#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Game::App {

/// Everything the command line can ask of a run.
struct LaunchOptions {
    bool headless = false;
    std::string dataDir;           // empty: the platform's per-user directory
    std::optional<uint32_t> seed;  // empty: a fresh seed each run
    std::string env = "local";     // local | development | production
    std::string configUrl;         // empty: the built-in default
    int frames = 0;                // 0: no frame limit
    double seconds = 0.0;          // 0: no game-time limit
    std::string screenshot;        // PNG path, written at exit (or after screenshotFrame frames)
    int screenshotFrame = 0;
    bool frameStats = false;  // windowed: print the frames' cost (mean, p95, worst) at exit
    std::string logFile;
    bool verbose = false;            // debug lines too (the whole player record at each save)
    std::string logLevel = "info";   // debug | info | warning | error
    bool offline = false;            // every reachability check answers false
    std::string remoteSettings;      // JSON object file standing in for the analytics remote settings
    bool listNotifications = false;  // print the scheduled local notifications and exit
    std::string safeArea;            // "left,bottom,right,top" insets in pixels, to simulate a notch
    int windowWidth = 0;             // --window WxH in points; 0: the portrait default (540 x 960)
    int windowHeight = 0;
    bool showcase = false;            // the engine's test scene instead of the game
    int printLevel = 0;               // > 0: print the level record for this level as JSON and exit
    int autoplay = 0;                 // > 0: the bot plays this many levels through the touch path
    float autoplaySkill = 1.0f;       // 1 aims inside the full-success band; lower misses on purpose
    bool autoplayVideo = false;       // the bot takes the video payout at each day's end
    bool autoplaySkipAds = false;     // the bot skips rewarded adverts instead of watching them
    std::string autoplayScreenshots;  // folder for the bot's screenshots of the screens it passes
    double autoplayIdle = 0.0;        // > 0: the bot keeps its finger off this long before each move
    std::string record;               // write this run to a replay file
    std::string replay;               // play a replay file back instead of taking input
};

/// Parses argv. On bad input prints the reason and returns the exit code (2) in `exitCode`;
/// on --help prints usage and sets exitCode 0.
std::optional<LaunchOptions> ParseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace Game::App

/*
 * Turns argv into a checked LaunchOptions, or says why it cannot and hands back an exit code.
 * CLI11 fills the struct; validators first test and tidy the text of most numbers, so that its own
 * conversion and range checks see plain decimals. What the library cannot express follows the
 * parse: lower-casing, the inset and window formats, and options that exclude each other. A
 * failure prints a line to stderr, sets exitCode to 2 and returns nothing, while help and version
 * also return nothing but with the library's code.
 */
#include "app/LaunchOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace Game::App {
namespace {

// Plain decimal only: the parser below would otherwise take "0x10" as 16 and "nan" or "inf" as
// numbers that no range check can catch.
bool IsDecimal(const std::string& text, bool fraction) {
    size_t i = 0;
    // Moves the shared cursor i past a run of digits and returns how many there were. The text is
    // accepted when the cursor ends exactly at its end.
    auto digits = [&] {
        size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t whole = digits();
    // "12a" fails because the cursor stops at 2 of 3; "" and "-" fail because no digit was read.
    if (!fraction) return whole > 0 && i == text.size();
    size_t part = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        part = digits();
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, "." does not.
    if (whole + part == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent mark needs digits after it: "1e5" and "1e-5" pass, "1e" does not.
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// Leading zeros go, so the conversion cannot read "010" as octal.
void DropLeadingZeros(std::string& text) {
    const size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // A zero goes only when another digit follows, so the last digit before the end or the point
    // stays: "-010" becomes "-10", "000" becomes "0" and "00.5" becomes "0.5".
    size_t end = sign;
    while (end + 1 < text.size() && text[end] == '0' && text[end + 1] >= '0' && text[end + 1] <= '9') ++end;
    text.erase(sign, end - sign);
}

// Digits, one 'x', digits: sscanf alone would take signs, spaces and "0x10".
bool IsWindowSize(const std::string& text) {
    const size_t x = text.find('x');
    // The index of 'x' is also the number of characters before it, so each side has one to five.
    // "1080x1920" has x = 4 and 9 - 4 - 1 = 4. Five digits at most keep the later %d conversion
    // well inside an int.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 5 || text.size() - x - 1 > 5)
        return false;
    // A second 'x' fails here too, as the one position excused is that of the first.
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

// A CLI11 validator returns an empty string to accept and an error message to refuse. The text
// comes by reference, so dropping the zeros changes what is converted, provided the validator is
// attached with transform; check would work on a copy.
const CLI::Validator kWholeNumber(
    [](std::string& text) {
        if (!IsDecimal(text, false)) return "\"" + text + "\" is not a whole decimal number";
        DropLeadingZeros(text);
        return std::string();
    },
    "INTEGER");
const CLI::Validator kDecimalNumber(
    [](std::string& text) {
        if (!IsDecimal(text, true)) return "\"" + text + "\" is not a decimal number";
        DropLeadingZeros(text);
        return std::string();
    },
    "NUMBER");

}  // namespace

std::optional<LaunchOptions> ParseCommandLine(int argc, char** argv, int& exitCode) {
    // Options bind to these fields by reference and are written during parse(). One that is not
    // given leaves the field's default in place.
    LaunchOptions o;
    CLI::App app{"Mintline: run a money factory, one Day at a time."};
    app.add_flag("--headless", o.headless,
                 "No window and no sound device; fixed 1/60 s frames as fast as possible");
    app.add_option("--data-dir", o.dataDir,
                   "Where saves and preferences live (default: the per-user directory)");
    // No Range is needed: the conversion to uint32_t refuses a minus sign and values above
    // 4294967295.
    app.add_option("--seed", o.seed, "Seed of the random generator, for repeatable runs")
        ->transform(kWholeNumber);
    app.add_option("--env", o.env, "Client environment")
        ->check(CLI::IsMember({"local", "development", "production"}, CLI::ignore_case));
    app.add_option("--config-url", o.configUrl, "Base address of the configuration server");
    // CLI11 puts a transform ahead of the checks, so Range sees "10" when "010" was typed.
    app.add_option("--frames", o.frames, "Stop after this many frames")
        ->transform(kWholeNumber)
        ->check(CLI::Range(0, 1000000000));
    // Fractions and exponents are allowed here: "1.5e2" means 150 seconds.
    app.add_option("--seconds", o.seconds, "Stop after this much game time")
        ->transform(kDecimalNumber)
        ->check(CLI::Range(0.0, 1.0e9));
    app.add_option("--screenshot", o.screenshot, "Write the last frame (or frame --screenshot-frame) as PNG");
    app.add_flag("--frame-stats", o.frameStats,
                 "Windowed: print what the frames cost (mean, p95, worst) at exit");
    app.add_option("--screenshot-frame", o.screenshotFrame, "Frame to take the screenshot at")
        ->transform(kWholeNumber)
        ->check(CLI::Range(0, 1000000000));
    app.add_option("--log", o.logFile, "Also append the log to this file");
    app.add_flag("--verbose", o.verbose,
                 "Also log debug lines (the whole player record at each save; each sound and haptic)");
    app.add_option("--log-level", o.logLevel, "Lowest level logged (debug also logs each sound and haptic)")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}, CLI::ignore_case));
    app.set_version_flag("--version", MINTLINE_VERSION, "Print the game's version and exit");
    app.add_flag("--offline", o.offline, "Behave as if there were no network");
    // This tests that the file exists; its contents are parsed later, in ApplyPlatformOptions,
    // which refuses a file that does not parse.
    app.add_option("--remote-settings", o.remoteSettings, "JSON file of remote key-value settings")
        ->check(CLI::ExistingFile);
    app.add_flag("--list-notifications", o.listNotifications,
                 "Print the scheduled local notifications and exit");
    // The range starts at 1 because 0 in the field means that the option was not given. The same
    // holds for --autoplay.
    app.add_option("--print-level", o.printLevel,
                   "Print the level record the game would build for level N, then exit")
        ->transform(kWholeNumber)
        ->check(CLI::Range(1, 1000000000));
    app.add_option("--autoplay", o.autoplay,
                   "Let the bot play N levels through the real touch path, then exit")
        ->transform(kWholeNumber)
        ->check(CLI::Range(1, 100000));
    app.add_option("--autoplay-skill", o.autoplaySkill,
                   "The bot's aim, 0 (misses) to 1 (inside the best band)")
        ->transform(kDecimalNumber)
        ->check(CLI::Range(0.0, 1.0));
    app.add_flag("--autoplay-video", o.autoplayVideo, "The bot takes the x3 video payout at each day's end");
    app.add_option(
        "--autoplay-screenshots", o.autoplayScreenshots,
        "Folder for the bot's screenshots (menu, settings, machines, success popup); needs a window");
    app.add_flag("--autoplay-skip-ads", o.autoplaySkipAds,
                 "The bot skips rewarded adverts instead of watching them");
    app.add_option("--autoplay-idle", o.autoplayIdle,
                   "The bot waits this many seconds without touching before each move (shows the idle hints)")
        ->check(CLI::Range(0.0, 60.0));
    app.add_flag("--showcase", o.showcase,
                 "Show the engine's test scene (meshes, particles, UI) instead of the game");
    app.add_option("--record", o.record,
                   "Write this run (start, every input event, state hashes) to a replay file");
    app.add_option("--replay", o.replay,
                   "Play a replay file back and check that it reaches the recorded state")
        ->check(CLI::ExistingFile);
    app.add_option("--safe-area", o.safeArea, "Simulated safe-area insets: left,bottom,right,top in pixels");
    // Kept as text, since one argument carries two numbers. Like the options struct, it must
    // outlive the parse() call that writes to it.
    std::string windowSize;
    app.add_option("--window", windowSize,
                   "Window size in points, WIDTHxHEIGHT (default 540x960); headless, the screen in pixels");
    // The version and help exceptions derive from ParseError, so they must be caught first, or a
    // plain --help would be reported as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& e) {
        // exit() prints the text that was asked for and returns the code for it, 0 for a version
        // or help request.
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::cerr << "mintline: " << e.what() << "\nRun with --help for the list of options.\n";
        exitCode = 2;
        return std::nullopt;
    }
    // IsMember is attached with check, so it accepts "Production" but leaves the spelling alone.
    // Later comparisons are exact, such as those in ParseLogLevel, and need lower case. The cast
    // to unsigned char keeps tolower's argument in its defined range.
    for (auto& c : o.env) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : o.logLevel) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!o.safeArea.empty()) {
        int l, b, r, t;
        char tail;
        // The trailing %c catches leftovers: "1,2,3,4" converts 4 items, "1,2,3,4px" 5 and "1,2,3"
        // 3. The count is tested first, so the four integers are read only once all are set.
        // ApplyPlatformOptions scans this same text again without checks and relies on this one.
        if (std::sscanf(o.safeArea.c_str(), "%d,%d,%d,%d%c", &l, &b, &r, &t, &tail) != 4 || l < 0 || b < 0 ||
            r < 0 || t < 0) {
            std::cerr
                << "mintline: --safe-area wants four non-negative pixel insets: left,bottom,right,top\n";
            exitCode = 2;
            return std::nullopt;
        }
    }
    if (!windowSize.empty()) {
        // Each side from 64 to 8192: a smaller window shows nothing usable, a larger one no GL takes.
        int w = 0, h = 0;
        char tail;
        // The format test comes first, so sscanf sees nothing but digits around one 'x'. %d reads
        // decimal, so "00540x00960" gives 540 and 960, while "50x900" is refused for its width.
        if (!IsWindowSize(windowSize) || std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &tail) != 2 ||
            w < 64 || h < 64 || w > 8192 || h > 8192) {
            std::cerr
                << "mintline: --window wants WIDTHxHEIGHT, each from 64 to 8192 (such as 1080x1920), not \""
                << windowSize << "\"\n";
            exitCode = 2;
            return std::nullopt;
        }
        // Both sides are set together, so a width above 0 is enough to tell that a size was given.
        o.windowWidth = w;
        o.windowHeight = h;
    }
    // This must come after the window size is worked out, because windowWidth is one of the fields
    // tested. --env and --config-url are not refused; RunLauncher replaces both with the file's
    // values.
    if (!o.replay.empty()) {
        // The file holds the seed, the start and every input; anything else would make another run.
        const char* clash = !o.record.empty()           ? "--record"
                            : o.autoplay > 0            ? "--autoplay"
                            : o.seed                    ? "--seed"
                            : !o.dataDir.empty()        ? "--data-dir"
                            : !o.remoteSettings.empty() ? "--remote-settings"
                            : o.showcase                ? "--showcase"
                            : o.windowWidth > 0         ? "--window"
                                                        : nullptr;
        // The chain stops at its first match, so the message names one option even if several
        // clash. The seed is tested for presence, not value, so --seed 0 clashes too.
        if (clash) {
            std::cerr << "mintline: --replay takes its seed, data, screen and input from the file; leave out "
                      << clash << "\n";
            exitCode = 2;
            return std::nullopt;
        }
    }
    // RunLauncher creates no recorder for the showcase, so without this test the run would end
    // with no file and no word about it.
    if (!o.record.empty() && o.showcase) {
        std::cerr << "mintline: --record records the game, not the showcase\n";
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

}  // namespace Game::App

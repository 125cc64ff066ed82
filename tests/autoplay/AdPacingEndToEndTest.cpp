// Twelve days played by the binary under two remote ad patterns, read back from the analytics
// events it leaves in its data directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct Event {
    std::string Kind;  // "level_started", "level_completed", "custom", ...
    std::string Name;  // the custom event's name
    int Level = 0;
};

struct PatternRun {
    int Code = -1;
    std::string Err;
    json Summary;
    std::vector<Event> Events;
};

constexpr int kLevels = 12;

/// `--autoplay 12 --seed 5` with {"ad_pattern": pattern} as the remote settings, in a fresh
/// data directory.
PatternRun PlayWithPattern(const std::string& pattern) {
    std::string dir = ::testing::TempDir() + "mintline_adpacing_XXXXXX";
    PatternRun run;
    if (!mkdtemp(dir.data())) return run;
    const std::string settings = dir + "/settings.json", data = dir + "/data";
    std::filesystem::create_directories(data);
    std::ofstream(settings) << json{{"ad_pattern", pattern}}.dump();
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    const std::string cmd = std::string("\"") + MINTLINE_BINARY + "\" --headless --autoplay " +
                            std::to_string(kLevels) + " --seed 5 --remote-settings \"" + settings +
                            "\" --data-dir \"" + data + "\" > \"" + out + "\" 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    run.Code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream errText;
    errText << std::ifstream(err).rdbuf();
    run.Err = errText.str();
    std::ifstream outFile(out), events(data + "/analytics_events.jsonl");
    std::string line;
    while (std::getline(outFile, line))
        if (!line.empty() && line.front() == '{') run.Summary = json::parse(line, nullptr, false);
    while (std::getline(events, line)) {
        const json e = json::parse(line, nullptr, false);
        if (e.is_object())
            run.Events.push_back({e.value("event", ""), e.value("name", ""), e.value("level", -1)});
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool IsStage(const Event& e, int level) {
    return e.Kind == "custom" && e.Name.rfind("level_" + std::to_string(level) + "_", 0) == 0;
}
bool IsInterstitial(const Event& e) {
    return e.Kind == "custom" && EndsWith(e.Name, "_interstitial");
}
std::string PlacementOf(const Event& e) {
    return e.Name.substr(0, e.Name.size() - std::string("_interstitial").size());
}

/// Whether a state placement belongs to the stage event's state ("level_7_cutter").
bool PlacementMatchesStage(const std::string& placement, const std::string& stage) {
    static const std::map<std::string, std::vector<std::string>> kSuffixes{
        {"OnColorMachine", {"_color"}},           {"OnPrintMachine", {"_print"}},
        {"OnCutterMachine", {"_cutter"}},         {"OnFligranMachine", {"_fligran"}},
        {"OnSeparationMachine", {"_separation"}}, {"OnCounterMachine", {"_counter"}},
        {"OnSortMachine", {"_sort", "_atm"}},     {"OnSortAtmMachineState", {"_sort_atm"}},
        {"OnMoneyCatchMachine", {"_money_catch"}}};
    auto it = kSuffixes.find(placement);
    if (it == kSuffixes.end()) return false;
    for (const std::string& suffix : it->second)
        if (EndsWith(stage, suffix)) return true;
    return false;
}

int IndexOf(const std::vector<Event>& events, const std::function<bool(const Event&)>& match,
            size_t from = 0) {
    for (size_t i = from; i < events.size(); ++i)
        if (match(events[i])) return static_cast<int>(i);
    return -1;
}

/// Every day, in order: its first stage event (the first state, entered behind the menu), level
/// started, its success stage, level completed; the next day's events only after that.
void ExpectDaysInOrder(const std::vector<Event>& events) {
    int previousLevel = 0;
    for (const Event& e : events) {
        EXPECT_GE(e.Level, previousLevel) << e.Kind << " " << e.Name;
        previousLevel = e.Level;
    }
    for (int n = 0; n < kLevels; ++n) {
        SCOPED_TRACE("completed levels " + std::to_string(n));
        const int firstStage = IndexOf(events, [n](const Event& e) { return IsStage(e, n); });
        const int started =
            IndexOf(events, [n](const Event& e) { return e.Kind == "level_started" && e.Level == n; });
        const int success = IndexOf(events, [n](const Event& e) {
            return e.Kind == "custom" && e.Name == "level_" + std::to_string(n) + "_success";
        });
        const int completed =
            IndexOf(events, [n](const Event& e) { return e.Kind == "level_completed" && e.Level == n; });
        ASSERT_GE(firstStage, 0);
        EXPECT_LT(firstStage, started);
        EXPECT_LT(started, success);
        EXPECT_LT(success, completed);
    }
}

TEST(AdPacingEndToEnd, PatternsBAndELogTheirInterstitialsBetweenTheRightEvents) {
    for (const char* pattern : {"B", "E"}) {
        SCOPED_TRACE(std::string("pattern ") + pattern);
        const PatternRun run = PlayWithPattern(pattern);
        ASSERT_EQ(run.Code, 0) << run.Err;
        ASSERT_TRUE(run.Summary.is_object());
        EXPECT_EQ(run.Summary["levels_ended"], kLevels);
        ExpectDaysInOrder(run.Events);

        int shown = 0, atCompletion = 0, midLevel = 0;
        for (size_t i = 0; i < run.Events.size(); ++i) {
            const Event& e = run.Events[i];
            if (!IsInterstitial(e)) continue;
            ++shown;
            SCOPED_TRACE(e.Name + " at completed levels " + std::to_string(e.Level));
            EXPECT_GE(e.Level, 1) << "none before the first level is completed";
            const std::string placement = PlacementOf(e);
            const int n = e.Level;
            const int started = IndexOf(
                run.Events, [n](const Event& x) { return x.Kind == "level_started" && x.Level == n; });
            if (placement == "LevelCompleted") {
                ++atCompletion;
                // Raised when the success popup opens: after the success stage, before the payout.
                const int success = IndexOf(run.Events, [n](const Event& x) {
                    return x.Name == "level_" + std::to_string(n) + "_success";
                });
                const int completed = IndexOf(
                    run.Events, [n](const Event& x) { return x.Kind == "level_completed" && x.Level == n; });
                EXPECT_LT(success, static_cast<int>(i));
                EXPECT_LT(static_cast<int>(i), completed);
            } else if (std::string(pattern) == "B") {
                ++midLevel;
                // Checked before the state is entered, once the player has started the level.
                EXPECT_LT(started, static_cast<int>(i)) << "never behind the menu";
                const int next = IndexOf(
                    run.Events, [n](const Event& x) { return IsStage(x, n); }, i + 1);
                ASSERT_GE(next, 0);
                EXPECT_TRUE(PlacementMatchesStage(placement, run.Events[static_cast<size_t>(next)].Name));
            } else {
                // Pattern E: checked after the state is entered, so its stage event comes first.
                int previous = -1;
                for (int j = static_cast<int>(i) - 1; j >= 0 && previous < 0; --j)
                    if (IsStage(run.Events[static_cast<size_t>(j)], n)) previous = j;
                ASSERT_GE(previous, 0);
                EXPECT_TRUE(placement == "waiting_ad" ||
                            PlacementMatchesStage(placement, run.Events[static_cast<size_t>(previous)].Name));
            }
        }
        if (std::string(pattern) == "B") {
            // Every completion from the second day on, and the middle of the four days with more
            // than three machines and more than one mechanic.
            EXPECT_EQ(atCompletion, kLevels - 1);
            EXPECT_EQ(midLevel, 4);
            EXPECT_EQ(shown, 15);
        } else {
            // None at completion; a state entry once each 30 s cool-down has run out.
            EXPECT_EQ(atCompletion, 0);
            // How many cool-downs run out follows how long the bot takes over each machine (the
            // bonus rounds after days 5 and 10 among them).
            EXPECT_EQ(shown, 6);
        }
        // The bot answers each one; the last may still be on screen when the final payout ends the run.
        const int answered = run.Summary.value("interstitials", -1);
        EXPECT_GE(answered, shown - 1);
        EXPECT_LE(answered, shown);
    }
}

}  // namespace

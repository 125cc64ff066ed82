// What the analytics wrapper sends and logs, and the social SDK start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/testing/FakeSdks.h"
#include "services/analytics/FacebookInitializer.h"
#include "services/analytics/QuillonAnalyticManager.h"

using DefaultNamespace::FacebookInitializer;
using DefaultNamespace::QuillonAnalyticManager;
using Event = sdk::fakes::FakeAnalytics::Event;

namespace {

// Puts fakes in the three SDK slots and copies the log into a list, so that a test can compare
// what was sent with what was logged.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdk::Analytics::Set(analytics);
        sdk::Attribution::Set(attribution);
        sdk::Social::Set(social);
        // The sink captures this fixture and is kept by the static log, so TearDown must remove it
        // before the list it writes to is destroyed.
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            // Errors get the prefix "E " and the other levels none, so a plain text comparison
            // checks the level too. The view is copied into a string because the list outlives the
            // call.
            lines.push_back((level == engine::LogLevel::Error ? "E " : "") + std::string(line));
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        sdk::Analytics::Reset();
        sdk::Attribution::Reset();
        sdk::Social::Reset();
    }
    std::shared_ptr<sdk::fakes::FakeAnalytics> analytics = std::make_shared<sdk::fakes::FakeAnalytics>();
    std::shared_ptr<sdk::fakes::FakeAttribution> attribution =
        std::make_shared<sdk::fakes::FakeAttribution>();
    std::shared_ptr<sdk::fakes::FakeSocial> social = std::make_shared<sdk::fakes::FakeSocial>();
    std::vector<std::string> lines;
    int sink = 0;
};

TEST_F(AnalyticsTest, EachOperationSendsItsEventAndLogsItsLine) {
    QuillonAnalyticManager manager;
    // One row holds a call, the single event it must send and the exact log line it must write. An
    // event reads as kind, level and custom name, and the name stays empty for the level events.
    struct Case {
        std::function<void()> send;
        Event event;
        std::string line;
    };
    // The rows show where event and log differ. The "_sort_atm_" given to LevelFailed appears in
    // the log line but not in the event, and SendAdEvent logs an underscore after the name that
    // the sent name lacks: "map_rewarded" is logged as "map_rewarded_".
    const std::vector<Case> cases = {
        {[&] { manager.LevelStarted(0); },
         {"level_started", 0, ""},
         "[DefaultNamespace.QuillonAnalyticManager] => Level started - 0"},
        {[&] { manager.LevelCompleted(4); },
         {"level_completed", 4, ""},
         "[DefaultNamespace.QuillonAnalyticManager] => Level Completed - 4"},
        {[&] { manager.LevelFailed(2, "_sort_atm_"); },
         {"level_failed", 2, ""},
         "[DefaultNamespace.QuillonAnalyticManager] => _sort_atm_ Failed - 2"},
        // The first level's stage event carries level 0.
        {[] { QuillonAnalyticManager::SendStageEvent("level_0_color", 0); },
         {"custom", 0, "level_0_color"},
         "Analytic Stage - level_0_color"},
        {[] { QuillonAnalyticManager::SendAdEvent("", "rewarded", 3); },
         {"custom", 3, "_rewarded"},
         "SendAdEvent - _rewarded_ level: 3"},
        {[] { QuillonAnalyticManager::SendAdEvent("", "interstitial", 3); },
         {"custom", 3, "_interstitial"},
         "SendAdEvent - _interstitial_ level: 3"},
        {[] { QuillonAnalyticManager::SendAdEvent("map", "rewarded", 6); },
         {"custom", 6, "map_rewarded"},
         "SendAdEvent - map_rewarded_ level: 6"},
        {[] { QuillonAnalyticManager::SendButtonEvent("gift:lose_it", 5); },
         {"custom", 5, "gift:lose_it"},
         "SendButtonEvent Stage - gift:lose_it_ level: 5"},
        {[] { QuillonAnalyticManager::SendButtonEvent("map_close:B", 1); },
         {"custom", 1, "map_close:B"},
         "SendButtonEvent Stage - map_close:B_ level: 1"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the checks below see this call alone, and a second event or an
        // extra log line makes the row fail.
        analytics->events.clear();
        lines.clear();
        c.send();
        // The size is asserted before index 0 is read, and the row's log line names the failing
        // case.
        ASSERT_EQ(analytics->events.size(), 1u) << c.line;
        EXPECT_EQ(analytics->events[0], c.event) << c.line;
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
}

TEST_F(AnalyticsTest, AnAutomaticMapOpeningSendsTheBareAndThePlacedButtonEvents) {
    // What the success popup does when it opens the map by itself.
    QuillonAnalyticManager::SendButtonEvent("map_open_", 9);
    // Button names are sent exactly as given, including the trailing underscore of the bare one
    // above, and in the order of the calls.
    QuillonAnalyticManager::SendButtonEvent("map_open_auto_after_level_completed", 9);
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"custom", 9, "map_open_"},
                                                     {"custom", 9, "map_open_auto_after_level_completed"}}));
    // Attribution has its own SDK slot, and the token arrives there unchanged.
    QuillonAnalyticManager::SendAttributionEvent("level_3_print");
    EXPECT_EQ(attribution->tokens, std::vector<std::string>{"level_3_print"});
}

TEST_F(AnalyticsTest, TheSocialSdkStartIsReportedForEachOutcome) {
    FacebookInitializer initializer;
    // An SDK that has already started is activated at once, with no callback to wait for, and a
    // different message is logged.
    social->initialized = true;
    initializer.OnInitialize();
    EXPECT_EQ(social->activations, 1);
    EXPECT_EQ(lines,
              std::vector<std::string>{"[DefaultNamespace.FacebookInitializer] => Facebook Initialized!"});

    for (bool success : {true, false}) {
        lines.clear();
        // Undoes the first case and the previous round, so that OnInitialize has to start the SDK
        // and wait for its answer.
        social->initialized = false;
        social->activations = 0;
        initializer.OnInitialize();
        EXPECT_TRUE(lines.empty()) << "nothing until the SDK answers";
        // Delivers the answer that OnInitialize is waiting for. Success activates the app once;
        // failure activates nothing and logs at error level, hence the "E " in the expected line.
        social->Complete(success);
        EXPECT_EQ(social->activations, success ? 1 : 0);
        EXPECT_EQ(lines,
                  std::vector<std::string>{
                      success ? "[DefaultNamespace.FacebookInitializer] => Facebook Initialize Completed!"
                              : "E [DefaultNamespace.FacebookInitializer] => Facebook Initialize Failed!"});
    }
}

}  // namespace

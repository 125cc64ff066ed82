#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Runtime.h"
#include "engine/platform/FileUtil.h"
#include "platform/TempDir.h"
#include "sdk/AdvertSdk.h"
#include "sdk/Attribution.h"
#include "sdk/DesktopAnalytics.h"
#include "sdk/EventFile.h"
#include "sdk/Haptics.h"
#include "sdk/NotificationService.h"
#include "sdk/Social.h"
#include "sdk/testing/FakeSdks.h"

using namespace sdk;

namespace {

// A missing file reads as empty text and gives an empty vector, so a count of 0 does not tell "no
// file" from "no lines". A line that is not valid JSON makes parse throw, and the test that called
// this fails.
std::vector<nlohmann::json> JsonLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(engine::ReadFile(path).value_or(""));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace

TEST(RemoteSettings, ReadsTypedValuesWithDefaults) {
    TempDataDir dir;
    // The file is in place before the analytics object is made, and it mixes value types on
    // purpose: the same getters must cope with numbers, numeric text, plain text and null.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("remote_settings.json"), R"({
        "inter_timer": 45, "ad_pattern": "C", "gift_per_level": "7", "huge": 99999999999,
        "ratio": 0.5, "flag": true, "nothing": null, "level_stage_design": "level_1-1:2"})"));
    DesktopAnalytics analytics;
    EXPECT_EQ(analytics.GetRemoteInt("inter_timer", 30), 45);
    EXPECT_EQ(analytics.GetRemoteInt("gift_per_level", 0), 7);  // numbers sent as text
    // 99999999999 is above 2147483647, the largest 32-bit int, so the caller's default comes back.
    EXPECT_EQ(analytics.GetRemoteInt("huge", -1), -1);          // out of range is not wrapped
    EXPECT_EQ(analytics.GetRemoteInt("ad_pattern", -1), -1);
    EXPECT_EQ(analytics.GetRemoteInt("absent", 3), 3);
    EXPECT_EQ(analytics.GetRemoteString("ad_pattern", "A"), "C");
    // The conversion works both ways: a number asked for as text is its decimal form, so the
    // default is not used.
    EXPECT_EQ(analytics.GetRemoteString("inter_timer", ""), "45");
    EXPECT_EQ(analytics.TryGetRemoteString("level_stage_design"), "level_1-1:2");
    // A key that is present but null counts the same as a key that is not there.
    EXPECT_FALSE(analytics.TryGetRemoteString("nothing"));
    EXPECT_FALSE(analytics.TryGetRemoteString("absent"));
}

TEST(RemoteSettings, MissingOrBrokenFilesMeanEveryKeyIsAbsent) {
    TempDataDir dir;
    DesktopAnalytics analytics;
    EXPECT_FALSE(analytics.TryGetRemoteString("ad_pattern"));

    // An explicitly chosen file wins over the data directory's.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("custom.json"), R"({"ad_pattern": "E"})"));
    // The object has already looked this key up and found nothing, yet the new path takes effect
    // without a reload call.
    DesktopAnalytics::SetRemoteSettingsFile(dir.File("custom.json"));
    EXPECT_EQ(analytics.GetRemoteString("ad_pattern", "A"), "E");
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("custom.json"), "[1, 2"));
    // The path is unchanged and only the content differs, so the reload is asked for. The array is
    // cut short and cannot be parsed, and the earlier "E" must not survive it: the default "A" is
    // expected.
    analytics.ReloadRemoteSettings();
    EXPECT_EQ(analytics.GetRemoteString("ad_pattern", "A"), "A");
    // The setter is static, so the choice would otherwise outlast this test and its directory and
    // reach the tests that follow.
    DesktopAnalytics::SetRemoteSettingsFile("");
}

// No Runtime exists here, so the lines are expected in the files straight after the calls, without
// a frame or a flush.
TEST(DesktopSdks, WriteOneJsonLinePerEvent) {
    TempDataDir dir;
    DesktopAnalytics analytics;
    analytics.LevelStarted(0);
    analytics.LevelFailed(2);
    analytics.CustomEvent("level_0_print", 0);
    auto lines = JsonLines(dir.File("analytics_events.jsonl"));
    // ASSERT stops the test here on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "level_started");
    EXPECT_EQ(lines[0]["level"], 0);
    EXPECT_EQ(lines[1]["event"], "level_failed");
    EXPECT_EQ(lines[2]["name"], "level_0_print");
    EXPECT_TRUE(lines[2]["time"].is_number());

    DesktopAttribution attribution;
    attribution.Initialize("secret-app-token", true);
    attribution.TrackEvent("level_0_color");
    auto attr = JsonLines(dir.File("attribution_events.jsonl"));
    // Initialize writes a line of its own, so the tracked event is at index 1.
    ASSERT_EQ(attr.size(), 2u);
    EXPECT_EQ(attr[1]["token"], "level_0_color");
    // The app token handed to Initialize must not appear anywhere in the file, so the raw text is
    // searched and not just the parsed fields.
    EXPECT_EQ(engine::ReadFile(dir.File("attribution_events.jsonl"))->find("secret-app-token"),
              std::string::npos);

    DesktopSocial social;
    int completions = 0;
    // The callback adds 1 only if IsInitialized already answers true inside it, so this checks the
    // order of the two steps as well as the call itself.
    social.Initialize([&] { completions += social.IsInitialized() ? 1 : 0; });
    social.ActivateApp();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(JsonLines(dir.File("social_events.jsonl")).size(), 2u);
}

// Analytics lines are written by hand for speed; they must read exactly as the JSON library
// writes them, escapes and all, with odd names falling back to the library itself.
TEST(DesktopSdks, AnalyticsLinesMatchTheLibrarysText) {
    TempDataDir dir;
    DesktopAnalytics analytics;
    // The names cover the empty string, quotes and a backslash, a control character, valid
    // two-byte UTF-8 and a lone 0xff byte, which is never valid in UTF-8.
    const std::vector<std::string> names = {"",          "level_3_sort", "say \"hi\" \\ there",
                                            "tab\there", "caf\xc3\xa9",  "bad\xff"};
    for (const std::string& name : names) analytics.CustomEvent(name, -7);
    analytics.LevelCompleted(2147483647);
    std::istringstream in(engine::ReadFile(dir.File("analytics_events.jsonl")).value_or(""));
    std::vector<std::string> raw;
    for (std::string line; std::getline(in, line);) raw.push_back(line);
    ASSERT_EQ(raw.size(), names.size() + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
        nlohmann::json parsed = nlohmann::json::parse(raw[i]);
        // Parsing and dumping again gives the library's own compact form, with object keys in
        // sorted order. A handwritten line therefore has to match in key order, spacing, escapes
        // and number format, not only in meaning.
        EXPECT_EQ(raw[i], parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << i;
        // The last line comes from LevelCompleted and has no entry in names. The name with 0xff is
        // left out because the invalid byte is replaced on writing and cannot compare equal to the
        // input.
        if (i < names.size() && names[i].find('\xff') == std::string::npos) {
            EXPECT_EQ(parsed.value("name", std::string()), names[i]);
            EXPECT_EQ(parsed["level"], -7);
        }
    }
    EXPECT_EQ(nlohmann::json::parse(raw.back())["level"], 2147483647);
}

TEST(DesktopSdks, EventLinesAreWrittenOncePerFrameWhileTheGameRuns) {
    TempDataDir dir;
    // While this object lives, event lines are held in memory and written when a frame ends.
    engine::Runtime runtime;
    DesktopAnalytics analytics;
    for (int i = 0; i < 50; ++i) analytics.LevelStarted(i);
    EXPECT_EQ(JsonLines(dir.File("analytics_events.jsonl")).size(), 0u);  // buffered until the frame ends
    runtime.Step(1.0f / 60.0f);
    auto lines = JsonLines(dir.File("analytics_events.jsonl"));
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[49]["level"], 49);
    analytics.LevelFailed(7);
    // Writes the pending line without another frame, which takes the file from 50 lines to 51.
    FlushEventLogs();  // before a reader looks, or at exit
    EXPECT_EQ(JsonLines(dir.File("analytics_events.jsonl")).size(), 51u);
}

TEST(DesktopSdks, AnEventFileIsRotatedAtItsSizeKeepingTheNewestLines) {
    TempDataDir dir;
    DesktopAttribution attribution;
    const std::string token(200, 't');
    // Each line is longer than its 200-character token, so this many lines come to more than about
    // 3 × 200 / 250 = 2.4 times the limit. Two files of at most one limit each cannot hold that,
    // so the oldest lines have to be dropped.
    const int events = static_cast<int>(3 * kEventLogRotateBytes / 250);
    for (int i = 0; i < events; ++i) attribution.TrackEvent(token);
    FlushEventLogs();
    const std::string path = dir.File("attribution_events.jsonl");
    const auto current = JsonLines(path), older = JsonLines(path + ".1");
    EXPECT_LE(engine::ReadFile(path)->size(), kEventLogRotateBytes);
    EXPECT_LE(engine::ReadFile(path + ".1")->size(), kEventLogRotateBytes);
    EXPECT_GT(older.size(), 0u);
    // Only one older generation is kept: the total is bounded, and the newest lines are there.
    EXPECT_LT(current.size() + older.size(), static_cast<size_t>(events));
    EXPECT_EQ(current.back()["token"], token);
}

TEST(DesktopSdks, AdvertsAnswerOnALaterFrameNotInsideShow) {
    TempDataDir dir;
    engine::Runtime runtime;
    DesktopAdvertSdk ads;
    EXPECT_FALSE(ads.IsRewardedAvailable());  // nothing before initialisation
    ads.Initialize({"r"}, {"b"}, {"i"});
    std::vector<RewardedAdResult> results;
    int closed = 0;
    // Handlers are added before the first show, and they collect into locals that the checks below
    // read between frames.
    ads.OnRewardedResult += [&](RewardedAdResult r) { results.push_back(r); };
    ads.OnInterstitialClosed += [&] { ++closed; };

    ads.simulatedRewardedResult = RewardedAdResult::Skipped;
    ads.ShowRewarded();
    EXPECT_TRUE(results.empty());
    // The advert just shown has not been answered yet, and until it is, no other is offered.
    EXPECT_FALSE(ads.IsRewardedAvailable());  // one advert at a time
    runtime.StepFrames(2);
    // Comparing the whole vector also proves that the result was reported once and not on both
    // frames.
    EXPECT_EQ(results, std::vector<RewardedAdResult>{RewardedAdResult::Skipped});
    ads.ShowInterstitial();
    runtime.StepFrames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_GE(JsonLines(dir.File("advert_events.jsonl")).size(), 5u);
}

TEST(DesktopNotifications, AChangeThatLeavesTheScheduleAsItWasWritesNothing) {
    TempDataDir dir;
    NotificationChannel channel;
    channel.id = "channel_id";
    DesktopNotificationService service;
    const std::string file = dir.File("notifications.json");
    // A write replaces the file: the one held open is then unlinked.
    struct Held {
        int fd;
        explicit Held(const std::string& path) : fd(::open(path.c_str(), O_RDONLY)) {}
        ~Held() {
            if (fd >= 0) ::close(fd);
        }
        bool replaced() const {
            struct stat st {};
            // The open descriptor keeps the old file alive after another has taken its name, and
            // its link count is then 0. A failed fstat also counts as replaced, which is why the
            // descriptor is asserted to be valid first.
            return ::fstat(fd, &st) != 0 || st.st_nlink == 0;
        }
    };
    // Writes reach the disk behind the caller's back: each check waits for them first.
    service.RegisterChannel(channel);
    // The first write has to be on disk before the file is opened below, or there may be nothing
    // to hold.
    engine::FlushLaterWrites();
    {
        Held held(file);
        ASSERT_GE(held.fd, 0);
        service.RegisterChannel(channel);  // the same channel again
        service.CancelAllScheduled();      // nothing scheduled
        // Without this wait the next check could pass merely because a needless write had not
        // landed yet.
        engine::FlushLaterWrites();
        EXPECT_FALSE(held.replaced());
        channel.name = "Renamed";
        // The id is the same and the name differs, so this is a real change: it is written, and
        // the entry at index 0 is updated.
        service.RegisterChannel(channel);
        engine::FlushLaterWrites();
        EXPECT_TRUE(held.replaced());
    }
    EXPECT_EQ(service.channels().at(0).name, "Renamed");
    // Opens the file as it stands after the rename; the descriptor above belongs to the file that
    // was replaced.
    Held held(file);
    EXPECT_EQ(service.Schedule({"Come back", "x", "", "", 1'700'000'000}, "channel_id"), 1);
    engine::FlushLaterWrites();
    EXPECT_TRUE(held.replaced());
}

TEST(DesktopNotifications, ScheduleSurvivesARestartAndCancelAllClearsIt) {
    TempDataDir dir;
    NotificationChannel channel;
    channel.id = "channel_id";
    channel.name = "Default Channel";
    channel.importance = 4;
    const int64_t now = 1'700'000'000;
    {
        DesktopNotificationService service;
        service.RegisterChannel(channel);
        EXPECT_EQ(
            service.Schedule({"Come back", "Money waits", "app_icon", "app_icon", now + 86400}, "channel_id"),
            1);
        EXPECT_EQ(service.Schedule({"Soon", "x", "", "", now + 90}, "channel_id"), 2);
        // An unknown channel is refused with -1. Nothing is stored, as the count of 2 below shows,
        // and no id is used up, as the next id of 3 shows.
        EXPECT_EQ(service.Schedule({"Lost", "x", "", "", now}, "no_such_channel"), -1);
    }
    DesktopNotificationService restarted;  // a new run reads the same file
    ASSERT_EQ(restarted.Scheduled().size(), 2u);
    EXPECT_EQ(restarted.channels().at(0).importance, 4);

    // The clock is passed in, so the text is predictable. At now + 100 "Soon" is 10 s overdue, and
    // "Come back" has 86400 - 100 = 86300 s left, which is 23h 58m 20s. The list follows fire
    // time, although "Come back" was scheduled first.
    auto lines = DesktopNotificationService::PrintableList(dir.path, now + 100);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("(due)"), std::string::npos) << lines[0];  // soonest first
    EXPECT_NE(lines[1].find("Come back: Money waits"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("in 23h 58m 20s"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("2023-11-15 22:13:20 UTC"), std::string::npos) << lines[1];

    restarted.CancelAllScheduled();
    EXPECT_TRUE(restarted.Scheduled().empty());
    EXPECT_TRUE(DesktopNotificationService::PrintableList(dir.path, now).empty());
    // Ids keep counting, so an old id never names a new notification.
    EXPECT_EQ(restarted.Schedule({"Again", "x", "", "", now}, "channel_id"), 3);

    // The first entry is a number where an object belongs, and the second has text for its id. The
    // service still has "Again" scheduled, so the empty answer below also shows that Scheduled
    // goes by the file and not by a copy in memory.
    ASSERT_TRUE(
        engine::WriteFileAtomic(dir.File("notifications.json"), R"({"scheduled": [7, {"id": "x"}]})"));
    EXPECT_TRUE(restarted.Scheduled().empty());  // a mangled file is an empty schedule, not a crash
}

TEST(DesktopHapticsTest, CountsEveryPulseWithOrWithoutAController) {
    DesktopHaptics haptics(false);
    haptics.Haptic(HapticType::LightImpact);
    haptics.Haptic(HapticType::LightImpact);
    haptics.Haptic(HapticType::Warning);
    // Continuous haptics have their own counters: neither the total of 3 nor the LightImpact count
    // of 2 includes this call.
    haptics.PlayContinuous(0.3f, 0.3f, 5.0f, HapticType::LightImpact);
    haptics.StopContinuous();
    EXPECT_EQ(haptics.pulseCount(), 3);
    EXPECT_EQ(haptics.pulseCount(HapticType::LightImpact), 2);
    EXPECT_EQ(haptics.pulseCount(HapticType::Failure), 0);
    EXPECT_EQ(haptics.continuousCount(), 1);
    EXPECT_EQ(haptics.continuousStops(), 1);
    EXPECT_FALSE(haptics.hasController());

    DesktopHaptics withSdl;  // no controller in a test run: still counts, never fails
    withSdl.Haptic(HapticType::HeavyImpact);
    EXPECT_EQ(withSdl.pulseCount(), 1);
}

TEST(ServiceSlots, DesktopByDefaultAndReplaceableByDoubles) {
    TempDataDir dir;
    EXPECT_NE(dynamic_cast<DesktopAnalytics*>(&Analytics::Get()), nullptr);
    auto fake = std::make_shared<fakes::FakeAnalytics>();
    // 12 differs from the default of 30 passed below, so the check can tell a stored value from a
    // fallback.
    fake->remote.SetValues({{"inter_timer", 12}});
    Analytics::Set(fake);
    Analytics::Get().LevelCompleted(4);
    EXPECT_EQ(Analytics::Get().GetRemoteInt("inter_timer", 30), 12);
    EXPECT_EQ(fake->events.at(0), (fakes::FakeAnalytics::Event{"level_completed", 4, ""}));
    // The slot is static: without this the fake would stay in place for later tests. The next line
    // checks that the desktop service is back.
    Analytics::Reset();
    EXPECT_NE(dynamic_cast<DesktopAnalytics*>(&Analytics::Get()), nullptr);

    auto haptics = std::make_shared<fakes::RecordingHaptics>();
    // A device without continuous support gets one ordinary pulse of the same type instead, hence
    // the count of 1 below.
    haptics->supportsContinuous = false;
    Haptics::Set(haptics);
    Haptics::Get().PlayContinuous(0.3f, 0.3f, 1.0f, HapticType::MediumImpact);
    EXPECT_EQ(haptics->count(HapticType::MediumImpact), 1u);
    Haptics::Reset();
}

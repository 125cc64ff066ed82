/*
 * Checks that answers from outside the game, once recorded frame by frame, can be given again
 * without the network, the player or the SDK that first gave them. One shared tape serves
 * recording and replay, so the tests keep the recorded answers and then start the same tape again
 * with them. The first test asks the tape directly, two play a short run twice through the engine,
 * and the last plays an advert provider twice. A frame has to be begun on the tape before anything
 * is asked in it, because answers are found by frame, source and key.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "config/GameConfigManagerBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "sdk/AnswerTape.h"
#include "sdk/RecordedServices.h"
#include "sdk/testing/FakeSdks.h"
#include "services/ads/AdManager.h"
#include "services/ads/EditorAds.h"
#include "services/ads/PelnarProvider.h"
#include "support/ConfigServer.h"

namespace {

using sdk::AnswerTape;
using Answer = AnswerTape::Answer;

class AnswerTapeTest : public ::testing::Test {
protected:
    // The tape and these services outlive a test, so they are put back here, which gtest does even
    // after a failed ASSERT. The advert SDK is not among them; the test that sets one resets it
    // itself.
    void TearDown() override {
        tape.Stop();
        sdk::StopRecordingOutsideAnswers();
        sdk::Analytics::Reset();
        engine::Platform::SetForcedOffline(false);
        engine::Http::CancelAll();
    }
    AnswerTape& tape = AnswerTape::Get();
};

TEST_F(AnswerTapeTest, AReplayGetsTheRecordedAnswersAndNoticesWhereItLeavesThem) {
    tape.StartRecording();
    tape.BeginFrame(3);
    // While recording, the lambda is really asked and its answer is both returned and kept; the
    // last argument is only the fallback, so "45" comes back and not "0".
    EXPECT_EQ(tape.Ask(
                  "remote_settings", "int:inter_timer", [] { return std::string("45"); }, "0"),
              "45");
    EXPECT_TRUE(tape.AskBool(
        "network", "reachable", [] { return true; }, false));
    tape.BeginFrame(9);
    tape.Note("advert", "rewarded", "1");
    const std::vector<Answer> kept = tape.recorded();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[2], (Answer{9, "advert", "rewarded", "1"}));

    // Its "live" differs from both the recorded "45" and the fallbacks, so a replay that did ask
    // would fail on the returned value as well.
    auto neverAsked = [] {
        ADD_FAILURE() << "a replay asked the world";
        return std::string("live");
    };
    // The same questions at the same frames: the recorded answers, nothing asked.
    tape.StartReplaying(kept);
    tape.BeginFrame(3);
    EXPECT_EQ(tape.Ask("remote_settings", "int:inter_timer", neverAsked, "0"), "45");
    // Both the live answer and the fallback are false here, so true can come only from the tape.
    EXPECT_TRUE(tape.AskBool(
        "network", "reachable", [] { return false; }, false));
    tape.BeginFrame(8);
    EXPECT_FALSE(tape.TakeDue("advert")) << "not due before its frame";
    tape.BeginFrame(9);
    // The note of frame 9 is the last of the three answers, and taking it leaves none unused.
    auto due = tape.TakeDue("advert");
    ASSERT_TRUE(due);
    EXPECT_EQ(due->Value, "1");
    EXPECT_EQ(tape.unused(), 0u);
    // Zero stands for no mismatch at all, which is why the tests number their frames from 1.
    EXPECT_EQ(tape.firstMismatch(), 0u);

    // The first two rows change one part of a question that was recorded, its key or its frame;
    // the third asks a source that has no entry.
    const struct {
        const char* name;
        uint32_t frame;
        const char* source;
        const char* key;
    } off[] = {
        {"another key", 3, "remote_settings", "int:gift_per_level"},
        {"another frame", 4, "remote_settings", "int:inter_timer"},
        {"a source the recording never answered", 3, "notifications", "schedule_all"},
    };
    for (const auto& c : off) {
        // Each row needs a fresh replay, because the first mismatch is the one that is kept:
        // without the restart the third row would still see frame 4 from the second instead of its
        // own 3.
        tape.StartReplaying(kept);
        tape.BeginFrame(c.frame);
        EXPECT_EQ(tape.Ask(c.source, c.key, neverAsked, "fallback"), "fallback") << c.name;
        EXPECT_EQ(tape.firstMismatch(), c.frame) << c.name;
        EXPECT_NE(tape.mismatch().find(c.key), std::string::npos) << c.name << ": " << tape.mismatch();
    }
    // An answer that came by itself, looked for only after its frame.
    tape.StartReplaying(kept);
    // The advert's note belongs to frame 9. At 12 it is not handed out late, and the mismatch is
    // put at 12, where it was looked for, not at 9.
    tape.BeginFrame(12);
    EXPECT_FALSE(tape.TakeDue("advert"));
    EXPECT_EQ(tape.firstMismatch(), 12u);
}

/// Frames as the game runs them: the tape's frame first, then the step, whose platform system
/// polls HTTP at its start.
class TapedFrames {
public:
    explicit TapedFrames(engine::Runtime& runtime) : _runtime(runtime) {}
    // The number goes up before the step, so the first frame is 1 and whatever is asked during the
    // step is filed under that frame.
    void Step() {
        AnswerTape::Get().BeginFrame(++_frame);
        _runtime.Step(1.0f / 60.0f);
    }
    uint32_t frame() const { return _frame; }

private:
    engine::Runtime& _runtime;
    uint32_t _frame = 0;
};

/// One short run: the remote settings are read, the configuration is downloaded from
/// `prefix`, and a rewarded advert shown at frame 10 is skipped at frame 40 when `player` is
/// set (the player's finger; a replay has none).
struct RunResult {
    // Stays 0 when the configuration never arrives, as no step has that number.
    uint32_t configFrame = 0;
    std::string configVersion;
    int interTimer = 0;
    uint32_t advertFrame = 0;
    // Starts as a result the tests do not expect, so an advert that never reports back cannot pass
    // for a skipped one.
    Helpers::Ads::AdResult advert = Helpers::Ads::AdResult::Completed;
};
RunResult PlayShortRun(const std::string& prefix, bool player) {
    engine::Runtime runtime;
    engine::PlatformSystem platform;
    TapedFrames frames(runtime);
    RunResult r;
    // Read before the first step, so this question comes before the run has begun any frame of its
    // own.
    r.interTimer = sdk::Analytics::Get().GetRemoteInt("inter_timer", 0);

    Helpers::Config::GameConfigManagerBase config;
    config.SetUrlPrefix(prefix);
    config.OnInitialize(Helpers::Config::EnvironmentType::Development);

    Helpers::Ads::AdManager ads;
    auto* editor = Helpers::Ads::EditorAds::Create();
    ads.Initialize("", Helpers::Config::EnvironmentType::Development,
                   static_cast<Helpers::Ads::IAdProvider*>(editor));
    ads.OnRewardedResult += [&](Helpers::Ads::AdResult result, const Helpers::Ads::RewardedRequest&) {
        r.advertFrame = frames.frame();
        r.advert = result;
    };
    const auto start = std::chrono::steady_clock::now();
    // Both conditions must be met: a configuration that is ready at frame 20 still leaves the run
    // going to 60, past the advert's end at 40, and a slow one keeps it going beyond 60. The 30
    // real seconds only stop a run whose configuration never comes.
    while ((!config.IsInitialized || frames.frame() < 60) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        frames.Step();
        if (frames.frame() == 10) ads.ShowRewardedAd({"success", "triple", 1});
        // In a replay nobody calls this, so the advert can end only through the answer on the
        // tape.
        if (frames.frame() == 40 && player) editor->Answer(false);
        if (config.IsInitialized && !r.configFrame) r.configFrame = frames.frame();
        // The server answers in real time; headless frames must not run away from it.
        if (!config.IsInitialized && !AnswerTape::Get().replaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.configVersion = config.GetConfig().ConfigVersion;
    // Done by hand while the runtime still exists; being declared first, it is destroyed last of
    // the locals.
    engine::DestroyImmediate(&editor->gameObject());
    return r;
}

TEST_F(AnswerTapeTest, ARunRecordedWithTheNetworkReplaysWithoutItAndWithoutAPlayer) {
    testsupport::ConfigServer server;
    if (!server.Start()) GTEST_SKIP() << "python3 is needed for the configuration server";
    auto settings = std::make_shared<sdk::fakes::FakeAnalytics>();
    settings->remote.SetValues({{"inter_timer", 45}});
    sdk::Analytics::Set(settings);
    sdk::RecordOutsideAnswers();
    // Whatever this machine's routes, the recorded run had a network.
    engine::Platform::SetNetworkAnswer([] {
        return AnswerTape::Get().AskBool(
            AnswerTape::kNetwork, "reachable", [] { return true; }, false);
    });

    tape.StartRecording();
    const RunResult recorded = PlayShortRun(server.Prefix("good"), true);
    const std::vector<Answer> answers = tape.recorded();
    // If this were 0 the configuration never came, and a replay that also failed to get it would
    // compare as equal.
    ASSERT_GT(recorded.configFrame, 0u);
    EXPECT_EQ(recorded.configVersion, "server:42");
    EXPECT_EQ(recorded.interTimer, 45);
    EXPECT_EQ(recorded.advertFrame, 40u);
    EXPECT_EQ(recorded.advert, Helpers::Ads::AdResult::Skipped);

    // No server, no network, other remote settings, and nobody answers the advert.
    server.Stop();
    engine::Platform::SetForcedOffline(true);
    engine::Platform::SetNetworkAnswer([] {
        return AnswerTape::Get().AskBool(
            AnswerTape::kNetwork, "reachable", [] { return engine::Platform::AskNetwork(); }, false);
    });
    // The live value is now 90, so a replay that read the settings again would not report 45.
    settings->remote.SetValues({{"inter_timer", 90}});
    tape.StartReplaying(answers);
    const RunResult replayed = PlayShortRun(server.Prefix("good"), false);
    // The recorded frame depended on how fast the server answered in real time; the replay has no
    // server and must still land on the same one.
    EXPECT_EQ(replayed.configFrame, recorded.configFrame);
    EXPECT_EQ(replayed.configVersion, "server:42");
    EXPECT_EQ(replayed.interTimer, 45);
    EXPECT_EQ(replayed.advertFrame, 40u);
    EXPECT_EQ(replayed.advert, Helpers::Ads::AdResult::Skipped);
    EXPECT_EQ(tape.firstMismatch(), 0u) << tape.mismatch();
    EXPECT_EQ(tape.unused(), 0u);
}

TEST_F(AnswerTapeTest, ADownloadThatTimesOutByTheWallClockTimesOutAtTheSameFrameInTheReplay) {
    testsupport::ConfigServer server;
    if (!server.Start()) GTEST_SKIP() << "python3 is needed for the configuration server";
    sdk::RecordOutsideAnswers();
    engine::Platform::SetNetworkAnswer([] {
        return AnswerTape::Get().AskBool(
            AnswerTape::kNetwork, "reachable", [] { return true; }, false);
    });
    tape.StartRecording();
    // The server takes the request and never answers: the download times out in real time.
    const RunResult recorded = PlayShortRun(server.Prefix("hang"), true);
    const std::vector<Answer> answers = tape.recorded();
    // The time-out has to come within the 30 seconds that PlayShortRun waits, or the frame stays 0
    // and the test ends here.
    ASSERT_GT(recorded.configFrame, 0u);
    EXPECT_EQ(recorded.configVersion, "development:1") << "the built-in copy";

    server.Stop();
    tape.StartReplaying(answers);
    const RunResult replayed = PlayShortRun(server.Prefix("hang"), false);
    // A replay does not sleep between its frames, so the real time that passed by this frame
    // differs from the recording's. Equal frames show that the tape decides when the download
    // fails, not the clock.
    EXPECT_EQ(replayed.configFrame, recorded.configFrame);
    EXPECT_EQ(replayed.configVersion, "development:1");
    EXPECT_EQ(tape.firstMismatch(), 0u) << tape.mismatch();
    EXPECT_EQ(tape.unused(), 0u);
}

TEST_F(AnswerTapeTest, TheAdvertSdksAnswersComeBackAtTheirFramesWithoutTheSdk) {
    using Helpers::Ads::AdResult;
    struct Seen {
        bool ready = false;
        uint32_t resultFrame = 0;
        AdResult result = AdResult::Completed;
    };
    // Ten frames: readiness asked and a video shown at frame 3; the SDK, when it answers, does
    // so in the middle of frame 5.
    auto play = [this](sdk::fakes::FakeAdvertSdk& fakeSdk, bool sdkAnswers) {
        Seen seen;
        Helpers::Ads::AdManager ads;
        Helpers::Ads::PelnarProvider provider;
        provider.OnInitialize(ads, "", Helpers::Config::EnvironmentType::Development);
        provider.OnRewardedResult += [&](AdResult r) {
            // The frame is read inside the callback, so it is the one in which the provider hands
            // the result over, not the one in which the SDK gave it.
            seen.resultFrame = tape.frame();
            seen.result = r;
        };
        // No engine runs here. The SDK answers during frame 5, after BeginFrame(5), and the only
        // call that follows is BeginFrame(6), so that is what brings the result out.
        for (uint32_t f = 1; f <= 10; ++f) {
            tape.BeginFrame(f);
            if (f == 3) {
                seen.ready = provider.IsRewardedReady();
                provider.ShowRewardedAd("triple");
            }
            if (f == 5 && sdkAnswers) fakeSdk.FinishRewarded(sdk::RewardedAdResult::Skipped);
        }
        return seen;
    };
    auto liveSdk = std::make_shared<sdk::fakes::FakeAdvertSdk>();
    sdk::AdvertSdk::Set(liveSdk);
    tape.StartRecording();
    const Seen recorded = play(*liveSdk, true);
    EXPECT_TRUE(recorded.ready);
    EXPECT_EQ(recorded.resultFrame, 6u) << "an SDK's answer is taken at the next frame's start";
    EXPECT_EQ(recorded.result, AdResult::Skipped);
    EXPECT_EQ(liveSdk->rewardedShows, 1);

    auto silentSdk = std::make_shared<sdk::fakes::FakeAdvertSdk>();
    // This SDK says it is not ready, so the replay's readiness can come only from the recording.
    silentSdk->rewardedReady = false;
    sdk::AdvertSdk::Set(silentSdk);
    tape.StartReplaying(tape.recorded());
    const Seen replayed = play(*silentSdk, false);
    EXPECT_TRUE(replayed.ready);
    EXPECT_EQ(replayed.resultFrame, 6u);
    EXPECT_EQ(replayed.result, AdResult::Skipped);
    EXPECT_EQ(silentSdk->rewardedShows, 0) << "a replay shows no advert";
    EXPECT_EQ(tape.firstMismatch(), 0u) << tape.mismatch();
    EXPECT_EQ(tape.unused(), 0u);
    sdk::AdvertSdk::Reset();
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FeedbackFixture.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "feedback/HapticManager.h"
#include "sdk/Haptics.h"
#include "sdk/testing/FakeSdks.h"

using Game::Managers::HapticManager;
using sdk::HapticType;

namespace {

/// Stands in for the settings popup: all the haptics service needs of it is this callback.
struct FakeSettingsPopup {
    engine::Multicast<bool> VibrationSettingsChanged;
};

class HapticManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        HapticManager::Reset();
        sdk::Haptics::Set(haptics);
    }
    void TearDown() override {
        HapticManager::Reset();
        sdk::Haptics::Reset();
    }
    void Seconds(float s) {
        for (int f = 0; f < static_cast<int>(s * 60.0f + 0.5f); ++f) runtime.Step(1.0f / 60.0f);
    }

    engine::Runtime runtime;
    std::shared_ptr<sdk::fakes::RecordingHaptics> haptics = std::make_shared<sdk::fakes::RecordingHaptics>();
};

}  // namespace

TEST_F(HapticManagerTest, ATrainGivesOnePulseEveryTwentiethOfASecond) {
    struct Case {
        float duration;
        size_t pulses;
    } cases[] = {{0.0f, 1}, {0.3f, 6}, {0.6f, 12}, {0.63f, 13}, {1.7f, 34}, {2.0f, 40}, {5.0f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s");
        haptics->pulses.clear();
        HapticManager::LightImpact(c.duration, false);
        EXPECT_EQ(haptics->pulses.size(), 1u);  // the first pulse comes at once
        Seconds(c.duration);
        EXPECT_GE(haptics->pulses.size(), c.pulses - 1);  // not finished before its time is up
        Seconds(0.2f);
        EXPECT_EQ(haptics->pulses.size(), c.pulses);
        EXPECT_EQ(haptics->count(HapticType::LightImpact), c.pulses);
    }
    haptics->pulses.clear();
    HapticManager::MediumImpact(1.0f, true);  // continuous changes nothing
    Seconds(1.2f);
    EXPECT_EQ(haptics->count(HapticType::MediumImpact), 20u);
}

TEST_F(HapticManagerTest, EachOneShotPlaysItsPreset) {
    HapticManager::Selection();
    HapticManager::Warning();
    HapticManager::HeavyImpact();
    HapticManager::MediumImpact();
    HapticManager::LightImpact(0.0f, true);
    EXPECT_EQ(haptics->pulses,
              (std::vector<HapticType>{HapticType::Selection, HapticType::Warning, HapticType::HeavyImpact,
                                       HapticType::MediumImpact, HapticType::LightImpact}));
    HapticManager::PlayContinuous(1.5f, HapticType::MediumImpact);
    ASSERT_EQ(haptics->continuous.size(), 1u);
    EXPECT_FLOAT_EQ(haptics->continuous[0].intensity, 0.3f);
    EXPECT_FLOAT_EQ(haptics->continuous[0].sharpness, 0.3f);
    EXPECT_FLOAT_EQ(haptics->continuous[0].duration, 1.5f);
}

TEST_F(HapticManagerTest, WithVibrationOffNothingVibrates) {
    HapticManager::LightImpact(1.0f, false);  // a train already running goes quiet too
    Seconds(0.1f);
    size_t before = haptics->pulses.size();
    HapticManager::HapticSettingsChanged(false);
    HapticManager::Selection();
    HapticManager::Warning();
    HapticManager::HeavyImpact();
    HapticManager::MediumImpact();
    HapticManager::MediumImpact(2.0f, false);
    HapticManager::LightImpact(0.0f, true);
    HapticManager::Pulse(HapticType::Failure);  // the machines' own buzzes obey the switch too
    HapticManager::PlayContinuous(1.0f, HapticType::LightImpact);
    Seconds(2.5f);
    EXPECT_EQ(haptics->pulses.size(), before);
    EXPECT_TRUE(haptics->continuous.empty());

    HapticManager::HapticSettingsChanged(true);
    HapticManager::Selection();
    EXPECT_EQ(haptics->pulses.size(), before + 1);
}

TEST_F(HapticManagerTest, EachPatternIsLoggedAtDebugLevel) {
    std::vector<std::string> lines;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Debug) lines.emplace_back(line);
    });
    HapticManager::Selection();  // below the default level: nothing
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    HapticManager::Selection();
    HapticManager::LightImpact(0.75f, false);
    HapticManager::HapticSettingsChanged(false);
    HapticManager::Warning();  // silent, so not logged
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[Game.Managers.HapticManager] => Haptic Selection pulse",
                                        "[Game.Managers.HapticManager] => Haptic LightImpact train 0.75 s"}));
}

TEST_F(HapticManagerTest, StopContinuousStopsOnlyTheLatestTrain) {
    HapticManager::StopContinuous();  // no train yet: only the continuous haptic is stopped
    EXPECT_EQ(haptics->stops, 1);
    EXPECT_TRUE(haptics->pulses.empty());

    HapticManager::MediumImpact(1.0f, false);
    HapticManager::LightImpact(5.0f, true);
    Seconds(0.1f);
    HapticManager::StopContinuous();
    EXPECT_EQ(haptics->stops, 2);
    size_t light = haptics->count(HapticType::LightImpact);
    Seconds(1.2f);
    EXPECT_EQ(haptics->count(HapticType::LightImpact), light);
    EXPECT_EQ(haptics->count(HapticType::MediumImpact), 20u);  // the earlier train runs to its end
}

TEST_F(HapticManagerTest, TrainsOutliveTheSceneThatStartedThem) {
    HapticManager::LightImpact(0.5f, false);
    runtime.scenes().Register("Next", [](engine::Scene&) {});
    ASSERT_TRUE(runtime.scenes().LoadScene("Next"));
    Seconds(0.7f);
    EXPECT_EQ(haptics->count(HapticType::LightImpact), 10u);
}

TEST_F(HapticManagerTest, TrainsDieWithTheTimerServiceAndANewServiceRunsTheNextOnes) {
    HapticManager::LightImpact(1.0f, false);
    Seconds(0.1f);
    engine::Destroy(&Helpers::Utils::TavoCoroutine::Instance().gameObject());
    runtime.Step(1.0f / 60.0f);  // destroyed at the end of this frame
    const size_t before = haptics->count(HapticType::LightImpact);
    ASSERT_LT(before, 20u);
    Seconds(0.5f);
    EXPECT_EQ(haptics->count(HapticType::LightImpact), before);  // gone with the service

    HapticManager::MediumImpact(0.5f, false);  // a fresh service is made and runs it whole
    Seconds(0.7f);
    EXPECT_EQ(haptics->count(HapticType::MediumImpact), 10u);
    EXPECT_EQ(haptics->count(HapticType::LightImpact), before);
}

TEST_F(HapticManagerTest, InitializeTakesTheStoredSwitchAndListensToEverySettingsPopup) {
    InMemoryUserData user;
    user.progress().Vibration = false;
    FakeSettingsPopup first;
    HapticManager::Initialize(&user.manager, &first);
    EXPECT_FALSE(HapticManager::enabled());
    first.VibrationSettingsChanged.Invoke(true);
    EXPECT_TRUE(HapticManager::enabled());

    // The game scene is built again after a visit to the map, with a new popup: its changes must
    // reach the service at once too.
    user.progress().Vibration = true;
    FakeSettingsPopup second;
    HapticManager::Initialize(&user.manager, &second);
    second.VibrationSettingsChanged.Invoke(false);
    user.progress().Vibration = false;  // as the popup stores it
    EXPECT_FALSE(HapticManager::enabled());
    HapticManager::Selection();
    EXPECT_TRUE(haptics->pulses.empty());

    // Assigned, not added: the popup keeps one handler however often the scene starts.
    HapticManager::Initialize(&user.manager, &second);
    EXPECT_EQ(second.VibrationSettingsChanged.size(), 1u);

    EXPECT_FALSE(HapticManager::enabled());

    // Missing collaborators are skipped.
    HapticManager::HapticSettingsChanged(true);
    HapticManager::Initialize(nullptr, static_cast<FakeSettingsPopup*>(nullptr));
    EXPECT_TRUE(HapticManager::enabled());
}

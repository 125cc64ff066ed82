/*
 * Covers the shared helpers: random picks and shuffles, timers, log lines, text and hierarchy
 * searches, tablet and notch measurements, colours and the device id. Tests that need frames
 * create an engine::Runtime and advance it by hand with Step, so timers depend on simulated
 * seconds and not on the clock. Random state, log sinks, the minimum log level and the simulated
 * screen are reached through static calls and outlive a test, so the tests seed them, remove them
 * or put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>

#include "core/AutoRotate.h"
#include "core/Extensions.h"
#include "core/JsonColor.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "core/TavoUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

using namespace Helpers::Utils;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Its kLogName, not the C++ type name, is what the logger prints when it is handed a pointer to an
// object of this type.
struct GameConfigManager {
    static constexpr const char* kLogName = "Helpers.Config.GameConfigManager";
};
}  // namespace

TEST(ListUtilitiesTest, ShuffleIsAPermutationAndUniformEnough) {
    engine::Runtime rt;
    engine::Random::InitState(7);
    std::map<int, int> firstCounts;
    for (int round = 0; round < 3000; ++round) {
        std::vector<int> v{0, 1, 2};
        Extensions::Shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2}));
        firstCounts[v[0]]++;
    }
    // Each of the three values should lead about 3000 / 3 = 1000 times. The standard deviation is
    // near 26, so a margin of 120 leaves room for chance, and the fixed seed makes the result
    // repeat.
    for (auto& [value, count] : firstCounts) EXPECT_NEAR(count, 1000, 120) << value;
}

TEST(ListUtilitiesTest, RandomElementOfAnEmptyListIsNullWithoutDrawing) {
    engine::Random::InitState(11);
    std::vector<const char*> empty;
    EXPECT_EQ(TavoUtils::RandomElement(empty), nullptr);
    int next = engine::Random::Range(0, 1000000);
    engine::Random::InitState(11);
    EXPECT_EQ(engine::Random::Range(0, 1000000), next);  // the empty draw consumed nothing

    std::vector<int> v{4, 5, 6};
    int drawn = TavoUtils::RandomElementRemove(v);
    EXPECT_EQ(v.size(), 2u);
    // The values are distinct, so a count of zero means that the drawn element itself was removed.
    EXPECT_EQ(std::count(v.begin(), v.end(), drawn), 0);
}

TEST(ListUtilitiesTest, RandomRangesFollowTheirBounds) {
    engine::Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        int r = engine::Random::Range(1, 100);
        ASSERT_GE(r, 1);
        // The integer upper bound is excluded, so 100 must not appear; the float overload may
        // return its upper bound.
        ASSERT_LE(r, 99);
        float f = engine::Random::Range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

TEST(TimerServiceTest, TimersFireInALaterFrameSurviveSceneLoadsAndStopForGood) {
    engine::Runtime rt;
    rt.scenes().Register("A", [](engine::Scene&) {});
    rt.scenes().Register("B", [](engine::Scene&) {});
    rt.scenes().LoadScene("A");
    rt.Step(kFrame);

    int zero = 0, later = 0, stopped = 0;
    TavoCoroutine& service = TavoCoroutine::Instance();
    EXPECT_EQ(&service, &TavoCoroutine::Instance());
    EXPECT_EQ(service.gameObject().name(), "TavoCoroutine");
    service.Timer(0.0f, [&] { ++zero; });
    EXPECT_EQ(zero, 0);  // never inside the call
    service.Timer(0.5f, [&] { ++later; });
    auto h = service.Timer(0.1f, [&] { ++stopped; });
    service.StopTimer(h);
    service.StopTimer({});  // a null handle is ignored

    rt.Step(kFrame);
    EXPECT_EQ(zero, 1);
    rt.scenes().LoadScene("B");
    // Forty frames of 1/60 s are about 0.67 s, enough for the 0.5 s timer started under scene A,
    // and for the stopped 0.1 s one had it still been running.
    rt.StepFrames(40, kFrame);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(stopped, 0);
}

TEST(TimerServiceTest, ComponentDelayedCallsDieWithTheComponent) {
    engine::Runtime rt;
    struct Host : engine::Component {};
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    int calls = 0;
    Extensions::InvokeWithDelay(*host, 0.1f, [&] { ++calls; });
    Extensions::InvokeNextFrame(*host, [&] { ++calls; });
    // One frame is about 0.017 s: the next-frame call runs, while the 0.1 s one is still waiting
    // when its host is destroyed.
    rt.Step(kFrame);
    EXPECT_EQ(calls, 1);
    engine::Destroy(&host->gameObject());
    // Twenty more frames make about 0.33 s, well past the delay, so an unchanged count shows the
    // call was dropped.
    rt.StepFrames(20, kFrame);
    EXPECT_EQ(calls, 1);
}

TEST(LogManagerTest, LinesCarryTheFullTypeName) {
    GameConfigManager source;
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    LogSystem::LogManager::Log(&source, "Local Config Loaded!");
    LogSystem::LogManager::LogError("Game.Managers.LevelManager", "no plan");
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[Helpers.Config.GameConfigManager] => Local Config Loaded!");
    EXPECT_EQ(lines[1], "[Game.Managers.LevelManager] => no plan");
}

TEST(LogManagerTest, EachLineIsWholeAndOnlyLinesAtTheLogsLevelAreWritten) {
    // Lines share one kept buffer: a short line after a long one must not carry its tail.
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    int sink = engine::Log::AddSink(
        [&](engine::LogLevel level, std::string_view l) { lines.emplace_back(level, std::string(l)); });
    const std::string longMessage(300, 'x'), hugeMessage(2000, 'y');
    LogSystem::LogManager::LogWarning("A.Very.Long.Source.Name", longMessage);
    LogSystem::LogManager::Log("H", hugeMessage);  // past the usual line's room
    LogSystem::LogManager::Log("B", "short");
    LogSystem::LogManager::LogDebug("C", "dropped at the default level");
    // The minimum level belongs to the whole log, so it is put back to Info before the test ends,
    // or later tests would lose their lines.
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    LogSystem::LogManager::LogWarning("D", "dropped below error");
    LogSystem::LogManager::LogError("E", "kept");
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Log::RemoveSink(sink);
    using L = engine::LogLevel;
    EXPECT_EQ(lines, (std::vector<std::pair<L, std::string>>{
                         {L::Warning, "[A.Very.Long.Source.Name] => " + longMessage},
                         {L::Info, "[H] => " + hugeMessage},
                         {L::Info, "[B] => short"},
                         {L::Error, "[E] => kept"}}));
    EXPECT_EQ(LogSystem::LogManager::Format("F", "m"), "[F] => m");
}

TEST(ExtensionsTest, FormattingCaseAndDeepSearch) {
    // Doubled braces come out as single ones, and {7}, which has no argument, is left as it
    // stands.
    EXPECT_EQ(Extensions::Format("Day {0} of {1} {{x}} {7}", {"3", "9"}), "Day 3 of 9 {x} {7}");
    EXPECT_EQ(Extensions::ToUpperUS("Day 1 Completed!"), "DAY 1 COMPLETED!");
    std::map<std::string, int> table{{"a", 1}};
    EXPECT_EQ(*Extensions::SafeGet(table, std::string("a")), 1);
    EXPECT_EQ(Extensions::SafeGet(table, std::string("b")), nullptr);

    engine::Runtime rt;
    auto* root = engine::GameObject::Create("Machine");
    auto* a = engine::CreateChild(root->transform(), "Body");
    auto* deep = engine::CreateChild(a->transform(), "Screen");
    engine::CreateChild(root->transform(), "Screen2");
    EXPECT_EQ(Extensions::FindDeepChild(root->transform(), "Machine"), &root->transform());
    EXPECT_EQ(Extensions::FindDeepChild(root->transform(), "Screen"), &deep->transform());
    EXPECT_EQ(Extensions::FindDeepChild(root->transform(), "None"), nullptr);
    Extensions::DestroyChildren(root->transform());
    rt.Step(kFrame);
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST(UtilsTest, TabletTestAndJsonColour) {
    // The inch figures are the pixel diagonal over the dpi. Here that is about 1075 / 160 = 6.7
    // inches, and the answer is no; the 1536 by 2048 screen has a diagonal of 2560 pixels, 2560 /
    // 264 = 9.7 inches, and counts on Apple but not in the editor.
    EXPECT_FALSE(TavoUtils::IsTablet(720, 799, 160, PlatformType::Andorid));
    EXPECT_FALSE(TavoUtils::IsTablet(1536, 2048, 264, PlatformType::Editor));
    EXPECT_TRUE(TavoUtils::IsTablet(1536, 2048, 264, PlatformType::Apple));     // 9.7 inches
    EXPECT_FALSE(TavoUtils::IsTablet(1080, 1920, 440, PlatformType::Andorid));  // 5 inches

    nlohmann::json j = TavoUtils::ToJson({1.0f, 0.5f, 0.25f, 1.0f});
    // nlohmann::json sorts its keys, so a_val comes first. The components are exact in binary,
    // which lets the round trip be compared with ==.
    EXPECT_EQ(j.dump(), R"({"a_val":1.0,"b_val":0.25,"g_val":0.5,"r_val":1.0})");
    JsonColor c = j.get<JsonColor>();
    EXPECT_EQ(TavoUtils::ToColor(c), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
}

TEST(AutoRotateTest, TurnsByDirectionTimesSpeedPerSecond) {
    engine::Runtime rt;
    auto* go = engine::GameObject::Create("coin");
    go->AddComponent<AutoRotate>(90.0f, glm::vec3(0, 1, 0));
    rt.StepFrames(30, kFrame);  // half a second: 45 degrees
    EXPECT_NEAR(go->transform().localEulerAngles().y, 45.0f, 0.5f);
}

TEST(UtilsTest, DeviceIdIsStableAcrossRunsAndReplacedWhenDamaged) {
    std::string dir = ::testing::TempDir() + "mintline_device_id";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(engine::Platform::SetDataDirectory(dir));
    std::string first = TavoUtils::GetDeviceId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(TavoUtils::GetDeviceId(), first);
    // The damaged text is 9 characters long, not the 32 of a real id. The new id must also be
    // saved, or the second call below would not return the same one.
    ASSERT_TRUE(engine::WriteFileAtomic(engine::Platform::DataPath("device_id"), "not an id"));
    std::string replaced = TavoUtils::GetDeviceId();
    EXPECT_NE(replaced, first);
    EXPECT_EQ(TavoUtils::GetDeviceId(), replaced);
}

TEST(UtilsTest, NotchHeightScalesTheTopInsetToTheReferenceHeight) {
    engine::Screen::SetSize(1080, 1920);
    engine::Screen::SetSimulatedSafeArea(0, 0, 0, 96);
    EXPECT_FLOAT_EQ(TavoUtils::GetNotchHeight(1920.0f), 96.0f);
    // 96 of 1920 pixels is 5 percent of the height, and 5 percent of 960 is 48.
    EXPECT_FLOAT_EQ(TavoUtils::GetNotchHeight(960.0f), 48.0f);
    engine::Screen::Reset();
}

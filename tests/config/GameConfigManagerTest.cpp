/*
 * Checks how GameConfigManager turns remote settings and a configuration document into game rules,
 * without any download. Cases either parse a plan string directly, run OnInitialize in a local or
 * offline setting so that it finishes inside the call, or push a hand-made document through
 * ConfigLoaded. The outcome is read from the static GameRules, from the manager and from captured
 * log lines. GameRules and the application version are shared by the whole process, so the fixture
 * resets them around each case, and table-driven cases that write rules clear them between rows.
 */
#include <functional>

#include <gtest/gtest.h>

#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "config/LogCapture.h"

using Game::Config::GameRules;
using Helpers::Config::EnvironmentType;
using Helpers::Config::GameConfigManager;
using Helpers::Config::JsonRemoteSettings;
using nlohmann::json;

namespace {

/// Exposes the apply step so version rules can be checked without a download.
class TestableConfigManager : public GameConfigManager {
public:
    using GameConfigManager::GameConfigManager;
    using GameConfigManagerBase::ConfigLoaded;
};

// Wraps literal JSON as the settings source that a manager takes in its constructor, standing in
// for values fetched from a remote service.
std::shared_ptr<JsonRemoteSettings> Remote(json values) {
    return std::make_shared<JsonRemoteSettings>(std::move(values));
}

// The application version is static and some cases change it, so both SetUp and TearDown put it
// back to "1.0"; version strings such as "1.1.0" further down depend on that.
class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameRules::Reset();
        Helpers::Config::GameConfigManagerBase::SetApplicationVersion("1.0");
    }
    void TearDown() override {
        GameRules::Reset();
        Helpers::Config::GameConfigManagerBase::SetApplicationVersion("1.0");
    }
};

// Flattens the plans into pairs of level and mechanic codes, in stored order, so that one
// EXPECT_EQ can compare the whole list.
std::vector<std::pair<int, std::vector<int>>> Plans() {
    std::vector<std::pair<int, std::vector<int>>> out;
    for (const auto& p : GameRules::LevelDatas) out.emplace_back(p.Level, p.Mechanics);
    return out;
}

}  // namespace

TEST_F(ConfigManagerTest, MechanicCodesAndLevelsParseFromThePlanString) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::vector<int>>> plans;
    };
    // Dots separate entries, a dash ends the level number and colons separate codes: "level_2-1:4"
    // is level 2 with mechanics 1 and 4. Spaces around a number are accepted. In the last row
    // level 1 loses code 10 and keeps {1, 2}, while levels 2 and 3 have no code left and vanish.
    const Case cases[] = {
        {"level_1-3.level_2-1:4", {{1, {3}}, {2, {1, 4}}}},
        {"level_7-9", {{7, {9}}}},
        {"level_4- 5 :6", {{4, {5, 6}}}},
        // The bonus round's code and codes with no mechanic are skipped; an entry left empty goes.
        {"level_1-1:10:2.level_2-10.level_3-0:11.level_4-2", {{1, {1, 2}}, {4, {2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsing appends to LevelDatas, so the plans of the previous row must go first.
        GameRules::LevelDatas.clear();
        GameConfigManager::SetConfigLevelDatas(c.text);
        EXPECT_EQ(Plans(), c.plans);
    }
}

TEST_F(ConfigManagerTest, APlanStringStopsAtItsFirstBadEntryKeepingTheOnesBefore) {
    // Each text has a good level 1 entry followed by a broken one: no codes, a level that isn't a
    // number, an empty code, a number too large, or nothing after the dot.
    for (const char* text : {"level_1-3.level_2", "level_1-3.level_x-1", "level_1-3.level_2-",
                             "level_1-3.level_2-1::2", "level_1-3.level_2-99999999999", "level_1-3."}) {
        SCOPED_TRACE(text);
        GameRules::LevelDatas.clear();
        EXPECT_THROW(GameConfigManager::SetConfigLevelDatas(text), std::invalid_argument);
        // Entries are stored as they are read, not after the whole string has passed, so level 1
        // survives the exception.
        EXPECT_EQ(Plans(), (std::vector<std::pair<int, std::vector<int>>>{{1, {3}}}));
    }
}

TEST_F(ConfigManagerTest, TheBuiltInPlansCoverLevelsOneToTwentyNine) {
    GameConfigManager::SetConfigLevelDatas(GameConfigManager::kBuiltInLevelStageDesign);
    ASSERT_EQ(GameRules::LevelDatas.size(), 29u);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(GameRules::LevelDatas[i].Level, i + 1);
    EXPECT_EQ(GameRules::FindLevelDatas(1)->Mechanics, (std::vector<int>{1, 2}));
    EXPECT_EQ(GameRules::FindLevelDatas(6)->Mechanics, (std::vector<int>{1, 2, 3}));
    // The codes are kept in the order written, not sorted: 9 comes before 8 here.
    EXPECT_EQ(GameRules::FindLevelDatas(28)->Mechanics, (std::vector<int>{7, 9, 8}));
    EXPECT_EQ(GameRules::FindLevelDatas(29)->Mechanics, (std::vector<int>{6, 8, 9}));
    // A level without a plan gives a null pointer, so callers must test the result before using
    // it.
    EXPECT_EQ(GameRules::FindLevelDatas(30), nullptr);
}

TEST_F(ConfigManagerTest, RemotePlansComeFromTheEnvironmentsKeyWithTheBuiltInOnesAsFallback) {
    struct Case {
        EnvironmentType env;
        json settings;
        size_t count;
        std::vector<int> level1;
    };
    // Local reads "debug_level_stage_design" and Production reads "level_stage_design". The third
    // row sets only the production key for a local run, so it is ignored and the 29 built-in plans
    // load. An empty string counts as no plan string at all.
    const Case cases[] = {
        {EnvironmentType::Local, json::object(), 29, {1, 2}},
        {EnvironmentType::Local, {{"debug_level_stage_design", "level_1-4.level_2-5"}}, 2, {4}},
        {EnvironmentType::Local, {{"level_stage_design", "level_1-4"}}, 29, {1, 2}},
        {EnvironmentType::Production, {{"level_stage_design", "level_1-6"}}, 1, {6}},
        // A failing second entry: the first stays, all 29 built-in plans follow it.
        {EnvironmentType::Local, {{"debug_level_stage_design", "level_1-3.level_2"}}, 30, {3}},
        {EnvironmentType::Local, {{"debug_level_stage_design", ""}}, 29, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        GameRules::LevelDatas.clear();
        GameConfigManager manager(Remote(c.settings));
        // With no network the Production row loads the built-in copy inside OnInitialize, so the
        // results can be checked at once without running frames.
        manager.SetReachability([] { return false; });
        manager.OnInitialize(c.env);
        ASSERT_TRUE(manager.IsInitialized);
        EXPECT_EQ(GameRules::LevelDatas.size(), c.count);
        // In the row with 30 plans level 1 is listed twice, 1 remote plus 29 built-in, and the
        // remote plan must come first.
        EXPECT_EQ(GameRules::LevelDatas.front().Mechanics, c.level1);
    }
}

TEST_F(ConfigManagerTest, RemoteValuesFollowTheirConditionRules) {
    using Get = std::function<std::string()>;
    // These helpers keep a reference to the rule and read it only when called, after the manager
    // has applied the settings; a plain value in the table would be the one from before. Each must
    // be given a field of exactly its parameter's type, since a converted value would be a
    // temporary that is gone by the time of the call.
    auto f = [](const float& v) { return Get([&v] { return std::to_string(static_cast<int>(v)); }); };
    auto s = [](const std::string& v) { return Get([&v] { return v; }); };
    auto i = [](const int& v) { return Get([&v] { return std::to_string(v); }); };
    struct Case {
        json settings;
        Get actual;
        std::string expected;
        std::string clamped = {};  // the log line's text when the value was out of range
    };
    // Letters are accepted in either case and stored as capitals, and one outside a setting's own
    // choices gives "A": "C" is valid for ad_pattern but not for tube_difficulty. For inter_timer,
    // gift_per_level and bonus_per_level, 0 means the default and logs nothing, whereas a negative
    // number is clamped and logged: inter_timer 0 gives 30, but -5 gives 5. A number written as a
    // string, such as "45", is read too.
    const Case cases[] = {
        {{{"ad_pattern", "c"}}, s(GameRules::AdPattern), "C"},
        {{{"ad_pattern", "F"}}, s(GameRules::AdPattern), "A"},
        {{{"ad_pattern", ""}}, s(GameRules::AdPattern), "A"},
        {json::object(), s(GameRules::AdPattern), "A"},
        {{{"tube_difficulty", "b"}}, s(GameRules::TubeDifficulty), "B"},
        {{{"tube_difficulty", "C"}}, s(GameRules::TubeDifficulty), "A"},
        {{{"map_close_button", "B"}}, s(GameRules::MapCloseButton), "B"},
        {{{"tube_plane_position", "b"}}, s(GameRules::TubePlanePosition), "B"},
        {{{"start_button", "ab"}}, s(GameRules::StartButton), "A"},
        {{{"inter_timer", 0}}, f(GameRules::InterstitialCounter), "30"},
        {{{"inter_timer", 45}}, f(GameRules::InterstitialCounter), "45"},
        {{{"inter_timer", "45"}}, f(GameRules::InterstitialCounter), "45"},
        {{{"lose_it_timer", -2}}, f(GameRules::LoseItTimer), "0", "\"lose_it_timer\" -2 is outside 0..10"},
        {{{"lose_it_timer", 4}}, f(GameRules::LoseItTimer), "4"},
        {{{"gift_per_level", 0}}, f(GameRules::GiftPerLevel), "5"},
        {{{"gift_per_level", 7}}, f(GameRules::GiftPerLevel), "7"},
        {{{"bonus_per_level", 0}}, i(GameRules::BonusPerLevel), "5"},
        {{{"bonus_per_level", 3}}, i(GameRules::BonusPerLevel), "3"},
        // Out of range: brought back into it, with a line saying what was found.
        {{{"lose_it_timer", 600}},
         f(GameRules::LoseItTimer),
         "10",
         "\"lose_it_timer\" 600 is outside 0..10; using 10"},
        {{{"inter_timer", -5}},
         f(GameRules::InterstitialCounter),
         "5",
         "\"inter_timer\" -5 is outside 5..3600"},
        {{{"inter_timer", 999999}}, f(GameRules::InterstitialCounter), "3600", "\"inter_timer\" 999999"},
        {{{"gift_per_level", -4}},
         f(GameRules::GiftPerLevel),
         "1",
         "\"gift_per_level\" -4 is outside 1..100"},
        {{{"bonus_per_level", 100000}}, i(GameRules::BonusPerLevel), "100", "\"bonus_per_level\" 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        // Without this, a value left by the previous row could pass for the result of this one.
        GameRules::Reset();
        LogCapture logs;
        GameConfigManager manager(Remote(c.settings));
        manager.OnInitialize(EnvironmentType::Local);
        EXPECT_EQ(c.actual(), c.expected);
        // Counting the common prefix also proves that values within range, and zeros that stand
        // for the default, log no line.
        EXPECT_EQ(logs.Matching("Remote value ").size(), c.clamped.empty() ? 0u : 1u);
        if (!c.clamped.empty()) {
            EXPECT_EQ(logs.Matching(c.clamped).size(), 1u);
        }
    }
}

TEST_F(ConfigManagerTest, ConfigurationNumbersOutOfRangeAreClampedAndSaid) {
    // Starting from the built-in document keeps the other values ordinary, so the log lines
    // counted below come from the edits made here.
    json doc =
        json::parse(Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config").value());
    doc["notification_data"] = json::array();
    for (int n = 0; n < 2000; ++n)
        doc["notification_data"].push_back(
            {{"title", "t" + std::to_string(n)}, {"text", "x"}, {"fire_time_type", 2}, {"fire_delay", 1}});
    // The three spoiled entries sit at the front, within the 32 that are kept, so their corrected
    // values can still be inspected after the list is cut.
    doc["notification_data"][0]["fire_delay"] = -7;
    doc["notification_data"][1]["fire_time_type"] = 9;
    doc["notification_data"][2]["fire_delay"] = 100000;
    doc["level_config"]["max_money_on_slice"] = 50;
    LogCapture logs;
    TestableConfigManager manager(Remote(json::object()));
    manager.ConfigLoaded(
        std::make_shared<Game::Config::ConfigData>(Game::Config::ConfigData::Parse(doc.dump())));
    const auto& notes = manager.GetConfig().NotificationDatas;
    ASSERT_EQ(notes.size(), static_cast<size_t>(Game::Config::kMaxNotifications));
    EXPECT_EQ(notes[0].FireDelay, 0);
    // An unknown unit code falls back to seconds.
    EXPECT_EQ(notes[1].FireTimeSettings, Helpers::MobileNotification::FireTimeSettings::Second);
    // The entry's unit is 2, hours, so the limit of 30 days is 30 * 24 = 720.
    EXPECT_EQ(notes[2].FireDelay, 720);  // 30 days in hours
    EXPECT_EQ(manager.GetConfig().LevelConfigData.MaxMoneyOnSlice, Game::Config::kMaxNotesOnSlice);
    // One line for each of the five faults: two delays, one unit code, the length of the list and
    // the notes on a slice.
    EXPECT_EQ(logs.Matching("Config value out of range: ").size(), 5u);
    EXPECT_EQ(logs.Matching("lists 2000 notifications; only the first 32 are scheduled").size(), 1u);
    EXPECT_EQ(logs.Matching("\"max_money_on_slice\" 50 is more than the 4 notes a slice holds").size(), 1u);
}

TEST_F(ConfigManagerTest, GameVersionJoinsTheConfigVersionAndTheApplicationVersion) {
    Helpers::Config::GameConfigManagerBase::SetApplicationVersion("1.4");
    TestableConfigManager manager;
    auto data = std::make_shared<Game::Config::ConfigData>();
    data->ConfigVersion = "build:12";
    manager.ConfigLoaded(data);
    EXPECT_EQ(manager.GameVersion, "12.1.4");

    // A version without a colon has no part to take, so GameVersion keeps the value from the
    // document applied before it.
    data = std::make_shared<Game::Config::ConfigData>();
    data->ConfigVersion = "no colon here";
    manager.ConfigLoaded(data);
    EXPECT_EQ(manager.GameVersion, "12.1.4");
}

TEST_F(ConfigManagerTest, AnUpdateIsOfferedOnlyForANewerVersion) {
    struct Case {
        const char* latest;
        int status;
        const char* app;
        bool available, necessary;
    };
    // Versions compare as decimal numbers, not part by part: 1.23 is below 1.3, so no update is
    // offered, while 2 is above 1.99. A comma works as the decimal point. Text that isn't one
    // number, such as "garbage" or "1.4.2", gives no update on either side. Status 1 makes an
    // offered update necessary; it has no effect when nothing newer exists.
    const Case cases[] = {
        {"1.5", 1, "1.4", true, true},       {"1.5", 1, "1.5", false, false},
        {"1.5", 0, "1.4", true, false},      {"1,5", 1, "1,4", true, true},
        {"1.23", 1, "1.3", false, false},    {"2", 1, "1.99", true, true},
        {"garbage", 1, "1.4", false, false}, {"", 1, "1.4", false, false},
        {"1.5", 1, "1.4.2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " vs " + c.app);
        Helpers::Config::GameConfigManagerBase::SetApplicationVersion(c.app);
        TestableConfigManager manager;
        auto data = std::make_shared<Game::Config::ConfigData>();
        data->LatestVersion.AndroidVersion = c.latest;
        data->LatestVersion.AndroidStatus = c.status;
        // A decoy: if the iOS entry were read by mistake, 99 would be newer than the version in
        // each row and offer an update everywhere.
        data->LatestVersion.IosVersion = "99";
        manager.ConfigLoaded(data);
        bool available = false, necessary = false;
        manager.IsUpdateAvailable(available, necessary);
        EXPECT_EQ(available, c.available);
        EXPECT_EQ(necessary, c.necessary);
        EXPECT_EQ(manager.GetActiveVersion(), c.latest);
    }
    // Outputs the check does not set stay as the caller left them.
    Helpers::Config::GameConfigManagerBase::SetApplicationVersion("3.0");
    TestableConfigManager manager;
    auto data = std::make_shared<Game::Config::ConfigData>();
    data->LatestVersion.AndroidVersion = "1.0";
    manager.ConfigLoaded(data);
    // Version 1.0 is older than 3.0, yet both flags stay true, because the method doesn't write
    // false. Callers must set them to false themselves before the call.
    bool available = true, necessary = true;
    manager.IsUpdateAvailable(available, necessary);
    EXPECT_TRUE(available);
    EXPECT_TRUE(necessary);
}

TEST_F(ConfigManagerTest, LocalAndOfflineStartsLoadTheBuiltInCopyWithOneLogLine) {
    struct Case {
        EnvironmentType env;
        bool network;
        const char* version;
    };
    // The Local row has a network on purpose, to show that the built-in copy is chosen without
    // asking for one.
    const Case cases[] = {{EnvironmentType::Local, true, "development:1"},
                          {EnvironmentType::Development, false, "development:1"},
                          {EnvironmentType::Production, false, "production:1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.env));
        LogCapture logs;
        GameConfigManager manager;
        bool asked = false;
        manager.SetReachability([&] {
            asked = true;
            return c.network;
        });
        int loaded = 0;
        // The listener must be added before OnInitialize, since the event fires inside that call.
        manager.OnConfigLoaded += [&] {
            ++loaded;
            EXPECT_FALSE(GameRules::LevelDatas.empty());  // rules are in place for every listener
        };
        manager.OnInitialize(c.env);
        EXPECT_TRUE(manager.IsInitialized);
        EXPECT_EQ(asked, c.env != EnvironmentType::Local);  // a local client never looks for a network
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(manager.GetConfig().ConfigVersion, c.version);
        // The "1" after the colon in "development:1" or "production:1" is joined to the
        // application version "1.0".
        EXPECT_EQ(manager.GameVersion, "1.1.0");
        auto lines = logs.Matching("[Helpers.Config.GameConfigManager]");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "[Helpers.Config.GameConfigManager] => Local Config Loaded!");
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
        GameRules::Reset();
    }
}

TEST_F(ConfigManagerTest, ABrokenBuiltInCopyStillInitialisesWithAnEmptyConfiguration) {
    // The resource root is shared by the whole process, so it is put back right after the load;
    // otherwise later cases would find no assets.
    Helpers::Config::GameConfigManagerBase::SetResourceRoot(MINTLINE_TEST_DATA "/no_such_assets");
    LogCapture logs;
    GameConfigManager manager;
    manager.OnInitialize(EnvironmentType::Local);
    Helpers::Config::GameConfigManagerBase::SetResourceRoot(MINTLINE_ASSET_DIR);
    // The manager must still report that it is initialised, or code that waits for this flag, as
    // Load does in the download tests, would never go on.
    EXPECT_TRUE(manager.IsInitialized);
    EXPECT_TRUE(manager.GetConfig().MechanicConfigData.empty());
    EXPECT_EQ(logs.Matching("is unusable").size(), 1u);
}

/*
 * Checks how configuration JSON becomes a ConfigData, and that both built-in documents carry
 * usable values. LoadBuiltIn sends a named resource through the same ConfigData::Parse that the
 * other cases call with literal text. Absent keys must leave defaults in place, while a value of
 * the wrong type or shape must throw. Colour strings are checked apart, because Parse leaves them
 * as text and ParseHtmlColor reads them later.
 */
#include <set>

#include <gtest/gtest.h>

#include "config/ConfigData.h"
#include "config/GameConfigManagerBase.h"
#include "content/money/MoneyKinds.h"
#include "model/Mechanics.h"

using Game::Config::ConfigData;

namespace {

// A missing resource is recorded as a failure and then parsed as "{}", so the caller's other
// checks still run instead of reading an empty optional.
ConfigData LoadBuiltIn(const std::string& name) {
    auto text = Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/" + name);
    EXPECT_TRUE(text.has_value()) << name;
    return ConfigData::Parse(text.value_or("{}"));
}

}  // namespace

// Both shipped documents must carry everything the game reads from them.
TEST(BuiltInConfig, EachDocumentIsCompleteAndMatchesTheMoneyKinds) {
    std::set<std::string> kindIds;
    for (const auto& kind : Game::Content::MoneyKinds()) kindIds.insert(kind->Id);

    for (const char* name : {"config", "config_development"}) {
        SCOPED_TRACE(name);
        ConfigData c = LoadBuiltIn(name);

        std::set<System::Mechanics> listed;
        for (const auto& m : c.MechanicConfigData) listed.insert(m->Type());
        // Each code from 1 to 10 must be listed at least once; order and repeats don't matter
        // because the set drops both.
        for (int v = 1; v <= 10; ++v) EXPECT_TRUE(listed.count(static_cast<System::Mechanics>(v))) << v;

        const auto& unlock = c.LevelConfigData.MoneyUnlockData;
        EXPECT_GE(unlock.size(), 6u);
        std::set<int> values;
        bool special = false;
        // The check runs one way: each unlock id needs a money kind, but a kind without an unlock
        // entry passes.
        for (const auto& [id, level] : unlock) {
            EXPECT_TRUE(kindIds.count(id)) << "no money kind for " << id;
            special = special || id.find("special") != std::string::npos;
        }
        // Repeated values collapse in the set, so two kinds worth the same count once towards the
        // six.
        for (const auto& kind : Game::Content::MoneyKinds()) values.insert(kind->Value);
        EXPECT_GE(values.size(), 6u);
        EXPECT_TRUE(special);

        EXPECT_GE(c.LevelConfigData.Colors.size(), 3u);
        for (const auto& color : c.LevelConfigData.Colors)
            EXPECT_TRUE(Game::Config::ParseHtmlColor(color)) << color;
        EXPECT_GE(c.MapConfig.Items.size(), 20u);
        EXPECT_FALSE(c.NotificationDatas.empty());
        // The part after the colon goes into the game version: "build:12" with application version
        // 1.4 gives "12.1.4".
        EXPECT_NE(c.ConfigVersion.find(':'), std::string::npos);
        EXPECT_FALSE(c.LatestVersion.AndroidVersion.empty());
        EXPECT_GT(c.LevelConfigData.MaxMoneyOnSlice, 0);
    }
}

TEST(ConfigDataJson, ReadsEveryKeyAndKeepsDefaultsForAbsentOnes) {
    ConfigData c = ConfigData::Parse(R"({
        "notification_data": [{"title": "T", "text": "B", "fire_time_type": 2, "fire_delay": 7}],
        "map_config": {"items": ["x", "y"]},
        "level_config": {"colors": ["#112233"], "max_money_on_slice": 4, "money_on_slice_increase_freq": 2,
                         "money_unlock": {"dollar_5": 3, "dollar_1": 1}},
        "mechanics": [{"type": "SortAtm", "unlock_level": 4}, {"type": "moneycatch"}, {"type": 7}],
        "version": "a:b", "latest_version": {"ios_version": "1,5", "ios_status": 1},
        "levels": [1, 2], "interstitial_counter": 12.5, "unknown_key": true})");
    ASSERT_EQ(c.NotificationDatas.size(), 1u);
    EXPECT_EQ(c.NotificationDatas[0].Title, "T");
    EXPECT_EQ(c.NotificationDatas[0].Body, "B");
    EXPECT_EQ(c.NotificationDatas[0].FireTimeSettings, Helpers::MobileNotification::FireTimeSettings::Hour);
    EXPECT_EQ(c.NotificationDatas[0].FireDelay, 7);
    EXPECT_EQ(c.MapConfig.Items, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(c.MapConfig.MaxItemsToShow, 1);  // section defaults for the absent keys
    EXPECT_FLOAT_EQ(c.MapConfig.FormulaBase, 5000.0f);
    EXPECT_FLOAT_EQ(c.MapConfig.FormulaLog, 2.2f);
    EXPECT_EQ(c.LevelConfigData.MaxMoneyOnSlice, 4);
    EXPECT_EQ(c.LevelConfigData.MoneyUnlockData.at("dollar_5"), 3);
    ASSERT_EQ(c.MechanicConfigData.size(), 3u);
    // A mechanic's type may be its name, the name in lower case, or its number: "SortAtm",
    // "moneycatch" and 7 are all read, the last as Sort.
    EXPECT_EQ(c.MechanicConfigData[0]->Type(), System::Mechanics::SortAtm);
    EXPECT_EQ(c.MechanicConfigData[0]->UnlockLevel, 4);
    EXPECT_EQ(c.MechanicConfigData[1]->Type(), System::Mechanics::MoneyCatch);
    EXPECT_EQ(c.MechanicConfigData[2]->Type(), System::Mechanics::Sort);
    EXPECT_EQ(c.ConfigVersion, "a:b");
    // The comma is kept as written here; it counts as a decimal point only when versions are
    // compared.
    EXPECT_EQ(c.LatestVersion.IosVersion, "1,5");
    EXPECT_EQ(c.LatestVersion.IosStatus, 1);
    EXPECT_TRUE(c.LatestVersion.AndroidVersion.empty());
    EXPECT_FLOAT_EQ(c.IntersitialCounter, 12.5f);

    ConfigData empty = ConfigData::Parse("{}");
    EXPECT_TRUE(empty.MechanicConfigData.empty());
    EXPECT_EQ(empty.MapConfig.MaxItemsToShow, 1);
}

TEST(ConfigDataJson, RejectsDocumentsItCannotUse) {
    // The list goes from text that isn't an object, through sections of the wrong type, to single
    // bad values. 1.5 must not be cut to 1, and 99999999999 doesn't fit a 32-bit int, so it must
    // be refused instead of wrapping round.
    for (const char* text : {"", "{", "[]", "null", "42", R"({"level_config": []})",
                             R"({"level_config": {"max_money_on_slice": "three"}})",
                             R"({"level_config": {"max_money_on_slice": 1.5}})",
                             R"({"level_config": {"max_money_on_slice": 99999999999}})",
                             R"({"mechanics": [{"type": "Juggle"}]})", R"({"map_config": {"items": [1]}})",
                             R"({"version": 3})"}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(ConfigData::Parse(text));
    }
}

TEST(HtmlColor, AcceptsSixOrEightHexDigitsOnly) {
    auto red = Game::Config::ParseHtmlColor("#ff0000");
    ASSERT_TRUE(red);
    EXPECT_EQ(*red, glm::vec4(1, 0, 0, 1));
    auto halfBlue = Game::Config::ParseHtmlColor("#0000FF80");
    ASSERT_TRUE(halfBlue);
    // Hex 80 is 128, so alpha is 128/255, about 0.502 and not exactly one half.
    EXPECT_NEAR(halfBlue->a, 128.0f / 255.0f, 1e-6);
    for (const char* bad : {"", "#", "#fff", "#ffff", "ff0000", "#ff00zz", "#ff00000", "red", "#ff0000 "})
        EXPECT_FALSE(Game::Config::ParseHtmlColor(bad)) << bad;
}

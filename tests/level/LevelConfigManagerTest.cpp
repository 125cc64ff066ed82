/*
 * Checks the level records that LevelConfigManager works out from a parsed configuration, the
 * level plans held in GameRules and the mechanic dictionary. The fixture loads the development
 * configuration for each test, and a test that needs other settings edits the copy or parses its
 * own text and runs Init again before asking for levels. Parts of a record are drawn at random, so
 * several tests build the same level many times and accept a set of outcomes instead of one value.
 */
#include <climits>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "config/ConfigData.h"
#include "config/GameConfigManager.h"
#include "config/GameConfigManagerBase.h"
#include "config/GameRules.h"
#include "content/money/MoneyKinds.h"
#include "engine/core/Random.h"
#include "level/BaleLimits.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"

using Game::Config::ConfigData;
using Game::Config::GameRules;
using Game::Config::LevelConfigManager;
using System::Mechanics;

namespace {

class LevelConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes the random draws repeat from run to run, so a failing draw can be
        // reproduced.
        engine::Random::InitState(20240601);
        GameRules::Reset();
        Helpers::Config::GameConfigManager::SetConfigLevelDatas(
            Helpers::Config::GameConfigManager::kBuiltInLevelStageDesign);
        auto text = Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config_development");
        // A fatal failure here leaves SetUp before the empty optional is dereferenced, and gtest
        // then skips the test body.
        ASSERT_TRUE(text);
        _config = ConfigData::Parse(*text);
        Init(_config);
    }
    // The rules are process-wide state, so they are reset on both sides of a test to keep its
    // plans from leaking into the next one.
    void TearDown() override { GameRules::Reset(); }

    void Init(const ConfigData& config) {
        _levels.SetMoneyDatas(Game::Content::MoneyKinds());
        _levels.Initialize(config, Game::Managers::LevelManager::MechanicDictionary());
    }
    // GetLevelDataFor takes the number of completed levels, while the tests speak of the level
    // being played. Level(7) therefore asks with 6 and gets the record whose Level is 7.
    std::shared_ptr<System::LevelData> Level(int level) { return _levels.GetLevelDataFor(level - 1); }

    ConfigData _config;
    LevelConfigManager _levels;
};

// Collecting the names in a set lets a comparison ignore the order in which the machines were
// enabled.
std::set<std::string> EnabledNames(const System::LevelData& d) {
    std::set<std::string> names;
    for (const auto& m : d.AllEnableMintMachines) names.insert(m->TypeName());
    return names;
}

}  // namespace

TEST_F(LevelConfigTest, UnlockLevelsAreRecomputedFromTheBuiltInPlansAndSorted) {
    const std::map<Mechanics, int> expected = {
        {Mechanics::Color, 1},     {Mechanics::Print, 1},     {Mechanics::Cut, 3},   {Mechanics::Fligran, 7},
        {Mechanics::Separate, 11}, {Mechanics::Counter, 15},  {Mechanics::Sort, 19}, {Mechanics::Atm, 23},
        {Mechanics::SortAtm, 27},  {Mechanics::MoneyCatch, 0}};
    const auto& all = _levels.allMechanics();
    // An equal size shows up a kind missing from the manager's table, and at() below throws for a
    // kind that has no expected entry.
    ASSERT_EQ(all.size(), expected.size());
    for (const auto& m : all)
        EXPECT_EQ(m->UnlockLevel, expected.at(m->Type())) << System::MechanicsName(m->Type());
    // Ties are allowed: Color and Print both unlock at 1, and no order between them is promised.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1]->UnlockLevel, all[i]->UnlockLevel);
    EXPECT_EQ(all.front()->Type(), Mechanics::MoneyCatch);  // no plan names it, so it sorts first

    Init(_config);  // a second scene load gives the same table
    for (const auto& m : _levels.allMechanics()) EXPECT_EQ(m->UnlockLevel, expected.at(m->Type()));
}

TEST_F(LevelConfigTest, LevelRecordsFollowTheLevelNumber) {
    struct Case {
        int level;
        int slices, notes;
        std::set<size_t> colorCounts;
        Mechanics next;
        float initial, final;
        std::set<std::string> enabled;
    };
    const std::set<std::string> first = {"ColorMachine", "PrintMachine"};
    const std::set<std::string> all = {"ColorMachine",   "PrintMachine",    "CutMachine",
                                       "FligranMachine", "SeparateMachine", "CounterMachine",
                                       "SortMachine",    "AtmMachine",      "SortAtmMachine"};
    // Progress runs from one unlock to the next in equal steps. Cut comes at 3 and Fligran at 7,
    // so each level between is worth a quarter: level 6 starts at (6 - 3) / 4 = 0.75 and ends at
    // 1. From 27 on nothing is left to unlock, so both ends are 0.
    const Case cases[] = {
        {1, 5, 1, {1}, Mechanics::Cut, 0.0f, 0.5f, first},
        {2, 10, 1, {2}, Mechanics::Cut, 0.5f, 1.0f, first},
        {3, 15, 1, {3}, Mechanics::Fligran, 0.0f, 0.25f, {"ColorMachine", "PrintMachine", "CutMachine"}},
        {4, 20, 1, {3}, Mechanics::Fligran, 0.25f, 0.5f, {"ColorMachine", "PrintMachine", "CutMachine"}},
        {6, 20, 2, {2, 3}, Mechanics::Fligran, 0.75f, 1.0f, {"ColorMachine", "PrintMachine", "CutMachine"}},
        {7,
         20,
         2,
         {2, 3},
         Mechanics::Separate,
         0.0f,
         0.25f,
         {"ColorMachine", "PrintMachine", "CutMachine", "FligranMachine"}},
        {27, 20, 3, {2, 3}, Mechanics::None, 0.0f, 0.0f, all},
        {30, 20, 3, {2, 3}, Mechanics::None, 0.0f, 0.0f, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The colour draw differs between builds, so one build could satisfy the row by luck.
        for (int build = 0; build < 20; ++build) {
            auto d = Level(c.level);
            EXPECT_EQ(d->Level, c.level);
            EXPECT_EQ(d->SliceCount, c.slices);
            EXPECT_EQ(d->MoneyCountOnSlice, c.notes);
            EXPECT_TRUE(c.colorCounts.count(d->TubeColors.size())) << d->TubeColors.size();
            // Comparing the colours as HTML text shows that no colour was drawn twice for the same
            // level.
            std::set<std::string> distinct;
            for (const auto& color : d->TubeColors) distinct.insert(System::ColorToHtml(color));
            EXPECT_EQ(distinct.size(), d->TubeColors.size());
            EXPECT_EQ(d->NextMechanicToUnlock, c.next);
            // Exact comparison works here because halves and quarters have exact float values.
            EXPECT_EQ(d->InitialProgress, c.initial);
            EXPECT_EQ(d->FinalProgress, c.final);
            EXPECT_EQ(EnabledNames(*d), c.enabled);
            for (const auto& m : d->AllEnableMintMachines) EXPECT_TRUE(m->IsEnable) << m->TypeName();
            // The loop above sees only machines in the enabled list. This reads the record's own
            // Fligran machine, so it also covers the levels below 7, where the flag must be off.
            EXPECT_EQ(d->FligranMachine->IsEnable, c.level >= 7);
        }
    }
}

TEST_F(LevelConfigTest, ColourCountsFromLevelFiveVaryBetweenTwoAndThree) {
    std::set<size_t> seen;
    for (int i = 0; i < 100; ++i) seen.insert(Level(5)->TubeColors.size());
    // Set equality fails both when one count never turns up and when any other count does.
    EXPECT_EQ(seen, (std::set<size_t>{2, 3}));
}

TEST_F(LevelConfigTest, NotesPerSliceGrowWithTheConfiguredFrequency) {
    _config.LevelConfigData.MaxMoneyOnSlice = 3;
    _config.LevelConfigData.MoneyOnSliceIncreaseFreq = 5;
    Init(_config);
    // The expected values follow 1 + level / 5 in whole numbers, capped at 3: level 4 gives 1,
    // level 5 gives 2, and level 50 would give 11 but stays at 3.
    const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {14, 3}, {50, 3}};
    for (auto [level, notes] : cases) EXPECT_EQ(Level(level)->MoneyCountOnSlice, notes) << level;

    _config.LevelConfigData.MoneyOnSliceIncreaseFreq = 0;  // no growth at all
    Init(_config);
    EXPECT_EQ(Level(40)->MoneyCountOnSlice, 1);
}

TEST_F(LevelConfigTest, ALevelPrintsTheNewestUnlockedKindUntilFiveLevelsPastTheLast) {
    const std::pair<int, const char*> builtIn[] = {{1, "dollar_1"},
                                                   {3, "dollar_1"},
                                                   {4, "dollar_5"},
                                                   {8, "dollar_10"},
                                                   {24, "dollar_100"},
                                                   {25, "dollar_special_gold"},
                                                   {29, "dollar_special_gold"}};
    for (auto [level, id] : builtIn) EXPECT_EQ(Level(level)->MoneyData->Id, id) << level;

    _config.LevelConfigData.MoneyUnlockData = {{"dollar_1", 1}, {"dollar_20", 10}};
    Init(_config);
    // The last entry unlocks at 10, so levels 10 to 14 are fixed and level 15, five past it, is
    // the first random one. In the built-in table the gold kind comes at 25, which makes 29 the
    // last fixed level.
    for (int level = 10; level <= 14; ++level) EXPECT_EQ(Level(level)->MoneyData->Id, "dollar_20") << level;
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(Level(15)->MoneyData->Id);
    // The table set above names two kinds only, so five different ids can't come from it alone.
    EXPECT_GE(drawn.size(), 5u);  // the random phase draws from every kind
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const auto& id : drawn) EXPECT_EQ(id.rfind("dollar_", 0), 0u) << id;
}

TEST_F(LevelConfigTest, UnlockedMoneyKindsAreEveryKindTheTableNamesWhateverTheLevel) {
    auto kinds = _levels.GetAllUnlockedMoneyData(1);
    std::vector<std::string> ids;
    for (const auto& k : kinds) ids.push_back(k->Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"dollar_1", "dollar_5", "dollar_10", "dollar_20", "dollar_50",
                                             "dollar_100", "dollar_special_gold"}));
    EXPECT_EQ(_levels.GetAllUnlockedMoneyData(30).size(), 7u);
    // Equal addresses show that the same list is handed out by reference on each call and not
    // rebuilt.
    EXPECT_EQ(&_levels.GetAllMoneyData(), &_levels.GetAllMoneyData());
    EXPECT_EQ(_levels.GetAllMoneyData().size(), Game::Content::MoneyKinds().size());

    // Ids match as substrings, so a short id finds the first kind containing it.
    _config.LevelConfigData.MoneyUnlockData = {{"gold", 1}, {"dollar_5", 2}, {"euro", 3}};
    Init(_config);
    ids.clear();
    for (const auto& k : _levels.GetAllUnlockedMoneyData(1)) ids.push_back(k->Id);
    // The result keeps the order of the unlock table, not that of the money catalogue, where
    // "dollar_5" stands before the gold kind.
    EXPECT_EQ(ids, (std::vector<std::string>{"dollar_special_gold", "dollar_5"}));  // no kind for "euro"
}

// Whatever the configuration says, every level must still build a bale the pools can hold.
TEST_F(LevelConfigTest, AbsurdConfigurationsStillYieldPlayableLevels) {
    // The rows cover note limits far above the cap or below one, a negative growth frequency,
    // money tables that are empty or name unknown kinds, unreadable colours, odd mechanic lists
    // and an empty object.
    const char* cases[] = {
        R"({"level_config": {"max_money_on_slice": 1000000, "money_on_slice_increase_freq": 1}})",
        R"({"level_config": {"max_money_on_slice": 3, "money_on_slice_increase_freq": -3}})",
        R"({"level_config": {"max_money_on_slice": -5, "money_on_slice_increase_freq": 2}})",
        R"({"level_config": {"max_money_on_slice": 0, "money_unlock": {}}})",
        R"({"level_config": {"max_money_on_slice": 2, "money_unlock": {"euro_7": 1, "yen": 4}}})",
        R"({"level_config": {"colors": ["nope", "#12"], "money_unlock": {"dollar_5": -4}}})",
        R"({"mechanics": [{"type": "Cut"}, {"type": "Fligran"}, {"type": "Sort"}]})",
        R"({"mechanics": [{"type": 77}, {"type": "None"}, {"type": 0}]})",
        "{}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Init(ConfigData::Parse(text));
        // The level number is one more than the completed count, so INT_MAX - 1 is the last value
        // for which that sum fits an int. Negative counts must still give level 1 or higher.
        for (int completed : {-10, 0, 1, 4, 10, 26, 40, 1000, INT_MAX - 1, INT_MAX}) {
            SCOPED_TRACE(completed);
            auto d = _levels.GetLevelDataFor(completed);
            EXPECT_GE(d->Level, 1);
            EXPECT_GE(d->SliceCount, 1);
            EXPECT_LE(d->SliceCount, System::kMaxSlicesPerBale);
            EXPECT_GE(d->MoneyCountOnSlice, 1);
            EXPECT_LE(d->MoneyCountOnSlice, System::kMaxNotesPerSlice);
            ASSERT_NE(d->MoneyData, nullptr);
            EXPECT_FALSE(d->TubeColors.empty());
            EXPECT_GE(d->InitialProgress, 0.0f);
            EXPECT_LE(d->FinalProgress, 1.0f);
            EXPECT_LE(d->InitialProgress, d->FinalProgress);
        }
        // Even a table that is empty or names no known kind has to leave something to print.
        EXPECT_FALSE(_levels.GetAllUnlockedMoneyData(30).empty());
    }
}

TEST_F(LevelConfigTest, AnUnknownMoneyIdFallsBackToTheFirstKind) {
    _config.LevelConfigData.MoneyUnlockData = {{"dollar_5", 1}, {"monopoly_500", 3}, {"dollar_50", 20}};
    Init(_config);
    EXPECT_EQ(Level(2)->MoneyData->Id, "dollar_5");
    // The fallback is the first kind of the catalogue, "dollar_1", and not the first row of this
    // table, which is "dollar_5".
    EXPECT_EQ(Level(3)->MoneyData->Id, "dollar_1");
    EXPECT_EQ(Level(20)->MoneyData->Id, "dollar_50");
}

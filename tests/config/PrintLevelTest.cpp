/*
 * Runs Game::Config::PrintLevel with string streams in place of the console and checks its return
 * code, its JSON and its error text. A run that succeeds returns 0 and writes one JSON object; a
 * refused one returns 2 and writes only to the error stream. The runs that succeed call
 * GameRules::Reset at the end, so that the rules they set up do not carry over into the next test.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/PrintLevel.h"
#include "config/GameRules.h"
#include "sdk/DesktopAnalytics.h"

TEST(PrintLevel, WritesTheLevelRecordAsOneJsonObject) {
    std::ostringstream out, err;
    ASSERT_EQ(Game::Config::PrintLevel(4, "local", "", "", out, err), 0) << err.str();
    // ordered_json keeps the keys in the order they were written, while plain json would sort them
    // and hide a change in the record's order.
    auto j = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected = {"Level",
                                               "MoneyData",
                                               "SliceCount",
                                               "MoneyCountOnSlice",
                                               "TubeColors",
                                               "ColorMachine",
                                               "PrintMachine",
                                               "CutMachine",
                                               "FligranMachine",
                                               "SeparateMachine",
                                               "CounterMachine",
                                               "SortMachine",
                                               "AtmMachine",
                                               "SortAtmMachine",
                                               "InitialProgress",
                                               "FinalProgress",
                                               "NextMechanicToUnlock",
                                               "AllEnableMintMachines"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(j["Level"], 4);
    EXPECT_EQ(j["SliceCount"], 20);
    EXPECT_EQ(j["TubeColors"].size(), 3u);
    EXPECT_EQ(j["NextMechanicToUnlock"], "Fligran");
    EXPECT_EQ(j["InitialProgress"], 0.25);
    EXPECT_EQ(j["CutMachine"]["IsEnable"], true);
    EXPECT_EQ(j["FligranMachine"]["IsEnable"], false);
    EXPECT_EQ(j["MoneyData"]["Id"], "dollar_5");
    Game::Config::GameRules::Reset();
}

TEST(PrintLevel, ReadsRemoteSettingsFromAFile) {
    std::string path = ::testing::TempDir() + "print_level_remote.json";
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before PrintLevel opens it.
    std::ofstream(path) << R"({"debug_level_stage_design": "level_1-1:2:3"})";
    std::ostringstream out, err;
    // The name is in capitals here and in lower case above, so both spellings have to be accepted.
    ASSERT_EQ(Game::Config::PrintLevel(1, "LOCAL", "", path, out, err), 0) << err.str();
    auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["CutMachine"]["IsEnable"], true);  // the remote plan unlocks the cutter at level 1
    sdk::DesktopAnalytics::SetRemoteSettingsFile("");
    Game::Config::GameRules::Reset();
}

TEST(PrintLevel, RefusesBadArguments) {
    struct Case {
        int level;
        const char* env;
        const char* remote;
    };
    // Each case spoils one argument: level 0, an environment name that is not known, and a
    // settings file that does not exist.
    for (const Case& c :
         {Case{0, "local", ""}, Case{3, "moon", ""}, Case{3, "local", "/nonexistent/remote.json"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(Game::Config::PrintLevel(c.level, c.env, "", c.remote, out, err), 2);
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
    }
}

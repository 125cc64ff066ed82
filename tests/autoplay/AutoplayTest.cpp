#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/AutoplayBot.h"
#include "engine/core/StateHash.h"
#include "machines/GameSceneFixture.h"

namespace {

using nlohmann::json;

/// The game scene played by the bot in-process, with the levels' plans as the game ships them.
class Autoplay : public machinestest::GameSceneTest {
protected:
    json Play(const Game::App::AutoplayOptions& options, int maxFrames = 60 * 120) {
        Game::App::AutoplayBot::Start(options);
        for (int i = 0; i < maxFrames && !Game::App::AutoplayBot::finished(); ++i) Step(1);
        EXPECT_TRUE(Game::App::AutoplayBot::finished());
        json summary = json::parse(Game::App::AutoplayBot::Summary());
        Game::App::AutoplayBot::Stop();
        return summary;
    }
};

TEST_F(Autoplay, PlaysTheFirstDayToItsEndThroughTheTouchPath) {
    const json s = Play({});
    EXPECT_EQ(s["result"], "completed");
    EXPECT_EQ(Game::App::AutoplayBot::exitCode(), 0);
    EXPECT_EQ(s["states"], json::array({"OnMenuState", "OnColorMachineState", "OnPrintMachineState",
                                        "OnNewMachineProgressState"}));
    EXPECT_EQ(s["bad_money_percentage"], 0);  // a skilled player stops every tube on its mark
    EXPECT_EQ(s["slices_printed"], 5);        // day 1 prints five slices
    EXPECT_EQ(s["final_state"], "OnNewMachineProgressState");
    ASSERT_EQ(s["levels"].size(), 1u);
    EXPECT_EQ(s["levels"][0]["tubes"], json::array({"FullSuccess"}));
    EXPECT_TRUE(UserData().Progress->IsColorTutorialDone);
    EXPECT_TRUE(UserData().Progress->IsPrintTutorialDone);
}

TEST_F(Autoplay, OneSeedPlaysTheSameDaysToTheSameBits) {
    // Two whole runs in one process: every transform of every loaded scene, and the summary,
    // come out bit for bit the same.
    auto run = [this] {
        Game::App::AutoplayOptions options;
        options.Levels = 2;
        options.Seed = 5;
        const json s = Play(options);
        EXPECT_EQ(s["result"], "completed");
        return std::make_pair(engine::HashSceneTransforms(runtime->scenes()), s.dump());
    };
    const auto first = run();
    TearDown();
    SetUp();
    const auto second = run();
    EXPECT_EQ(first.second, second.second);
    EXPECT_EQ(first.first, second.first);
}

TEST_F(Autoplay, CollectsEachDayAtTheSuccessPopupAndStartsTheNext) {
    Game::App::AutoplayOptions options;
    options.Levels = 2;
    const json s = Play(options);
    EXPECT_EQ(s["result"], "completed");
    ASSERT_EQ(s["levels"].size(), 2u);
    EXPECT_EQ(s["levels"][0]["level"], 1);
    EXPECT_EQ(s["levels"][1]["level"], 2);
    EXPECT_EQ(s["levels"][1]["slices_printed"], 10);
    // The plain payouts of completed levels 0 and 1, each counted once.
    EXPECT_EQ(s["levels"][0]["payout"], 7500);
    EXPECT_EQ(s["levels"][1]["payout"], 12000);
    EXPECT_EQ(s["levels"][1]["money"], 19500);
    EXPECT_EQ(UserData().Progress->CompletedLevel, 2);
    EXPECT_EQ(UserData().Progress->CurrentMoney, 19500);
}

TEST_F(Autoplay, AnUnskilledBotMissesAndTheRunEndsOnTheFailure) {
    // With no skill the aim strays far past the bands; a few seeded runs of day 1 are enough to miss.
    bool sawFailure = false;
    for (uint32_t seed = 1; seed <= 4 && !sawFailure; ++seed) {
        Game::App::AutoplayOptions options;
        options.Skill = 0.0f;
        options.Seed = seed;
        const json s = Play(options);
        if (s["result"] == "failed") {
            sawFailure = true;
            EXPECT_EQ(s["final_state"], "OnUiState");
            EXPECT_EQ(s["levels"][0]["tubes"].back(), "Fail");
            EXPECT_EQ(Game::App::AutoplayBot::exitCode(), 0);
        } else {
            // The scene is reused: replay the same first day.
            runtime->scenes().LoadScene(SceneUtils::SceneName(SceneUtils::TavoScene::Game));
            Step(2);
        }
    }
    EXPECT_TRUE(sawFailure);
}

/// One headless run of the binary: exit code, stdout's payout lines and its JSON summary.
struct BinaryRun {
    int Code = -1;
    std::vector<std::string> PayoutLines;
    json Summary;
    std::string Err;
};

BinaryRun RunBinary(const std::string& args, const std::string& dir) {
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    const std::string cmd = std::string("\"") + MINTLINE_BINARY + "\" --headless " + args + " > \"" + out +
                            "\" 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    BinaryRun run;
    run.Code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream outFile(out), errFile(err);
    std::stringstream errText;
    errText << errFile.rdbuf();
    run.Err = errText.str();
    std::string line;
    while (std::getline(outFile, line)) {
        if (line.rfind("Level ", 0) == 0) run.PayoutLines.push_back(line);
        if (!line.empty() && line.front() == '{') run.Summary = json::parse(line, nullptr, false);
    }
    return run;
}

TEST(AutoplayBinary, SixDaysPayOutInOrderAndASecondRunContinuesFromTheSave) {
    std::string tmpl = ::testing::TempDir() + "mintline_autoplay6_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string data = "--seed 3 --data-dir \"" + tmpl + "\"";

    const BinaryRun first = RunBinary("--autoplay 6 " + data, tmpl);
    ASSERT_EQ(first.Code, 0) << first.Err;
    // Through the start-up scenes and the map, where the fountain is bought for 5,000 after day 3;
    // the free gift after day 4 opens the map again (the bench), and the bonus after day 5 pays
    // its catch before the third visit. What the bonus catches follows the physics of its
    // bundles, so the money after it is checked against the summary's own figures.
    ASSERT_EQ(first.PayoutLines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(first.PayoutLines.begin(), first.PayoutLines.begin() + 5),
              (std::vector<std::string>{
                  "Level 1: payout 7,500, money 7,500", "Level 2: payout 12,000, money 19,500",
                  "Level 3: payout 16,200, money 35,700", "Level 4: payout 20,000, money 50,700",
                  "Level 5: payout 23,600, money 51,300"}));
    EXPECT_EQ(first.PayoutLines[5].rfind("Level 6: payout 27,000, money ", 0), 0u) << first.PayoutLines[5];
    ASSERT_TRUE(first.Summary.is_object());
    EXPECT_EQ(first.Summary["result"], "completed");
    EXPECT_EQ(first.Summary["levels_ended"], 6);
    const json& levels = first.Summary["levels"];
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels[3]["gift_given"], 1);
    EXPECT_EQ(levels[3]["gift_rewarded"], false);
    const int64_t bonusPaid = levels[4]["bonus_paid"].get<int64_t>();
    EXPECT_GT(bonusPaid, 0);
    EXPECT_EQ(bonusPaid % levels[4]["bonus_factor"].get<int64_t>(), 0);
    ASSERT_EQ(first.Summary["map_visits"].size(), 3u);
    EXPECT_EQ(first.Summary["map_visits"][0]["bought"], json::array({"fountain"}));
    EXPECT_EQ(first.Summary["map_visits"][0]["money_spent"], 5000);
    EXPECT_EQ(first.Summary["map_visits"][1]["bought"], json::array({"bench"}));
    const json& third = first.Summary["map_visits"][2];
    EXPECT_EQ(third["money_before"], 51300 + bonusPaid);
    const int64_t afterDay6 = levels[5]["money"].get<int64_t>();
    EXPECT_EQ(afterDay6, third["money_after"].get<int64_t>() + 27000);

    // Days 7 and 8 have neither bonus nor gift: each adds its payout to the saved money.
    const BinaryRun second = RunBinary("--autoplay 1 " + data, tmpl);
    ASSERT_EQ(second.Code, 0) << second.Err;
    ASSERT_EQ(second.PayoutLines.size(), 1u);
    EXPECT_EQ(second.PayoutLines[0].rfind("Level 7: payout 30,100, money ", 0), 0u) << second.PayoutLines[0];
    EXPECT_EQ(second.Summary["levels"][0]["money"], afterDay6 + 30100);

    const BinaryRun video = RunBinary("--autoplay 1 --autoplay-video " + data, tmpl);
    ASSERT_EQ(video.Code, 0) << video.Err;
    ASSERT_EQ(video.PayoutLines.size(), 1u);
    EXPECT_EQ(video.PayoutLines[0].rfind("Level 8: payout 99,300, money ", 0), 0u) << video.PayoutLines[0];
    EXPECT_EQ(video.Summary["levels"][0]["money"], afterDay6 + 30100 + 99300);
    EXPECT_EQ(video.Summary["rewarded_watched"], 1);

    const BinaryRun skipped = RunBinary("--autoplay 1 --autoplay-video --autoplay-skip-ads " + data, tmpl);
    ASSERT_EQ(skipped.Code, 0) << skipped.Err;
    // The skipped video pays nothing; the plain collect that follows does. Day 9's gift asks for
    // a video too: skipped, the bot declines the gift.
    EXPECT_EQ(skipped.Summary["rewarded_skipped"], 2);
    ASSERT_EQ(skipped.PayoutLines.size(), 1u);
    EXPECT_EQ(skipped.PayoutLines[0].rfind("Level 9: payout ", 0), 0u) << skipped.PayoutLines[0];
    ASSERT_EQ(skipped.Summary["levels"].size(), 1u);
    EXPECT_EQ(skipped.Summary["levels"][0]["gift_rewarded"], true);
    EXPECT_EQ(skipped.Summary["levels"][0]["gift_given"], -1);
    EXPECT_EQ(skipped.Summary["levels"][0]["gift_lose_it"], true);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

TEST(AutoplayBinary, HeadlessRunPlaysDayOneAndPrintsItsSummary) {
    std::string tmpl = ::testing::TempDir() + "mintline_autoplay_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string out = tmpl + "/stdout.txt", err = tmpl + "/stderr.txt";
    const std::string cmd = std::string("\"") + MINTLINE_BINARY +
                            "\" --headless --autoplay 1 --seed 7 --data-dir \"" + tmpl + "\" > \"" + out +
                            "\" 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    ASSERT_NE(status, -1);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errFile(err), outFile(out);
    std::stringstream errText, outText;
    errText << errFile.rdbuf();
    outText << outFile.rdbuf();
    std::error_code ec;
    EXPECT_EQ(code, 0) << errText.str();
    // The summary is the one line of stdout that is a JSON object.
    json summary;
    std::string line;
    while (std::getline(outText, line))
        if (!line.empty() && line.front() == '{') summary = json::parse(line, nullptr, false);
    std::filesystem::remove_all(tmpl, ec);
    ASSERT_TRUE(summary.is_object()) << outText.str();
    EXPECT_EQ(summary["result"], "completed");
    EXPECT_EQ(summary["final_state"], "OnNewMachineProgressState");
    EXPECT_EQ(summary["states"].front(), "OnMenuState");
    EXPECT_EQ(summary["slices_printed"], 5);
    EXPECT_EQ(summary["bad_money_percentage"], 0);
}

}  // namespace

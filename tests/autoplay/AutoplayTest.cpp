#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/autoplay/AutoplayBot.h"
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
    EXPECT_TRUE(app->userDataManager().Progress->IsColorTutorialDone);
    EXPECT_TRUE(app->userDataManager().Progress->IsPrintTutorialDone);
}

TEST_F(Autoplay, TapsThroughTheEndOfADayIntoTheNext) {
    Game::App::AutoplayOptions options;
    options.Levels = 2;
    const json s = Play(options);
    EXPECT_EQ(s["result"], "completed");
    ASSERT_EQ(s["levels"].size(), 2u);
    EXPECT_EQ(s["levels"][0]["level"], 1);
    EXPECT_EQ(s["levels"][1]["level"], 2);
    EXPECT_EQ(s["levels"][1]["slices_printed"], 10);
    EXPECT_EQ(app->userDataManager().Progress->CompletedLevel, 1);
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
            runtime->scenes().LoadScene(Game::Content::GameApp::kGameSceneName);
            Step(2);
        }
    }
    EXPECT_TRUE(sawFailure);
}

TEST(AutoplayBinary, HeadlessRunPlaysDayOneAndPrintsItsSummary) {
    std::string tmpl = ::testing::TempDir() + "mintline_autoplay_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string out = tmpl + "/stdout.txt", err = tmpl + "/stderr.txt";
    const std::string cmd = std::string("\"") + MINTLINE_BINARY + "\" --headless --autoplay 1 --seed 7 --data-dir \"" +
                            tmpl + "\" > \"" + out + "\" 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    ASSERT_NE(status, -1);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errFile(err), outFile(out);
    std::stringstream errText, outText;
    errText << errFile.rdbuf();
    outText << outFile.rdbuf();
    std::error_code ec;
    if (code == 2 && errText.str().find("autoplay") != std::string::npos) {
        std::filesystem::remove_all(tmpl, ec);
        GTEST_SKIP() << "this build's launcher does not take --autoplay yet";
    }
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

// Eight days from a fresh save through the real binary: the bot spends on the map in unlock
// order, the save holds what it bought, and the money fell by exactly the prices paid.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/ClientEnvironment.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "map/data/MapDataManager.h"
#include "userdata/UserDataManager.h"

namespace {

using nlohmann::json;

TEST(MapAutoplay, EightDaysBuyInOrderAndTheSaveAgrees) {
    std::string dir = ::testing::TempDir() + "mintline_map_autoplay_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string out = dir + "/out.txt";
    const std::string cmd = std::string("\"") + MINTLINE_BINARY +
                            "\" --headless --autoplay 8 --seed 3 --data-dir \"" + dir + "\" > \"" + out +
                            "\" 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    json summary;
    std::ifstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') summary = json::parse(line, nullptr, false);
    ASSERT_TRUE(summary.is_object());
    ASSERT_GE(summary["map_visits"].size(), 1u);

    // Prices of the priced items in unlock order, as the default formula sets them.
    const std::vector<std::string> priced = {"fountain", "bench", "street_lamp", "kiosk"};
    std::vector<std::string> bought;
    int64_t spent = 0;
    for (const json& visit : summary["map_visits"]) {
        EXPECT_EQ(visit["money_spent"], visit["prices_paid"]);
        spent += visit["money_spent"].get<int64_t>();
        for (const json& id : visit["bought"]) bought.push_back(id);
    }
    ASSERT_LE(bought.size(), priced.size());
    int64_t prices = 0;
    for (size_t i = 0; i < bought.size(); ++i) {
        EXPECT_EQ(bought[i], priced[i]);
        prices += Game::Map::MapDataManager::PriceFor(static_cast<int>(i) + 1, 5000.0f, 2.2f);
    }
    EXPECT_EQ(spent, prices);
    int64_t payouts = 0;
    // The day's payouts and what the bonus paid.
    for (const json& level : summary["levels"])
        payouts += level["payout"].get<int64_t>() + level.value("bonus_paid", int64_t{0});

    engine::Runtime runtime;
    auto* env = engine::GameObject::Create("Env")->AddComponent<Helpers::Config::ClientEnvironment>();
    Game::User::UserDataManager saved(*env, dir);
    saved.OnInitialize();
    EXPECT_EQ(saved.Progress->CurrentMoney, payouts - spent);
    EXPECT_EQ(saved.Progress->OwnedMapItems, bought);

    std::ifstream events(dir + "/analytics_events.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_NE(text.str().find("\"map_close:A\""), std::string::npos);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

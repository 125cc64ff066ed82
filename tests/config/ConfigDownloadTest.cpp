/*
 * Drives GameConfigManager through real HTTP requests to a local server and checks which
 * configuration ends up applied: the server's document, or the built-in copy when the request
 * fails, times out or brings back something unusable. The fixture starts the server, and Load
 * steps the runtime and polls HTTP by hand until the manager reports that it is initialised.
 * Results are read from the manager, from the static GameRules and from captured log lines.
 * Because GameRules outlives each case, it is reset before and after.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include "engine/core/Time.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "config/LogCapture.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Http.h"
#include "support/ConfigServer.h"

using Game::Config::GameRules;
using Helpers::Config::EnvironmentType;
using Helpers::Config::GameConfigManager;

namespace {

using testsupport::ConfigServer;

/// A port nothing listens on: bound, read and released again.
int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the system to pick a free port;
    // getsockname then tells which one it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

class ConfigDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameRules::Reset();
        if (!_server.Start()) GTEST_SKIP() << "python3 is needed for the configuration server";
    }
    void TearDown() override {
        // Drops a request that is still open, for example after Load gave up, so that it doesn't
        // run on into the next case.
        engine::Http::CancelAll();
        GameRules::Reset();
    }

    /// Starts a load against `prefix` and runs frames until it is applied (bounded).
    double Load(GameConfigManager& manager, const std::string& prefix,
                EnvironmentType env = EnvironmentType::Development) {
        // The prefix and the reachability answer must be set first, because OnInitialize already
        // starts the load with them.
        manager.SetUrlPrefix(prefix);
        manager.SetReachability([] { return true; });
        const auto start = std::chrono::steady_clock::now();
        manager.OnInitialize(env);
        EXPECT_FALSE(manager.IsInitialized);  // a download never completes inside the call
        // The limit is on wall time, so a load that never finishes fails the case after 20 seconds
        // instead of hanging it.
        while (!manager.IsInitialized &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            _runtime.Step(1.0f / 60.0f);
            engine::Http::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(manager.IsInitialized);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    engine::Runtime _runtime;
    ConfigServer _server;
    LogCapture _logs;
};

}  // namespace

TEST_F(ConfigDownloadTest, AGoodDocumentFromTheServerIsApplied) {
    GameConfigManager manager(std::make_shared<Helpers::Config::JsonRemoteSettings>(
        nlohmann::json{{"ad_pattern", "d"}, {"level_stage_design", "level_1-2"}}));
    Load(manager, _server.Prefix("good"), EnvironmentType::Production);
    EXPECT_EQ(manager.GetConfig().ConfigVersion, "server:42");
    EXPECT_EQ(manager.GetConfig().MapConfig.Items.size(), 3u);
    // "42" comes from after the colon in "server:42", and "1.0" is the application version.
    EXPECT_EQ(manager.GameVersion, "42.1.0");
    EXPECT_EQ(GameRules::AdPattern, "D");
    ASSERT_EQ(GameRules::LevelDatas.size(), 1u);
    EXPECT_EQ(_logs.Matching("[Helpers.Config.GameConfigManager] => Config loaded from server!").size(), 1u);
    EXPECT_TRUE(_logs.Matching("Local Config Loaded!").empty());
}

TEST_F(ConfigDownloadTest, FailedDownloadsFallBackToTheBuiltInCopy) {
    struct Case {
        std::string prefix;
        // True where no HTTP answer arrives at all. Only then is the "Config failed!" error line
        // expected; a 404 or an unreadable body falls back without it.
        bool networkError;
    };
    const Case cases[] = {
        {_server.Prefix("missing"), false},  // 404 with a JSON body: still not a configuration
        {_server.Prefix("bad"), false},      // 200 with text that is not JSON
        {"http://127.0.0.1:" + std::to_string(ClosedPort()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // A capture of its own for each row keeps the counts at one; the fixture's _logs would add
        // up the lines of all rows.
        LogCapture logs;
        GameConfigManager manager;
        Load(manager, c.prefix);
        EXPECT_EQ(manager.GetConfig().ConfigVersion, "development:1");
        EXPECT_EQ(logs.Matching("[Helpers.Config.GameConfigManager] => Local Config Loaded!").size(), 1u);
        auto failed = logs.Matching("[Helpers.Config.GameConfigManager] => Config failed! => ");
        EXPECT_EQ(failed.size(), c.networkError ? 1u : 0u);
        if (!failed.empty()) {
            EXPECT_EQ(failed[0].level, engine::LogLevel::Error);
        }
        EXPECT_TRUE(logs.Matching("Config loaded from server!").empty());
    }
}

TEST_F(ConfigDownloadTest, AServerThatNeverAnswersTimesOutIntoTheBuiltInCopy) {
    GameConfigManager manager;
    // Only the difference is compared, so game time that passed before the load doesn't count.
    const float gameBefore = engine::Time::unscaledTime();
    double seconds = Load(manager, _server.Prefix("hang"), EnvironmentType::Production);
    EXPECT_GE(seconds, 4.5);  // the request's own time-out was waited out, not skipped
    // Frames here come eight times faster than their length; game time still may not run ahead
    // of the wall clock while the server is awaited, or game-timed waits would give up first.
    EXPECT_LE(engine::Time::unscaledTime() - gameBefore, seconds + 0.25);
    EXPECT_EQ(manager.GetConfig().ConfigVersion, "production:1");
    // A time-out is reported like a refused connection, with one failure line before the fallback.
    EXPECT_EQ(_logs.Matching("Config failed! => ").size(), 1u);
    EXPECT_EQ(_logs.Matching("Local Config Loaded!").size(), 1u);
}

/*
 * Kills a saving process at arbitrary moments and checks that the record on disk still loads, is
 * consistent and never loses a level reported as saved. Each round forks a child that runs
 * SaveForever, kills it, drains the pipe for the highest reported level, then loads the same
 * directory in the parent. The loaded level becomes the floor for the next round.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "config/ClientEnvironment.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataTestSupport.h"

using Game::User::UserDataManager;
using Helpers::Config::ClientEnvironment;

namespace {

/// A child that saves a rising level as fast as it can and reports each level known to be on
/// disk through the pipe, until it is killed.
[[noreturn]] void SaveForever(const std::string& dir, int reportFd, int32_t from) {
    ClientEnvironment env;
    UserDataManager manager(env, dir);
    manager.OnInitialize();
    for (int32_t level = from;; ++level) {
        manager.Progress->CompletedLevel = level;
        manager.Progress->CurrentMoney = level * 10;
        manager.SaveUserData();
        // A level is reported after a successful flush, so the parent may insist on finding it.
        if (level % 8 == 0 && manager.FlushSaves()) (void)!write(reportFd, &level, sizeof level);
    }
}

}  // namespace

TEST(CrashSafety, KilledDuringSavesTheRecordAlwaysLoadsAndNeverGoesBack) {
    TempDir dir;
    std::mt19937 rng(7);
    int32_t durable = 0;  // the highest level a child saw on disk before it was killed
    {
        ClientEnvironment env;
        UserDataManager first(env, dir.path());
        first.OnInitialize();
        // Leaves a record behind, so a new-user message in a later round means that the data was
        // lost.
        first.SaveUserData();
    }
    for (int round = 0; round < 40; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(dir.path(), fds[1], durable + 1);
        }
        // The parent's copy of the write end must be closed, or the read loop below would never
        // see the end of the pipe.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (int32_t level = 0; read(fds[0], &level, sizeof level) == sizeof level;)
            durable = std::max(durable, level);
        close(fds[0]);

        Lines lines;
        ClientEnvironment env;
        UserDataManager manager(env, dir.path());
        manager.OnInitialize();
        SCOPED_TRACE(round);
        EXPECT_EQ(lines.Count("New User Registered!!", engine::LogLevel::Info), 0);
        EXPECT_EQ(lines.Count("is damaged", engine::LogLevel::Error), 0);
        EXPECT_GE(manager.Progress->CompletedLevel, durable);
        // The child sets both fields before each save, so a mismatch would reveal a mix of two
        // records.
        EXPECT_EQ(manager.Progress->CurrentMoney, manager.Progress->CompletedLevel * 10);
        durable = manager.Progress->CompletedLevel;
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
    }
    EXPECT_GT(durable, 40);
}

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/replay/ReplayChecksum.h"
#include "app/replay/ReplayFile.h"
#include "engine/core/StateHash.h"

namespace {

using Game::App::ReplayFile;
using Problem = ReplayFile::Problem;
constexpr size_t kHeader = 28;

ReplayFile SmallFile() {
    ReplayFile f;
    f.GameVersion = "1.0";
    f.Environment = "local";
    f.Seed = 42;
    f.ConfigDigest = 0x1234;
    f.StartFiles = {{"prefs.json", "{}"}, {"device_id", "0123456789abcdef0123456789abcdef"}};
    engine::InputEvent down;
    down.kind = engine::InputEvent::Kind::FingerDown;
    down.source = 4242;
    down.position = {540.0f, 300.5f};
    f.Frames = {{1.0f / 60.0f, {}}, {1.0f / 60.0f, {down}}, {0.1f, {}}};
    f.Answers = {{0, "network", "reachable", "1"}, {2, "advert", "rewarded", "1"}};
    f.Checkpoints = {{2, 99}};
    f.FinalHash = 7;
    return f;
}

/// A body edited by hand, with its header's length and checksum made to fit again, so only
/// the field checks stand between it and the game.
std::string Reseal(std::string bytes) {
    const std::string body = bytes.substr(kHeader);
    uint64_t length = body.size(), sum = Game::App::ReplayChecksum(body);
    std::memcpy(bytes.data() + 12, &length, 8);
    std::memcpy(bytes.data() + 20, &sum, 8);
    return bytes;
}

TEST(ReplayFileTest, ARunComesBackAsItWasWritten) {
    const ReplayFile f = SmallFile();
    auto parsed = ReplayFile::Parse(f.Serialize());
    ASSERT_TRUE(parsed.File) << parsed.Message;
    const ReplayFile& g = *parsed.File;
    EXPECT_EQ(g.GameVersion, "1.0");
    EXPECT_EQ(g.Environment, "local");
    EXPECT_EQ(g.Seed, 42u);
    EXPECT_EQ(g.ConfigDigest, 0x1234u);
    EXPECT_EQ(g.StartFiles, f.StartFiles);
    EXPECT_EQ(g.Answers, f.Answers);
    ASSERT_EQ(g.Frames.size(), 3u);
    EXPECT_EQ(g.Frames[2].DeltaTime, 0.1f);
    ASSERT_EQ(g.Frames[1].Events.size(), 1u);
    EXPECT_EQ(g.Frames[1].Events[0].kind, engine::InputEvent::Kind::FingerDown);
    EXPECT_EQ(g.Frames[1].Events[0].source, 4242);
    EXPECT_EQ(g.Frames[1].Events[0].position, glm::vec2(540.0f, 300.5f));
    ASSERT_EQ(g.Checkpoints.size(), 1u);
    EXPECT_EQ(g.Checkpoints[0].Frame, 2u);
    EXPECT_EQ(g.Checkpoints[0].Hash, 99u);
    EXPECT_EQ(g.FinalHash, 7u);
}

// Files written before the checksum had a file of its own were sealed with the engine's state
// hash; they must still read.
TEST(ReplayFileTest, TheChecksumIsTheOneEarlierFilesWereSealedWith) {
    const std::string body = SmallFile().Serialize().substr(kHeader);
    engine::StateHash h;
    h.Add(body);
    EXPECT_EQ(Game::App::ReplayChecksum(body), h.value());
    // Pinned: the basis is not FNV's published one, and a "fix" would refuse every kept file.
    EXPECT_EQ(Game::App::ReplayChecksum("a"), 4953267810257967366ull);
}

TEST(ReplayFileTest, BadBytesAreNamedForWhatTheyAre) {
    const std::string good = SmallFile().Serialize();
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x10;
    std::string otherFormat = good;
    otherFormat[8] = 1;  // the first format, from before outside answers were kept
    std::string longer = good + "x";
    // Fields that pass the checksum but not their own checks.
    std::string hugeFrames = good;
    {
        // The frame count sits after version, environment, configuration address, seed, digest,
        // screen and the start files.
        ReplayFile f = SmallFile();
        f.StartFiles.clear();
        hugeFrames = f.Serialize();
        const size_t at = kHeader + (4 + 3) + (4 + 5) + 4 + 4 + 8 + 8 + 4;
        const uint32_t count = 0xFFFFFFF0u;
        std::memcpy(hugeFrames.data() + at, &count, 4);
        hugeFrames = Reseal(hugeFrames);
    }
    ReplayFile pathName = SmallFile();
    pathName.StartFiles = {{"../../home/player/.bashrc", "echo"}};
    ReplayFile badDelta = SmallFile();
    badDelta.Frames[0].DeltaTime = -1.0f;
    ReplayFile foreignAnswer = SmallFile();
    foreignAnswer.Answers[0].Source = "clipboard";
    ReplayFile answersBackwards = SmallFile();
    std::swap(answersBackwards.Answers[0], answersBackwards.Answers[1]);
    ReplayFile badCheckpoint = SmallFile();
    badCheckpoint.Checkpoints = {{9, 1}};  // past the last frame
    const struct {
        const char* name;
        std::string bytes;
        Problem problem;
        const char* says;
    } cases[] = {
        {"empty", "", Problem::Truncated, "not a Mintline replay"},
        {"start of the magic", good.substr(0, 4), Problem::Truncated, "not a Mintline replay"},
        {"cut in the header", good.substr(0, 16), Problem::Truncated, "truncated"},
        {"cut in the body", good.substr(0, good.size() / 2), Problem::Truncated, "truncated"},
        {"one byte short", good.substr(0, good.size() - 1), Problem::Truncated, "truncated"},
        {"a flipped bit", flipped, Problem::Damaged, "checksum"},
        {"bytes after the end", longer, Problem::Damaged, "after its end"},
        {"another format", otherFormat, Problem::OtherFormat, "format 1"},
        {"another kind of file", "PK\x03\x04 not a replay at all", Problem::NotAReplay,
         "not a Mintline replay"},
        {"a frame count past the file", hugeFrames, Problem::Damaged, "frame count"},
        {"a start file naming a path", pathName.Serialize(), Problem::Damaged, "unknown name"},
        {"a negative time step", badDelta.Serialize(), Problem::Damaged, "frame 1"},
        {"an answer from an unknown source", foreignAnswer.Serialize(), Problem::Damaged, "answer 1"},
        {"answers out of frame order", answersBackwards.Serialize(), Problem::Damaged, "answer 2"},
        {"a checkpoint past the end", badCheckpoint.Serialize(), Problem::Damaged, "checkpoint"},
    };
    for (const auto& c : cases) {
        auto parsed = ReplayFile::Parse(c.bytes);
        EXPECT_FALSE(parsed.File) << c.name;
        EXPECT_EQ(parsed.Error, c.problem) << c.name << ": " << parsed.Message;
        EXPECT_NE(parsed.Message.find(c.says), std::string::npos) << c.name << ": " << parsed.Message;
    }
}

struct GameRun {
    int Code = -1;
    std::string Out, Err;
};

GameRun RunGame(const std::string& args, const std::string& dir) {
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    const std::string cmd = std::string("\"") + MINTLINE_BINARY + "\" --headless " + args + " > \"" + out +
                            "\" 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.Code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    r.Out = o.str();
    r.Err = e.str();
    return r;
}

std::string ReadAll(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReplayBinary, ARecordedRunReplaysToTheSameStateAndBadFilesAreRefused) {
    std::string dir = ::testing::TempDir() + "mintline_replay_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/r.bin";

    // Forced plans give every machine three days, half of them on each day so that no day runs
    // long; the bonus comes every second day and the gift on the others, the map opens after
    // some, and the bot takes every video, so adverts are on the recording too.
    const std::string first = "1:2:3:4:5", second = "6:7:8:9";
    std::string plans;
    for (int day = 1; day <= 6; ++day)
        plans += (day > 1 ? ".level_" : "level_") + std::to_string(day) + "-" + (day % 2 ? first : second);
    WriteAll(
        dir + "/remote.json",
        nlohmann::json{{"debug_level_stage_design", plans}, {"bonus_per_level", 2}, {"gift_per_level", 1}}
            .dump());
    const GameRun rec =
        RunGame("--autoplay 6 --autoplay-video --seed 3 --remote-settings \"" + dir +
                    "/remote.json\" --data-dir \"" + dir + "/data\" --record \"" + file + "\"",
                dir);
    ASSERT_EQ(rec.Code, 0) << rec.Err;
    std::map<std::string, int> states;
    size_t mapVisits = 0;
    std::istringstream lines(rec.Out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') {
            const nlohmann::json summary = nlohmann::json::parse(line);
            for (const auto& s : summary["states"]) states[s.get<std::string>()] += 1;
            mapVisits += summary["map_visits"].size();
        }
    for (const char* machine :
         {"OnColorMachineState", "OnPrintMachineState", "OnCutterMachineState", "OnFiligranMachineState",
          "OnMoneySeparationState", "OnMoneyCounterMachineSate", "OnSortMachineState", "OnAtmMachineState",
          "OnSortAtmMachineState"})
        EXPECT_GE(states[machine], 3) << machine;
    EXPECT_GE(states["OnMoneyCatchState"], 3);
    EXPECT_GE(states["OnGiftState"], 3);
    EXPECT_GE(mapVisits, 1u);

    // The network is off for the replay: what it answered comes from the file.
    const GameRun replay = RunGame("--offline --replay \"" + file + "\"", dir);
    EXPECT_EQ(replay.Code, 0) << replay.Out << replay.Err;
    EXPECT_NE(replay.Out.find("replay matches"), std::string::npos) << replay.Out;

    const std::string good = ReadAll(file);
    auto parsed = ReplayFile::Parse(good);
    ASSERT_TRUE(parsed.File) << parsed.Message;
    std::map<std::string, int> answered;
    for (const auto& a : parsed.File->Answers) answered[a.Source + " " + a.Key] += 1;
    EXPECT_GE(answered["advert rewarded"], 3) << "the videos the bot watched";
    EXPECT_EQ(answered["remote_settings string:debug_level_stage_design"], 1);
    EXPECT_GE(answered["network reachable"], 1);

    // An advert that ended otherwise in the recording: the replay follows the file, not the
    // buttons pressed, and so reaches another state.
    ReplayFile skipped = *parsed.File;
    for (auto& a : skipped.Answers)
        if (a.Source == "advert" && a.Key == "rewarded") {
            a.Value = "0";
            break;
        }
    WriteAll(dir + "/skipped.bin", skipped.Serialize());
    const GameRun skippedRun = RunGame("--replay \"" + dir + "/skipped.bin\"", dir);
    EXPECT_EQ(skippedRun.Code, 1) << skippedRun.Out << skippedRun.Err;
    EXPECT_NE(skippedRun.Out.find("replay differs from frame"), std::string::npos) << skippedRun.Out;

    // A touch taken out in the middle of the run (many machines take a hold anywhere, so a moved
    // one may change nothing): the replay finds where the state first differs.
    ReplayFile moved = *parsed.File;
    size_t frameIndex = 0;
    for (size_t i = moved.Frames.size() / 2; i < moved.Frames.size() && !frameIndex; ++i) {
        auto& events = moved.Frames[i].Events;
        for (size_t k = 0; k < events.size(); ++k)
            if (events[k].kind == engine::InputEvent::Kind::FingerDown) {
                events.erase(events.begin() + static_cast<std::ptrdiff_t>(k));
                frameIndex = i;
                break;
            }
    }
    ASSERT_GT(frameIndex, 0u);
    WriteAll(dir + "/moved.bin", moved.Serialize());
    const GameRun differs = RunGame("--replay \"" + dir + "/moved.bin\"", dir);
    EXPECT_EQ(differs.Code, 1) << differs.Out << differs.Err;
    EXPECT_NE(differs.Out.find("replay differs from frame"), std::string::npos) << differs.Out;

    ReplayFile otherVersion = *parsed.File;
    otherVersion.GameVersion = "0.9";
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x01;
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } bad[] = {
        {"truncated", good.substr(0, good.size() - 100), "truncated"},
        {"damaged", flipped, "damaged"},
        {"other version", otherVersion.Serialize(), "recorded by version 0.9"},
    };
    for (const auto& c : bad) {
        const std::string path = dir + "/bad.bin";
        WriteAll(path, c.bytes);
        const GameRun r = RunGame("--replay \"" + path + "\"", dir);
        EXPECT_EQ(r.Code, 2) << c.name << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.says), std::string::npos) << c.name << ": " << r.Err;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

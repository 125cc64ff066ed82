/*
 * Checks how a run is copied out for the player while it is still being recorded. The recorder
 * turns the frames so far into bytes, the exporter writes them under a free name, a queue holds
 * requests until the frame ends, and the settings popup asks for a copy and shows the outcome. The
 * tests take these parts one or two at a time, with plain callbacks in place of their neighbours
 * and a temporary folder where files are written. Recorded frames keep one order: BeginFrame, then
 * input or scene changes, then EndFrame with the state the frame ended in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/replay/ReplayExporter.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplaySession.h"
#include "content/ui/PopupPrefabs.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "sdk/AnswerTape.h"
#include "ui/messages/InfoText.h"

namespace {

namespace fs = std::filesystem;
using Game::App::ReplayExporter;
using Game::UI::Popup::ReplayExport;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a missing copy shows up as a failed comparison.
std::string ReadAll(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

class ReplayExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's in place, so the pattern must be a
        // string that can be changed, and it is the path afterwards.
        std::string pattern = ::testing::TempDir() + "mintline_export_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so the clean-up
        // cannot fail a test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Keep(const std::string& bytes) {
        std::string error;
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(Game::App::KeptReplays::Keep(dir, bytes, error)) << error;
        return bytes;
    }
    // A small valid recording: one frame of a sixtieth of a second, with no input, answers or
    // checkpoints.
    static std::string Recording() {
        Game::App::ReplayFile f;
        f.GameVersion = "1.0";
        f.Environment = "local";
        f.Frames = {{1.0f / 60.0f, {}}};
        return f.Serialize();
    }

    fs::path dir;
    // 2026-12-25 07:35:12 UTC
    const std::time_t now = 1798184112;
};

TEST_F(ReplayExportTest, ACopyGetsANameOfItsOwnAndNothingIsReplaced) {
    const std::string run = Recording();
    // The time is handed in, not read from a clock, so the name is known beforehand: 07:35:12 UTC
    // on 25 December 2026 gives 20261225-073512.
    const auto first = ReplayExporter::Export(dir, run, now);
    ASSERT_TRUE(first.Saved) << first.Text;
    EXPECT_EQ(first.Text, (dir / "exports" / "mintline-replay-20261225-073512.bin").string());
    EXPECT_EQ(ReadAll(first.Text), run);

    // Again in the same second, with a player's own file already holding the next name.
    std::ofstream(dir / "exports" / "mintline-replay-20261225-073512-2.bin") << "the player's notes";
    // The plain name belongs to the first copy and -2 to the player, so this one gets -3. Its
    // bytes differ from the first run's, so writing over the first copy would show when that is
    // read again.
    const auto second = ReplayExporter::Export(dir, run + "more", now);
    ASSERT_TRUE(second.Saved) << second.Text;
    EXPECT_EQ(second.Text, (dir / "exports" / "mintline-replay-20261225-073512-3.bin").string());
    EXPECT_EQ(ReadAll(dir / "exports" / "mintline-replay-20261225-073512-2.bin"), "the player's notes");
    EXPECT_EQ(ReadAll(first.Text), run);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "exports")) ++files;
    // The three are the first copy, the player's file and the second copy.
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";

    // A plain file stands in the folder's place, so no exports folder can be made beneath it. The
    // export must then come back with a reason in Text, which holds the path when it succeeds.
    std::ofstream(dir / "blocked") << "a file where the folder should be";
    const auto blocked = ReplayExporter::Export((dir / "blocked").string(), run, now);
    EXPECT_FALSE(blocked.Saved);
    EXPECT_FALSE(blocked.Text.empty());
    EXPECT_EQ(ReadAll(dir / "blocked"), "a file where the folder should be");
}

// The run being played, not the one before it: a copy taken mid-run holds the frames, answers
// and state so far, and the recording carries on to its own end unchanged by it.
TEST_F(ReplayExportTest, ACopyMidRunIsThisRunSoFarAndTheRecordingGoesOn) {
    Keep(Recording());  // an earlier run's recording, which must not be what is exported
    std::ofstream(dir / "device_id") << "0123456789abcdef0123456789abcdef";
    engine::Runtime runtime;
    engine::InputSystem input;
    // The recorder is not given the tape, yet its file holds the answers noted here: both sides
    // use this one shared tape.
    sdk::AnswerTape& tape = sdk::AnswerTape::Get();
    tape.StartRecording();
    Game::App::ReplayRecorder recorder(input, 7, "local", "", dir.string(), "");
    uint32_t frame = 0;
    auto step = [&](bool press, const char* answer) {
        recorder.BeginFrame();
        tape.BeginFrame(++frame);
        if (press) {
            engine::InputEvent down;
            down.kind = engine::InputEvent::Kind::MouseDown;
            down.position = {10.0f * static_cast<float>(frame), 20.0f};
            // Injected before the input system begins its frame, so the press belongs to the frame
            // being recorded. In the second frame x is 10 * 2 = 20, which tells later which press
            // was kept.
            input.Inject(down);
        }
        input.BeginFrame();
        if (answer) tape.Note(sdk::AnswerTape::kNetwork, "reachable", answer);
        // Each frame lasts a quarter of a second, so game time reaches 1.0 at frame 4. The hash is
        // made up, 100 plus the frame, as there is no scene to take one from.
        recorder.EndFrame(0.25f, 0.25 * frame, 100 + frame);
    };
    step(false, "1");
    step(true, nullptr);
    step(false, nullptr);
    step(false, nullptr);

    auto soFar = Game::App::ReplayFile::Parse(recorder.SerializeSoFar(0xAB, 0xCD, dir.string()));
    ASSERT_TRUE(soFar.File) << soFar.Message;
    EXPECT_EQ(soFar.File->Seed, 7u);
    EXPECT_EQ(soFar.File->Frames.size(), 4u);
    // The press of the second step is in Frames[1]: the list counts from 0, while the tape and the
    // checkpoints count from 1.
    ASSERT_EQ(soFar.File->Frames[1].Events.size(), 1u);
    EXPECT_EQ(soFar.File->Frames[1].Events[0].position.x, 20.0f);
    EXPECT_EQ(soFar.File->FinalHash, 0xABu);
    EXPECT_EQ(soFar.File->ConfigDigest, 0xCDu);
    ASSERT_EQ(soFar.File->Answers.size(), 1u);
    ASSERT_EQ(soFar.File->Checkpoints.size(), 1u) << "one per second of game time";
    EXPECT_EQ(soFar.File->Checkpoints[0].Frame, 4u);
    // Only the name is looked for, so the test does not depend on which other start files are
    // kept.
    bool haveId = false;
    for (const auto& f : soFar.File->StartFiles) haveId |= f.first == "device_id";
    EXPECT_TRUE(haveId);

    // This step comes after the copy was taken and adds a fifth frame and a second answer, so a
    // recorder that had stopped or started over at the copy would fall short below.
    step(true, "0");
    std::string error;
    ASSERT_TRUE(recorder.Finish((dir / "whole.bin").string(), 0xEF, 0xCD, dir.string(), error)) << error;
    tape.Stop();
    auto whole = Game::App::ReplayFile::Parse(ReadAll(dir / "whole.bin"));
    ASSERT_TRUE(whole.File) << whole.Message;
    EXPECT_EQ(whole.File->Frames.size(), 5u);
    EXPECT_EQ(whole.File->FinalHash, 0xEFu);
    EXPECT_EQ(whole.File->Answers.size(), 2u);
    EXPECT_EQ(whole.File->StartFiles.size(), soFar.File->StartFiles.size());

    // A replay being played exports itself the same way: its frames, answers and hashes so far.
    const Game::App::ReplayFile cut = Game::App::ReplayUpTo(*whole.File, 3, 0x77);
    // Cutting after frame 3 keeps the answer of frame 1 and drops that of frame 5 and the
    // checkpoint of frame 4. The final hash is the one passed in, not the whole run's 0xEF, since
    // the cut ends in another state.
    EXPECT_EQ(cut.Frames.size(), 3u);
    EXPECT_EQ(cut.Answers.size(), 1u);
    EXPECT_TRUE(cut.Checkpoints.empty());
    EXPECT_EQ(cut.FinalHash, 0x77u);
    EXPECT_EQ(cut.Seed, 7u);
}

// Requests wait for the end of the frame; each gets a copy of its own, even two in one frame.
TEST(ReplayExportQueueTest, EveryRequestIsAnsweredOnceAtTheFramesEnd) {
    auto queue = std::make_shared<Game::App::ReplayExportQueue>();
    const ReplayExport hook = Game::App::ReplayExportQueue::HookFor(queue);
    std::vector<std::string> heard;
    for (int i = 0; i < 2; ++i)
        hook.ExportRun([&](const ReplayExport::Outcome& o) { heard.push_back(o.Text); });
    EXPECT_TRUE(heard.empty()) << "nothing is written in the middle of a frame";
    int made = 0;
    // The maker runs once for each waiting request, and its counter shows the order: the first to
    // ask hears "copy 1", the second "copy 2".
    queue->AnswerAll([&] { return ReplayExport::Outcome{true, "copy " + std::to_string(++made)}; });
    EXPECT_EQ(heard, (std::vector<std::string>{"copy 1", "copy 2"}));
    EXPECT_TRUE(queue->empty());
    queue->AnswerAll([&] { return ReplayExport::Outcome{true, "never"}; });
    EXPECT_EQ(made, 2);
}

TEST(ReplayExportNoteTest, ACutOffRecordingSaysHowMuchOfTheRunItHolds) {
    Game::App::ReplayFile kept;
    kept.Frames.assign(Game::App::KeptReplays::kFrameLimit, {1.0f / 60.0f, {}});
    EXPECT_EQ(ReplayExporter::CutOffNote(kept),
              "it holds only the first 30 minutes of this run; the recording stopped there");
    // Slow frames stretch the same frame count over more of the run.
    kept.Frames.assign(3600, {1.0f / 30.0f, {}});
    // The length is the sum of the frame times, not the frame count: 3600 frames of a thirtieth of
    // a second are 120 seconds, so 2 minutes, where at a sixtieth they would be 1.
    EXPECT_EQ(ReplayExporter::CutOffNote(kept),
              "it holds only the first 2 minutes of this run; the recording stopped there");
    kept.Frames.assign(10, {1.0f / 60.0f, {}});
    // Ten frames last a sixth of a second, but the note does not go below 1 minute, and it then
    // uses the singular.
    EXPECT_EQ(ReplayExporter::CutOffNote(kept),
              "it holds only the first 1 minute of this run; the recording stopped there");
}

TEST(ReplayExportPopupTest, TheSettingsButtonExportsAndSaysWhereOrWhyNot) {
    engine::Runtime runtime;
    Game::Content::UiPrefabs::PopupLayer layer = Game::Content::UiPrefabs::BuildPopupLayer();
    Game::UI::InfoText* info = Game::Content::UiPrefabs::BuildInfoText();
    info->OnInstaller();
    auto* popup = layer.Settings;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->_exportReplayButton);

    {
        // With no export hook bound in the container, installing the popup hides the button.
        engine::Container nothingKept;
        popup->OnInstaller(nothingKept);
        EXPECT_FALSE(popup->_exportReplayButton->gameObject().activeSelf())
            << "no export offered where no runs are kept";
    }

    ReplayExport::Outcome answer{true, "/home/player/exports/mintline-replay-1.bin"};
    std::vector<ReplayExport::Done> asked;
    auto hook = std::make_shared<ReplayExport>();
    // Keeps the callback instead of answering, so the test decides when the copy counts as written
    // and can look at the screen before that.
    hook->ExportRun = [&](ReplayExport::Done done) { asked.push_back(std::move(done)); };
    engine::Container container;
    container.BindInstance<ReplayExport>(hook);
    container.BindInstance<Game::UI::InfoText>(info);
    // The same popup is installed a second time, now with a hook, so the button hidden above has
    // to come back.
    popup->OnInstaller(container);
    popup->gameObject().SetActive(true);
    ASSERT_TRUE(popup->_exportReplayButton->gameObject().activeSelf());

    ASSERT_TRUE(popup->_exportReplayButton->Click());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(info->gameObject().activeSelf()) << "nothing to say until the copy is written";
    asked[0](answer);
    EXPECT_TRUE(info->gameObject().activeSelf());
    EXPECT_EQ(info->_text->text, "Replay saved to /home/player/exports/mintline-replay-1.bin");

    // A run longer than its recording must not look whole.
    ASSERT_TRUE(popup->_exportReplayButton->Click());
    ASSERT_EQ(asked.size(), 2u);
    // The third field is the note about a cut-off recording. It goes in brackets after the path;
    // the first answer left it empty and got no brackets.
    asked[1]({true, "/home/player/exports/mintline-replay-2.bin", "it holds only the first 30 minutes"});
    EXPECT_EQ(
        info->_text->text,
        "Replay saved to /home/player/exports/mintline-replay-2.bin (it holds only the first 30 minutes)");

    ASSERT_TRUE(popup->_exportReplayButton->Click());
    ASSERT_EQ(asked.size(), 3u);
    // The note is filled in here as well, but a failed copy has only its reason shown.
    asked[2]({false, "no space left on device", "never shown for a copy not made"});
    EXPECT_EQ(info->_text->text, "Replay not saved: no space left on device");
    // The message stays long enough to read a path, then goes.
    for (int i = 0; i < 60 * 3; ++i) runtime.Step(1.0f / 60.0f);
    // 180 steps are 3 seconds and the next 180 make 6, so the message may end anywhere between the
    // two without the test fixing its exact time.
    EXPECT_TRUE(info->gameObject().activeSelf());
    for (int i = 0; i < 60 * 3; ++i) runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(info->gameObject().activeSelf());
}

}  // namespace

namespace {

// Checkpoints hashed off the main thread: each must hold the state of its own frame, however
// the scene moved on after it, and whether the recording is read, copied or closed next.
TEST_F(ReplayExportTest, CheckpointsHashedLaterHoldTheStateOfTheirFrame) {
    engine::Runtime runtime;
    engine::InputSystem input;
    engine::GameObject* mover = engine::GameObject::Create("Mover");
    engine::GameObject::Create("Still")->transform().SetPosition({1, 2, 3});
    engine::GameObject* onlooker = engine::GameObject::Create("Onlooker");
    Game::App::ReplayRecorder recorder(input, 7, "local", "", dir.string(), "");
    std::vector<uint64_t> expected;
    for (int frame = 1; frame <= 12; ++frame) {
        recorder.BeginFrame();
        // The scene moves in every frame, so a hash taken from a later state would not match the
        // one expected for this frame.
        mover->transform().SetPosition({0.5f * static_cast<float>(frame), 0, 0});
        onlooker->transform().SetPosition({static_cast<float>(frame), 0, 0});
        if (frame == 7) mover->SetActive(false);
        const double gameTime = 0.5 * frame;
        // The expected hash is taken at once from the live scene, before EndFrame, and with the
        // same onlooker that EndFrame gets. Game time grows by half a second a frame, so a
        // checkpoint falls on every second one, from 2 to 12.
        if (recorder.WantsHash(gameTime))
            expected.push_back(Game::App::GameStateHash(runtime.scenes(), onlooker));
        recorder.EndFrame(0.5f, gameTime, runtime.scenes(), onlooker);
        // Two checkpoints exist by now, those of frames 2 and 4, and the second was handed over
        // only just before. The copy must still hold both finished hashes.
        if (frame == 4) {
            auto soFar = Game::App::ReplayFile::Parse(recorder.SerializeSoFar(0xAB, 0xCD, dir.string()));
            ASSERT_TRUE(soFar.File) << soFar.Message;
            ASSERT_EQ(soFar.File->Checkpoints.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(soFar.File->Checkpoints[i].Hash, expected[i]);
        }
    }
    // The checkpoints are read only after closing, when the hashes still being worked on must be
    // in the file.
    recorder.Close(0xEF);
    const auto& checkpoints = recorder.file().Checkpoints;
    ASSERT_EQ(checkpoints.size(), 6u);
    ASSERT_EQ(expected.size(), 6u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(checkpoints[i].Frame, 2 * (i + 1));
        EXPECT_EQ(checkpoints[i].Hash, expected[i]);
    }
    // Guards against a hash that ignores the scene: between frames 2 and 4 the mover goes from x =
    // 1 to x = 2, so the two must differ.
    EXPECT_NE(expected[0], expected[1]);
}

}  // namespace

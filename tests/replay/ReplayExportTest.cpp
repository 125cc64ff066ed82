#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/replay/ReplayExporter.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplaySession.h"
#include "content/ui/PopupPrefabs.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "ui/messages/InfoText.h"

namespace {

namespace fs = std::filesystem;
using Game::App::ReplayExporter;
using Game::UI::Popup::ReplayExport;

std::string ReadAll(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

class ReplayExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "mintline_export_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Keep(const std::string& bytes) {
        std::string error;
        EXPECT_TRUE(Game::App::KeptReplays::Keep(dir, bytes, error)) << error;
        return bytes;
    }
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

TEST_F(ReplayExportTest, TheNewestRecordingIsCopiedUnderANameOfItsOwnAndNothingIsReplaced) {
    EXPECT_EQ(ReplayExporter::ExportNewest(dir, now).Text, "no run has been recorded yet");
    EXPECT_FALSE(ReplayExporter::ExportNewest(dir, now).Saved);

    Keep("an older run");
    const std::string newest = Keep(Recording());
    const auto first = ReplayExporter::ExportNewest(dir, now);
    ASSERT_TRUE(first.Saved) << first.Text;
    EXPECT_EQ(first.Text, (dir / "exports" / "mintline-replay-20261225-073512.bin").string());
    EXPECT_EQ(ReadAll(first.Text), newest);

    // Again in the same second, with a player's own file already holding the next name.
    std::ofstream(dir / "exports" / "mintline-replay-20261225-073512-2.bin") << "the player's notes";
    const auto second = ReplayExporter::ExportNewest(dir, now);
    ASSERT_TRUE(second.Saved) << second.Text;
    EXPECT_EQ(second.Text, (dir / "exports" / "mintline-replay-20261225-073512-3.bin").string());
    EXPECT_EQ(ReadAll(dir / "exports" / "mintline-replay-20261225-073512-2.bin"), "the player's notes");
    EXPECT_EQ(ReadAll(first.Text), newest);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "exports")) ++files;
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

TEST_F(ReplayExportTest, AnExportThatCannotBeMadeIsAFailureWithItsReason) {
    Keep("not a replay at all");
    const auto damaged = ReplayExporter::ExportNewest(dir, now);
    EXPECT_FALSE(damaged.Saved);
    EXPECT_NE(damaged.Text.find("unusable"), std::string::npos) << damaged.Text;

    Keep(Recording());
    std::ofstream(dir / "exports") << "a file where the folder should be";
    const auto blocked = ReplayExporter::ExportNewest(dir, now);
    EXPECT_FALSE(blocked.Saved);
    EXPECT_FALSE(blocked.Text.empty());
    EXPECT_EQ(ReadAll(dir / "exports"), "a file where the folder should be");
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
        engine::Container nothingKept;
        popup->OnInstaller(nothingKept);
        EXPECT_FALSE(popup->_exportReplayButton->gameObject().activeSelf())
            << "no export offered where no runs are kept";
    }

    ReplayExport::Outcome answer{true, "/home/player/exports/mintline-replay-1.bin"};
    int asked = 0;
    auto hook = std::make_shared<ReplayExport>();
    hook->ExportLast = [&] {
        ++asked;
        return answer;
    };
    engine::Container container;
    container.BindInstance<ReplayExport>(hook);
    container.BindInstance<Game::UI::InfoText>(info);
    popup->OnInstaller(container);
    popup->gameObject().SetActive(true);
    ASSERT_TRUE(popup->_exportReplayButton->gameObject().activeSelf());

    ASSERT_TRUE(popup->_exportReplayButton->Click());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(info->gameObject().activeSelf());
    EXPECT_EQ(info->_text->text, "Replay saved to /home/player/exports/mintline-replay-1.bin");

    answer = {false, "no run has been recorded yet"};
    ASSERT_TRUE(popup->_exportReplayButton->Click());
    EXPECT_EQ(info->_text->text, "Replay not saved: no run has been recorded yet");
    // The message stays long enough to read a path, then goes.
    for (int i = 0; i < 60 * 3; ++i) runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(info->gameObject().activeSelf());
    for (int i = 0; i < 60 * 3; ++i) runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(info->gameObject().activeSelf());
}

}  // namespace

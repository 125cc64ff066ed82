/*
 * Runs the preference store, its automatic saving and the atomic file helpers against real files.
 * The Prefs and PlatformSystem tests start with a TempDataDir, which points the process-wide data
 * directory at a new folder and reloads Prefs, so values from an earlier test do not carry over. A
 * value set in memory leaves the store dirty until a save succeeds; Prefs::Reload drops what is in
 * memory and reads the disk again, which stands in for a restart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Prefs.h"
#include "platform/TempDir.h"

using namespace engine;

namespace {

// Searching backwards from position 0 can match only at the start of the name, so this is a prefix
// test. Subfolders are not entered.
int FilesStartingWith(const std::string& dir, const std::string& prefix) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace

TEST(Prefs, ValuesSurviveARestart) {
    TempDataDir dir;
    Prefs::SetInt("user_agreement", 1);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("name", "Ada \"the\" player\n");
    // Set and deleted before the same Save, so the key must be missing from the file as well as
    // from memory.
    Prefs::SetInt("gone", 7);
    Prefs::DeleteKey("gone");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_FALSE(Prefs::dirty());

    Prefs::SetInt("unsaved", 3);  // lost with the "crash" below, as it never reached the disk
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("user_agreement"), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "Ada \"the\" player\n");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
    EXPECT_EQ(FilesStartingWith(dir.path, "prefs.json.tmp"), 0);
}

TEST(Prefs, WrongTypesAndMissingKeysReadAsTheDefault) {
    TempDataDir dir;
    Prefs::SetString("s", "text");
    Prefs::SetInt("i", 4);
    Prefs::SetFloat("f", 1.5f);
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);
    // 1.5 is not cut down to 1; a float asked for as an int gives the default.
    EXPECT_EQ(Prefs::GetInt("f", -1), -1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("i"), 4.0f);  // an integer is a number too
    EXPECT_EQ(Prefs::GetString("i", "def"), "def");
    EXPECT_EQ(Prefs::GetInt("absent", 9), 9);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("s"));
}

TEST(Prefs, FailedWritesLeaveTheOldFileReadable) {
    TempDataDir dir;
    Prefs::SetInt("level", 1);
    ASSERT_TRUE(Prefs::Save());
    const auto before = ReadFile(Prefs::FilePath());
    // Two failed reads would compare equal, so without this check the comparison in the loop could
    // pass with no file at all.
    ASSERT_TRUE(before);

    for (WriteFault fault : {WriteFault::ShortWrite, WriteFault::Fsync, WriteFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Prefs::SetInt("level", 2);
        InjectWriteFaultForTesting(fault);
        EXPECT_FALSE(Prefs::Save());
        EXPECT_TRUE(Prefs::dirty());  // still owed to the disk
        EXPECT_EQ(ReadFile(Prefs::FilePath()), before);
        EXPECT_EQ(FilesStartingWith(dir.path, "prefs.json.tmp"), 0);
    }
    // Memory still holds 2; the reload replaces it with the 1 that the file kept through the three
    // failed saves.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("level"), 1);
}

TEST(Prefs, ATornTempFileFromACrashIsIgnoredAndRemoved) {
    TempDataDir dir;
    Prefs::SetInt("level", 5);
    ASSERT_TRUE(Prefs::Save());
    // What a power cut in the middle of the next save leaves behind.
    ASSERT_TRUE(WriteFileAtomic(dir.File("prefs.json.tmp.ABC123"), "{\"level\": 6, \"na"));
    // The leftover holds level 6, so reading 5 shows that its content was not picked up.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("level"), 5);
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.tmp.ABC123")));
}

TEST(Prefs, ACorruptFileIsKeptAsideNotOverwritten) {
    TempDataDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File("prefs.json"), "{\"level\": 6, \"na"));
    // The text breaks off inside a key, so the file is refused as a whole and even its readable
    // level 6 is not taken over.
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("level"));
    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), std::string("{\"level\": 6, \"na"));
}

TEST(Prefs, AFifoInPlaceOfTheFileIsSetAsideInsteadOfWaitedOn) {
    TempDataDir dir;
    ASSERT_EQ(mkfifo(dir.File("prefs.json").c_str(), 0644), 0);
    Prefs::Reload();  // would block for good if the FIFO were opened for a plain read
    EXPECT_FALSE(Prefs::HasKey("level"));
    // The FIFO itself is moved, which frees the name prefs.json for the regular file saved next.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("prefs.json.corrupt")));
    Prefs::SetInt("level", 2);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("prefs.json")));
}

TEST(Prefs, FollowsTheDataDirectory) {
    TempDataDir a;
    Prefs::SetInt("where", 1);
    ASSERT_TRUE(Prefs::Save());
    TempDataDir b;  // switches the data directory
    EXPECT_FALSE(Prefs::HasKey("where"));
    // Only the directory changes here, without the Reload that the TempDataDir constructor adds,
    // so Prefs has to notice the switch itself.
    Platform::SetDataDirectory(a.path);
    EXPECT_EQ(Prefs::GetInt("where"), 1);
}

TEST(PlatformSystem, SavesChangedPrefsAtFrameEndAndOnPause) {
    TempDataDir dir;
    Runtime runtime;
    PlatformSystem system;

    Prefs::SetInt("coins", 10);
    runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(Prefs::dirty());
    EXPECT_NE(ReadFile(Prefs::FilePath())->find("coins"), std::string::npos);

    int pauses = 0;
    Delegate<bool> counter([&](bool paused) { pauses += paused ? 1 : 0; });
    Platform::OnPause() += counter;
    // No Step follows this change, so the cleared dirty flag can only come from the pause
    // notification.
    Prefs::SetInt("gems", 2);
    Platform::NotifyPause(true);
    Platform::NotifyPause(true);  // focus lost and background together: one announcement
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(Prefs::dirty());
    Platform::NotifyPause(false);
    // The handler holds a reference to the local counter, while OnPause outlives the test, so it
    // must be taken off before returning.
    Platform::OnPause() -= counter;
}

TEST(PlatformSystem, RetriesAFailedSaveOnlyAfterTheNextChange) {
    TempDataDir dir;
    Runtime runtime;
    PlatformSystem system;
    Prefs::SetInt("a", 1);
    InjectWriteFaultForTesting(WriteFault::Fsync);
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(Prefs::dirty());
    runtime.Step(1.0f / 60.0f);  // no new change: no retry spinning every frame
    // The injected fault is spent on the first write, so a retry in the second step would have
    // succeeded and cleared the flag; still dirty means none was made.
    EXPECT_TRUE(Prefs::dirty());
    Prefs::SetInt("a", 2);
    runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(Prefs::dirty());
}

TEST(FileUtil, WriteFileAtomicReportsAMissingDirectory) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomic("/nonexistent-dir-for-mintline/x.json", "{}", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadFile("/nonexistent-dir-for-mintline/x.json"));
}

/*
 * Runs UserDataManager against real files in a temporary directory and checks three things
 * together: the record in memory, the bytes on disk and the log lines. Most tests prepare the
 * directory first, then call Start, which loads the record, saves it once and waits for that save.
 * Later saves may still be pending when SaveUserData returns, so tests call FlushSaves before they
 * read the disk. The save file has a .bak copy beside it, and a file that cannot be used is
 * renamed with .corrupt- in its name. Tests that loop over cases empty the directory and open a
 * new log capture for each one.
 */
#include <sys/stat.h>

#include <functional>

#include "config/ClientEnvironment.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "userdata/BinaryStringStream.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataTestSupport.h"

using Game::User::UserDataManager;
using Helpers::Config::ClientEnvironment;
using Helpers::Config::EnvironmentType;
using Helpers::User::BinaryStringStream;
using Helpers::UserData::UserProgress;

namespace {

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Platform::SetDataDirectory(_dir.path()); }

    std::string SavePath() const { return _dir.File("PlayerProgress_Local.dat"); }
    // Returns a manager whose record is loaded and already written back once, so the file on disk
    // is the manager's own output and not the bytes a test planted. The save handler is attached
    // before OnInitialize because the load it starts is what raises the event.
    std::unique_ptr<UserDataManager> Start(EnvironmentType env = EnvironmentType::Local) {
        _env = std::make_unique<ClientEnvironment>(env);
        auto manager = std::make_unique<UserDataManager>(*_env, _dir.path());
        // The opening scene saves as soon as the record is in memory.
        manager->OnUserDataLoaded += [m = manager.get()] { m->SaveUserData(); };
        manager->OnInitialize();
        EXPECT_TRUE(manager->FlushSaves());
        return manager;
    }
    // Reads the file without going through the manager. A missing file reads as empty bytes, which
    // Decode refuses, so the result is nullopt for a missing, damaged or non-record file alike.
    std::optional<UserProgress> OnDisk(const std::string& path) {
        auto text = BinaryStringStream::Decode(ReadAll(path));
        return text ? UserProgress::FromJson(*text) : std::nullopt;
    }
    // Gives full paths, in whatever order the directory iterator yields them, so callers compare
    // the count or look at a lone entry.
    std::vector<std::string> SetAsideFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(_dir.path()))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }
    // A new player has all four switches on, although a default-constructed record has Music off.
    // A failed ASSERT_TRUE leaves only this helper, which is enough to keep the next line from
    // dereferencing an unset id.
    static void ExpectFresh(const UserProgress& p) {
        EXPECT_EQ(p.CurrentMoney, 0);
        EXPECT_EQ(p.CompletedLevel, 0);
        ASSERT_TRUE(p.UserId);
        EXPECT_FALSE(p.UserId->empty());
        EXPECT_TRUE(p.Music && p.Effects && p.Notification && p.Vibration);
        EXPECT_FALSE(p.IgnoredVersions);
        EXPECT_TRUE(p.OwnedMapItems.empty());
    }

    TempDir _dir;
    std::unique_ptr<ClientEnvironment> _env;
    // Captures from the fixture's construction to its end, so counts add up over every manager a
    // test starts. A test that needs the lines of one stage opens its own Lines.
    Lines _lines;
};

}  // namespace

TEST_F(UserDataTest, AFirstRunRegistersAPlayerAndWritesTheFile) {
    int loaded = 0;
    _env = std::make_unique<ClientEnvironment>(EnvironmentType::Local);
    UserDataManager manager(*_env, _dir.path());
    // Constructing the manager loads nothing: Progress stays null until OnInitialize has run.
    EXPECT_FALSE(manager.IsUserDataLoaded());
    EXPECT_EQ(manager.Progress, nullptr);
    manager.OnUserDataLoaded += [&] {
        ++loaded;
        manager.SaveUserData();
    };
    manager.OnInitialize();
    ASSERT_TRUE(manager.FlushSaves());
    EXPECT_TRUE(manager.IsUserDataLoaded());
    EXPECT_EQ(loaded, 1);
    ExpectFresh(*manager.Progress);
    EXPECT_EQ(_lines.Count("[Game.User.UserDataManager] => New User Registered!!", engine::LogLevel::Info),
              1);
    // A summary at info; the record itself only at debug, so a large one cannot flood the log.
    const std::string json = manager.Progress->ToJson();
    auto saved = _lines.With("[Helpers.User.PrefsManager] => User Data Saved => ");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], "[Helpers.User.PrefsManager] => User Data Saved => " +
                            std::to_string(BinaryStringStream::Encode(json).size()) +
                            " bytes, level 0, money 0");
    // The whole JSON text must not appear in any info line; the summary checked above is all that
    // level carries.
    EXPECT_EQ(_lines.Count(json, engine::LogLevel::Info), 0);
    EXPECT_EQ(OnDisk(SavePath()), *manager.Progress);
    // The very first save already leaves a backup with the same record, so a later damaged file
    // can be recovered even if the player saved only once.
    EXPECT_EQ(OnDisk(SavePath() + ".bak"), *manager.Progress);
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(UserDataTest, ARecordWrittenByTheReferenceFormatterLoads) {
    // The file has to be in place before Start. Start then saves the loaded record over it, which
    // makes the byte comparison at the end a test of writing as well as reading.
    fs::copy_file(MINTLINE_TEST_DATA "/PlayerProgress_reference.dat", SavePath());
    auto manager = Start();
    const UserProgress& p = *manager->Progress;
    EXPECT_EQ(p.CurrentMoney, 125000);
    EXPECT_EQ(p.CompletedLevel, 12);
    EXPECT_TRUE(p.IsMenuTutorialDone);
    EXPECT_FALSE(p.IsCounterTutorialDone);
    EXPECT_TRUE(p.IsMoneyCatchTutorialDone);
    EXPECT_EQ(p.OwnedMapItems, (std::vector<std::string>{"fountain", "bench", "kiosk"}));
    EXPECT_EQ(p.OwnedGiftItems, (std::vector<int32_t>{2, 0}));
    EXPECT_TRUE(p.NewGiftClaimed);
    EXPECT_EQ(p.UserId, "ref-device-\xc3\xa9");
    EXPECT_FALSE(p.AdPattern);
    EXPECT_FALSE(p.Music);
    EXPECT_TRUE(p.Effects);
    EXPECT_FALSE(p.Vibration);
    EXPECT_EQ(p.IgnoredVersions, (std::vector<std::string>{"1.2"}));
    EXPECT_EQ(_lines.Count("New User Registered!!", engine::LogLevel::Info), 0);
    // Saving what was loaded gives back the reference bytes exactly.
    EXPECT_EQ(ReadAll(SavePath()), ReadAll(MINTLINE_TEST_DATA "/PlayerProgress_reference.dat"));
}

TEST_F(UserDataTest, ADamagedFileIsKeptAsideAndTreatedAsAFirstRun) {
    // The JSON is 21 characters, so the stream is 22 + 1 + 21 + 1 = 45 bytes. Cutting five removes
    // the closing byte and four characters, leaving 17 where the prefix announces 21.
    const std::string valid = BinaryStringStream::Encode(R"({"completed_level":4})");
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not a stream", "garbage bytes"},
        {"root is not a string", valid.substr(0, 17) + "\x0c\x01\x00\x00\x00\x0b"},
        {"stream ends early", valid.substr(0, valid.size() - 5)},
        {"string is not JSON", BinaryStringStream::Encode("not json")},
        {"JSON null", BinaryStringStream::Encode("null")},
        {"JSON array", BinaryStringStream::Encode("[1,2]")},
        {"wrong value type", BinaryStringStream::Encode(R"({"current_money":"many"})")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Clears the previous case's .bak as well as its set-aside file. A backup left here would
        // be recovered and the first-run path would not be reached; an old .corrupt- file would
        // upset the count.
        for (const auto& f : fs::directory_iterator(_dir.path())) fs::remove_all(f.path());
        WriteAll(SavePath(), bytes);
        Lines lines;
        auto manager = Start();
        ExpectFresh(*manager->Progress);
        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), bytes);  // the damaged bytes survive for recovery by hand
        // rfind with start position 0 can match only at the beginning, so this checks that the
        // name starts with the save path.
        EXPECT_EQ(aside[0].rfind(SavePath() + ".corrupt-", 0), 0u);
        EXPECT_EQ(lines.Count("kept as " + aside[0], engine::LogLevel::Error), 1);
        EXPECT_EQ(OnDisk(SavePath()), *manager->Progress);
    }
}

TEST_F(UserDataTest, AnUnreadableSaveIsKeptAsideToo) {
    fs::create_directory(SavePath());  // reading fails with an I/O error
    auto manager = Start();
    ExpectFresh(*manager->Progress);
    EXPECT_EQ(SetAsideFiles().size(), 1u);
    // The directory must have been moved off this name before the new record could be written as a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(SavePath()));
}

TEST_F(UserDataTest, LoadedFieldsFollowTheFileAndUnknownKeysGoAtTheNextSave) {
    WriteAll(SavePath(),
             BinaryStringStream::Encode(
                 R"({"current_money":77,"effects_state":true,"legacy_key":"x","ignored_versions":null})"));
    auto manager = Start();
    const UserProgress& p = *manager->Progress;
    EXPECT_EQ(p.CurrentMoney, 77);
    EXPECT_FALSE(p.Music);  // a missing switch reads as off, not the new-player default
    EXPECT_TRUE(p.Effects);
    // A file without an id still counts as a loaded record: no id is made up for it, unlike on a
    // first run.
    EXPECT_FALSE(p.UserId);
    EXPECT_FALSE(p.IgnoredVersions);
    std::string written = *BinaryStringStream::Decode(ReadAll(SavePath()));
    EXPECT_EQ(written.find("legacy_key"), std::string::npos);
    EXPECT_NE(written.find(R"("ignored_versions":null)"), std::string::npos);
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(UserDataTest, ClaimingAnOwnedMapItemChangesNothing) {
    auto manager = Start();
    // MapItemClaimed takes either an object with an Id or the id itself, and the test uses both
    // forms. Items are kept in the order they were claimed.
    struct Item {
        std::string Id;
    };
    manager->MapItemClaimed(Item{"fountain"});
    manager->MapItemClaimed("bench");
    ASSERT_TRUE(manager->FlushSaves());
    // Both baselines are taken after a flush, so a save still pending from the first two claims
    // cannot be mistaken for one caused by the repeated claim.
    const std::string before = ReadAll(SavePath());
    const int saves = _lines.Count("User Data Saved", engine::LogLevel::Info);
    manager->MapItemClaimed(Item{"fountain"});
    // Without this flush a wrongly queued save might not have been written or logged yet, and the
    // checks below would pass too early.
    ASSERT_TRUE(manager->FlushSaves());
    EXPECT_EQ(manager->Progress->OwnedMapItems, (std::vector<std::string>{"fountain", "bench"}));
    EXPECT_EQ(_lines.Count("User Data Saved", engine::LogLevel::Info), saves);
    EXPECT_EQ(ReadAll(SavePath()), before);
    EXPECT_EQ(OnDisk(SavePath())->OwnedMapItems, manager->Progress->OwnedMapItems);
}

TEST_F(UserDataTest, EachEnvironmentKeepsItsOwnFile) {
    auto local = Start(EnvironmentType::Local);
    local->Progress->CompletedLevel = 9;
    local->SaveUserData();
    // Opened after the local manager has started, so the one registration counted below belongs to
    // the production manager.
    Lines lines;
    auto production = Start(EnvironmentType::Production);
    EXPECT_EQ(production->prefsManager().fileName(), "PlayerProgress_Production.dat");
    EXPECT_EQ(production->Progress->CompletedLevel, 0);
    EXPECT_EQ(lines.Count("New User Registered!!", engine::LogLevel::Info), 1);
    EXPECT_TRUE(fs::exists(_dir.File("PlayerProgress_Production.dat")));
    // The level 9 save was only requested above, so it must be flushed before the file is read.
    ASSERT_TRUE(local->FlushSaves());
    EXPECT_EQ(OnDisk(SavePath())->CompletedLevel, 9);
}

TEST_F(UserDataTest, AFailedSaveIsRetriedAndSaidOnce) {
    auto manager = Start();
    manager->Progress->CurrentMoney = 10;
    manager->SaveUserData();
    ASSERT_TRUE(manager->FlushSaves());
    const std::string before = ReadAll(SavePath());
    for (auto fault :
         {engine::WriteFault::ShortWrite, engine::WriteFault::Fsync, engine::WriteFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        manager->Progress->CurrentMoney += 5;
        // Each of these faults clears itself after one failed attempt, unlike DiskFull in the next
        // test, which lasts until None is injected. Money goes 15, 20, 25 over the three rounds,
        // so every round has a new value to find on disk.
        engine::InjectWriteFaultForTesting(fault);
        manager->SaveUserData();
        // The fault costs one attempt; the retry of the same record lands.
        EXPECT_TRUE(manager->FlushSaves());
        EXPECT_EQ(OnDisk(SavePath())->CurrentMoney, manager->Progress->CurrentMoney);
    }
    EXPECT_NE(ReadAll(SavePath()), before);
    // One error and one recovery line for each of the three faults: a success in between lets the
    // next failure be reported again.
    EXPECT_EQ(_lines.Count("User data could not be saved to " + SavePath(), engine::LogLevel::Error), 3);
    EXPECT_EQ(_lines.Count("User data saved again after 1 failed attempts", engine::LogLevel::Info), 3);
    for (const auto& e : fs::directory_iterator(_dir.path()))  // no temporary file left behind
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(UserDataTest, AFullDiskLosesNothingOnceSpaceIsBack) {
    auto manager = Start();
    const std::string before = ReadAll(SavePath());
    engine::InjectWriteFaultForTesting(engine::WriteFault::DiskFull);
    // Five records are saved while nothing can be written. Only the last, level 5 with 500 money,
    // has to reach the disk later; the older ones may be dropped.
    for (int level = 1; level <= 5; ++level) {
        manager->Progress->CompletedLevel = level;
        manager->Progress->CurrentMoney = level * 100;
        manager->SaveUserData();
    }
    EXPECT_FALSE(manager->FlushSaves());
    EXPECT_FALSE(manager->SaveUserData());  // says the record is not on disk yet
    EXPECT_FALSE(manager->FlushSaves());
    EXPECT_EQ(ReadAll(SavePath()), before);  // the old record stays whole meanwhile
    // Two flushes and six saves have failed by now, yet the log holds a single error line for the
    // whole outage.
    EXPECT_EQ(_lines.Count("User data could not be saved", engine::LogLevel::Error), 1);

    engine::InjectWriteFaultForTesting(engine::WriteFault::None);
    // No new save is requested here. The flush alone writes the record that was left pending,
    // which shows that the failed attempts did not discard it.
    EXPECT_TRUE(manager->FlushSaves());
    auto saved = OnDisk(SavePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->CompletedLevel, 5);
    EXPECT_EQ(saved->CurrentMoney, 500);
    EXPECT_TRUE(manager->SaveUserData());
}

TEST_F(UserDataTest, TheNewestRecordWinsAndAClosedManagerLeavesItOnDisk) {
    {
        auto manager = Start();
        for (int i = 1; i <= 200; ++i) {
            manager->Progress->CurrentMoney = i;
            manager->SaveUserData();
        }
    }  // a normal exit: no flush by the caller
    auto reloaded = Start();
    EXPECT_EQ(reloaded->Progress->CurrentMoney, 200);
    EXPECT_EQ(OnDisk(SavePath() + ".bak")->CurrentMoney, 200);
}

TEST_F(UserDataTest, SavingIntoAnUnwritableDirectoryIsLoggedAndTheGameGoesOn) {
    // A path under a regular file cannot be created or written, even by root.
    const std::string blocker = _dir.File("not_a_directory");
    WriteAll(blocker, "x");
    ClientEnvironment env;
    // The data directory does not exist and cannot be made, so loading finds no file and still has
    // to give a usable first-run record.
    UserDataManager manager(env, blocker + "/data");
    manager.OnInitialize();
    ExpectFresh(*manager.Progress);
    manager.Progress->CurrentMoney = 50;
    manager.SaveUserData();
    EXPECT_FALSE(manager.FlushSaves());
    EXPECT_EQ(manager.Progress->CurrentMoney, 50);
    EXPECT_EQ(_lines.Count("User data could not be saved", engine::LogLevel::Error), 1);
}

TEST_F(UserDataTest, DeletingRemovesTheFileButKeepsTheRecordForTheNextSave) {
    auto manager = Start();
    manager->Progress->CurrentMoney = 3;
    manager->SaveUserData();
    // The save just before this is not flushed, so deleting must also deal with a pending write;
    // one landing afterwards would bring the file back. The backup goes too, or the next start
    // would recover the deleted record from it.
    manager->DeleteUserData();
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(fs::exists(SavePath() + ".bak"));
    EXPECT_EQ(manager->Progress->CurrentMoney, 3);
    // The record has not changed since the previous save. It must be written all the same, because
    // the file that held it is gone.
    manager->SaveUserData();
    ASSERT_TRUE(manager->FlushSaves());
    EXPECT_EQ(OnDisk(SavePath())->CurrentMoney, 3);
}

TEST_F(UserDataTest, GoingToTheBackgroundSavesTheRecord) {
    auto manager = Start();
    manager->Progress->CompletedLevel = 6;
    // The test calls neither SaveUserData nor FlushSaves, so the pause notification alone has to
    // request the save and wait for it.
    engine::Platform::NotifyPause(true);
    EXPECT_EQ(OnDisk(SavePath())->CompletedLevel, 6);  // on disk before the pause handler returns
    engine::Platform::NotifyPause(false);
}

TEST_F(UserDataTest, OutOfRangeValuesAreBroughtIntoRangeWithALogLine) {
    struct Case {
        const char* json;
        int32_t money, level;
        const char* logged;  // empty: nothing to say
    };
    // Values below 0 become 0 and a level above kMaxCompletedLevel becomes that maximum. Money may
    // use the full int32 range upwards, and the last row shows that a level of 1000000 is still
    // accepted without a warning.
    const Case cases[] = {
        {R"({"current_money":5,"completed_level":3})", 5, 3, ""},
        {R"({"current_money":-40,"completed_level":3})", 0, 3, "\"current_money\" -40 is outside"},
        {R"({"current_money":5,"completed_level":-3})", 5, 0, "\"completed_level\" -3 is outside"},
        {R"({"current_money":5,"completed_level":2147483647})", 5, UserProgress::kMaxCompletedLevel,
         "\"completed_level\" 2147483647 is outside"},
        {R"({"current_money":2147483647,"completed_level":1000000})", 2147483647, 1000000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        for (const auto& f : fs::directory_iterator(_dir.path())) fs::remove_all(f.path());
        WriteAll(SavePath(), BinaryStringStream::Encode(c.json));
        Lines lines;
        auto manager = Start();
        EXPECT_EQ(manager->Progress->CurrentMoney, c.money);
        EXPECT_EQ(manager->Progress->CompletedLevel, c.level);
        // An empty expected text has a zero first character, which selects a count of 0 for the
        // rows already in range.
        EXPECT_EQ(lines.Count("Saved progress out of range", engine::LogLevel::Warning), *c.logged ? 1 : 0);
        if (*c.logged) {
            EXPECT_EQ(lines.Count(c.logged, engine::LogLevel::Warning), 1);
        }
        EXPECT_EQ(OnDisk(SavePath())->CompletedLevel, c.level);
    }
    // The level is brought into range before one is added, since 2147483647 + 1 would overflow an
    // int32. In the same way -3 first becomes 0 and then gives level 1.
    EXPECT_EQ(UserProgress::LevelToPlay(2147483647), UserProgress::kMaxCompletedLevel + 1);
    EXPECT_EQ(UserProgress::LevelToPlay(-3), 1);
    EXPECT_EQ(UserProgress::AfterCompleting(UserProgress::kMaxCompletedLevel),
              UserProgress::kMaxCompletedLevel);
    EXPECT_EQ(UserProgress::AfterCompleting(4), 5);
}

TEST_F(UserDataTest, ADamagedOrShrunkRecordIsRecoveredFromTheBackup) {
    UserProgress good;
    good.CurrentMoney = 900;
    good.CompletedLevel = 3;
    good.Music = true;
    good.UserId = "device";
    const std::string goodBytes = BinaryStringStream::Encode(good.ToJson());
    std::string renamedKey = good.ToJson();
    // The new key has the same 15 characters, so the stream and the JSON both stay valid and only
    // the key is missing. Without a backup such a file loads with level 0; beside a fuller backup
    // it counts as damaged and the backup wins.
    renamedKey.replace(renamedKey.find("completed_level"), 15, "completed_lev3l");
    const std::pair<const char*, std::string> cases[] = {
        {"a key renamed by a flipped byte", BinaryStringStream::Encode(renamedKey)},
        {"a cut stream", goodBytes.substr(0, goodBytes.size() / 2)},
        {"not JSON", BinaryStringStream::Encode("{\"current_money\":9")},
        {"missing", ""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        for (const auto& f : fs::directory_iterator(_dir.path())) fs::remove_all(f.path());
        // Empty bytes stand for a file that is not there at all, which is why nothing is set aside
        // in that case.
        if (!bytes.empty()) WriteAll(SavePath(), bytes);
        WriteAll(SavePath() + ".bak", goodBytes);
        Lines lines;
        auto manager = Start();
        EXPECT_EQ(*manager->Progress, good);
        // The log wording depends on how the main file was lost, and the two texts do not contain
        // each other. The sum must be exactly 1, so the recovery is reported once whichever
        // applies.
        EXPECT_EQ(lines.Count("recovered the record from " + SavePath() + ".bak", engine::LogLevel::Warning) +
                      lines.Count("Recovered the player record from " + SavePath() + ".bak",
                                  engine::LogLevel::Warning),
                  1);
        EXPECT_EQ(lines.Count("New User Registered!!", engine::LogLevel::Info), 0);
        EXPECT_EQ(SetAsideFiles().size(), bytes.empty() ? 0u : 1u);
        EXPECT_EQ(OnDisk(SavePath()), good);
    }
}

TEST_F(UserDataTest, ASaveThatIsNoRegularFileIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // These are paths where a plain read would go wrong: opening a FIFO for reading waits for a
    // writer, /dev/zero never ends, and 5 MB is over the size limit. The kind and size must
    // therefore be settled before the content is read.
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO"},
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "it is a directory"},
        {"link to an endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "it is a character device"},
        {"oversize", [](const std::string& p) { WriteAll(p, std::string(5 * 1024 * 1024, 'x')); },
         "more than the 4.0 MB a record may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : fs::directory_iterator(_dir.path())) fs::remove_all(f.path());
        c.make(SavePath());
        Lines lines;
        auto manager = Start();
        ExpectFresh(*manager->Progress);
        EXPECT_EQ(lines.Count(c.reason, engine::LogLevel::Error), 1);
        // symlink_status does not follow links, so a link still standing at the save path would
        // fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SavePath())));
        EXPECT_EQ(OnDisk(SavePath()), *manager->Progress);
    }
}

TEST_F(UserDataTest, TemporariesOfInterruptedSavesAreRemovedAtStart) {
    auto first = Start();
    // Closes the first manager so that its saves are finished before the leftovers are planted for
    // the next start to find.
    first.reset();
    for (const char* name :
         {"PlayerProgress_Local.dat.tmp.a1B2c3", "PlayerProgress_Local.dat.bak.tmp.ZZZZZZ"})
        WriteAll(_dir.File(name), "half a record");
    // The suffix has seven characters where the two removed names have six after ".tmp.".
    WriteAll(_dir.File("PlayerProgress_Local.dat.tmp.notours"), "kept");  // not mkstemp's shape
    auto manager = Start();
    EXPECT_FALSE(fs::exists(_dir.File("PlayerProgress_Local.dat.tmp.a1B2c3")));
    EXPECT_FALSE(fs::exists(_dir.File("PlayerProgress_Local.dat.bak.tmp.ZZZZZZ")));
    EXPECT_TRUE(fs::exists(_dir.File("PlayerProgress_Local.dat.tmp.notours")));
    EXPECT_EQ(_lines.Count("Removed 2 temporary files of interrupted saves", engine::LogLevel::Info), 1);
}

TEST_F(UserDataTest, ARecordReadAheadIsTakenOnlyWhileItsFileIsUnchanged) {
    auto writer = Start();
    writer->Progress->CurrentMoney = 100;
    writer->SaveUserData();
    ASSERT_TRUE(writer->FlushSaves());
    // Loads with a separate manager that has no save handler, so the test's load does not rewrite
    // the file, while the writer stays open and can change it between a read ahead and the load.
    auto load = [&] {
        ClientEnvironment env(EnvironmentType::Local);
        UserDataManager manager(env, _dir.path());
        manager.OnInitialize();
        return manager.Progress->CurrentMoney;
    };
    // Unchanged since the read ahead: the load gives what is on disk.
    Helpers::User::PrefsManager::ReadAhead(EnvironmentType::Local, _dir.path());
    EXPECT_EQ(load(), 100);

    // Saved after the read ahead: the newer record wins.
    Helpers::User::PrefsManager::ReadAhead(EnvironmentType::Local, _dir.path());
    writer->Progress->CurrentMoney = 250;
    writer->SaveUserData();
    ASSERT_TRUE(writer->FlushSaves());
    EXPECT_EQ(load(), 250);

    // Damaged after the read ahead: it is set aside and the backup gives the record back.
    Helpers::User::PrefsManager::ReadAhead(EnvironmentType::Local, _dir.path());
    ASSERT_TRUE(engine::WriteFileAtomic(SavePath(), "not a record"));
    // The backup also holds 250, because the writer's last save updated both files; the value read
    // ahead is not needed to get it back.
    EXPECT_EQ(load(), 250);
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

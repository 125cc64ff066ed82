/*
 * Holds the record writer to the exact bytes the JSON library produces, first in memory and then
 * through real saves on disk. LibraryJson is the reference, and kOddStrings supplies control
 * characters, multi-byte text and malformed UTF-8. The first test compares ToJson and AppendJson
 * with that reference for each record; the second saves long and short records in turn through
 * PrefsManager and compares the files. A new field in the record needs an entry in LibraryJson at
 * the matching position.
 */
#include <nlohmann/json.hpp>

#include "userdata/BinaryStringStream.h"
#include "userdata/PrefsManager.h"
#include "userdata/UserDataTestSupport.h"
#include "userdata/UserProgress.h"

using Helpers::User::BinaryStringStream;
using Helpers::User::PrefsManager;
using Helpers::UserData::UserProgress;

namespace {

// The record as the JSON library wrote it before the save got its own writer; files on players'
// phones hold these bytes, so the two must never differ.
std::string LibraryJson(const UserProgress& p) {
    using nlohmann::json;
    using nlohmann::ordered_json;
    auto orNull = [](const std::optional<std::string>& s) {
        return s ? ordered_json(*s) : ordered_json(nullptr);
    };
    // This type keeps keys in insertion order, so the order of the assignments below is the order
    // of the bytes.
    ordered_json j;
    j["current_money"] = p.CurrentMoney;
    j["completed_level"] = p.CompletedLevel;
    j["is_menu_tutorial_done"] = p.IsMenuTutorialDone;
    j["is_color_tutorial_done"] = p.IsColorTutorialDone;
    j["is_print_tutorial_done"] = p.IsPrintTutorialDone;
    j["is_cut_tutorial_done"] = p.IsCutTutorialDone;
    j["is_fligran_tutorial_done"] = p.IsFligranTutorialDone;
    j["is_counter_tutorial_done"] = p.IsCounterTutorialDone;
    j["is_separate_tutorial_done"] = p.IsSeparateTutorialDone;
    j["is_sort_tutorial_done"] = p.IsSortTutorialDone;
    j["is_atm_tutorial_done"] = p.IsAtmTutorialDone;
    j["is_sort_atm_tutorial_done"] = p.IsSortAtmTutorialDone;
    j["is_money_catch_tutorial_done"] = p.IsMoneyCatchTutorialDone;
    j["is_rate_us_showed"] = p.IsRateUsShowed;
    j["owned_map_items"] = p.OwnedMapItems;
    j["owned_gift_items"] = p.OwnedGiftItems;
    j["new_gift_claimed"] = p.NewGiftClaimed;
    j["ad_pattern"] = orNull(p.AdPattern);
    j["user_id"] = orNull(p.UserId);
    j["advertisement_id"] = orNull(p.AdvertisementId);
    j["apps_flyer_id"] = orNull(p.AppsflyerId);
    j["music_state"] = p.Music;
    j["effects_state"] = p.Effects;
    j["notification_state"] = p.Notification;
    j["vibration_state"] = p.Vibration;
    j["ignored_versions"] = p.IgnoredVersions ? ordered_json(*p.IgnoredVersions) : ordered_json(nullptr);
    // Compact output with non-ASCII text left unescaped. Malformed UTF-8 becomes the replacement
    // character, where the default handler would throw.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Strings that take every escaping and replacement path of the library's writer.
const std::string kOddStrings[] = {
    "",
    "plain-id_0123",
    "quote\" backslash\\ slash/",
    "\b\f\n\r\t",
    std::string("nul\0inside", 10),
    "\x01\x1f\x7f",
    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xb5 \xf4\x8f\xbf\xbf \xed\x9f\xbf",
    "lone continuation \x80 here",
    "cut short at the end \xe2\x82",
    "overlong \xc0\x80 and \xe0\x80\xaf",
    "surrogate \xed\xa0\x80",
    "past the top \xf4\x90\x80\x80 and \xf5\x80",
    "lead then ascii \xc3"
    "A \xf0\x9f"
    "B",
    "\xff\xfe",
};

}  // namespace

TEST(RecordWriter, WritesTheLibrarysBytesForEveryRecord) {
    std::vector<UserProgress> records;
    records.emplace_back();  // all defaults: empty lists, nulls
    UserProgress full;
    full.CurrentMoney = UserProgress::kMaxMoney;
    // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit in an int
    // literal.
    full.CompletedLevel = -2147483647 - 1;
    full.IsMenuTutorialDone = full.IsCutTutorialDone = full.IsMoneyCatchTutorialDone = true;
    full.IsRateUsShowed = full.NewGiftClaimed = full.Vibration = true;
    full.OwnedMapItems = {"fountain", "bench", "street_lamp"};
    full.OwnedGiftItems = {0, -1, 7, 2147483647};
    full.AdPattern = "RRI";
    full.UserId = "device-1";
    // An empty string has to be written as "" while the unset AppsflyerId becomes null. The empty
    // version list below draws the same line between [] and null.
    full.AdvertisementId = "";
    full.IgnoredVersions = std::vector<std::string>{};
    records.push_back(full);
    full.IgnoredVersions = std::vector<std::string>{"1.0.3", "2.0"};
    records.push_back(full);
    for (const std::string& odd : kOddStrings) {
        UserProgress p;
        p.UserId = odd;
        // Doubling puts the start of the string right after its end, so a sequence cut short at
        // the end is also tried in mid-string.
        p.AppsflyerId = odd + odd;
        p.OwnedMapItems = {odd, "x", odd};
        p.IgnoredVersions = std::vector<std::string>{odd};
        records.push_back(p);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        // Index 0 is the default record, 1 and 2 are the full ones, and from 3 on the index minus
        // 3 is the entry in kOddStrings.
        SCOPED_TRACE(i);
        const std::string expected = LibraryJson(records[i]);
        EXPECT_EQ(records[i].ToJson(), expected);
        // A kept buffer holds the last record; the next is appended after what the caller left.
        std::string kept = "prefix";
        records[i].AppendJson(kept);
        EXPECT_EQ(kept, "prefix" + expected);
    }
}

TEST(RecordWriter, SuccessiveSavesWriteEachRecordWhole) {
    // The saver reuses its buffers, so a short record after a long one must not keep the tail.
    TempDir dir;
    Helpers::Config::ClientEnvironment env;
    UserProgress longer;
    longer.OwnedMapItems.assign(40, "a-long-map-item-name");
    // This entry contains overlong sequences, so the long record also goes through the replacement
    // path.
    longer.UserId = kOddStrings[9];
    UserProgress shorter;
    shorter.CurrentMoney = 12;
    // The counter is static and may already include saves from other tests, so the difference is
    // what counts.
    const uint64_t savesBefore = PrefsManager::SavesMade();
    {
        PrefsManager prefs(env, dir.path());
        for (const UserProgress* p : {&longer, &shorter, &longer, &shorter}) {
            (void)prefs.SaveUserData(*p);
            // The file is read right afterwards, so the save has to be finished by then.
            ASSERT_TRUE(prefs.Flush());
            EXPECT_EQ(ReadAll(prefs.userDataPath()), BinaryStringStream::Encode(LibraryJson(*p)));
        }
        // The last two records differ, so equality shows that the backup holds the newest record
        // and not the one before it.
        EXPECT_EQ(ReadAll(prefs.backupPath()), ReadAll(prefs.userDataPath()));
    }
    // One write for each of the four calls, with none added when prefs was destroyed.
    EXPECT_EQ(PrefsManager::SavesMade() - savesBefore, 4u);
    PrefsManager reader(env, dir.path());
    EXPECT_EQ(reader.LoadUserData(), shorter);
}

/*
 * Loads and saves the player's progress as JSON inside a binary stream, with one file per
 * environment and a backup beside it. Loading first lets pending writes finish, then reads both
 * files, taking a read started by ReadAhead if the file has not changed since, and chooses between
 * them. A damaged main file is renamed, not deleted. Saving serializes into buffers the manager
 * reuses and hands the bytes to a SaveWriter, which is created on first use.
 */
#include "userdata/PrefsManager.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <map>
#include <system_error>

#include <sys/stat.h>

#include "core/LogManager.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "userdata/BinaryStringStream.h"
#include "userdata/SaveWriter.h"

namespace Helpers::User {
namespace {

using LogSystem::LogManager;
namespace fs = std::filesystem;

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The longest long long takes 20 characters with its sign, so the buffer always suffices and the
// error code can be ignored.
void AppendNumber(std::string& out, long long value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

void WriteSummary(std::string& out, size_t bytes, const Helpers::UserData::UserProgress& p) {
    out.clear();
    AppendNumber(out, static_cast<long long>(bytes));
    out.append(" bytes, level ");
    AppendNumber(out, p.CompletedLevel);
    out.append(", money ");
    AppendNumber(out, p.CurrentMoney);
}

// Shared by all managers. Relaxed order is enough because the count guards no other data.
std::atomic<uint64_t> g_savesMade{0};

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

}  // namespace

std::string PrefsManager::FileNameFor(Helpers::Config::EnvironmentType environment) {
    return "PlayerProgress_" + Helpers::Config::EnvironmentTypeName(environment) + ".dat";
}

PrefsManager::PrefsManager(const Helpers::Config::ClientEnvironment& clientEnvironment,
                           std::string dataDirectory)
    : _fileName(FileNameFor(clientEnvironment.EnvironmentType)),
      _clientEnvironment(&clientEnvironment),
      _dataDirectory(dataDirectory.empty() ? engine::Platform::DataDirectory() : std::move(dataDirectory)) {
    _userDataPath = _dataDirectory + "/" + _fileName;
    _backupPath = _userDataPath + ".bak";
}

PrefsManager::~PrefsManager() = default;

SaveWriter& PrefsManager::Writer() {
    // A manager that only loads never creates a writer, which is why Flush and DeleteUserData test
    // for one.
    if (!_writer) _writer = std::make_unique<SaveWriter>(_userDataPath, _backupPath, _dataDirectory);
    return *_writer;
}

namespace {

// Enough of a file's identity to tell that it was not replaced or changed since it was read.
struct FileStamp {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// A missing path gives the default stamp, so a file absent at both moments compares as unchanged.
FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat link {};
    // lstat sees the link itself, so a dangling link still counts as existing.
    if (lstat(path.c_str(), &link) != 0) return stamp;
    stamp.exists = true;
    struct stat st {};
    // The target's identity when it is a link; a dangling one keeps the link's.
    if (stat(path.c_str(), &st) != 0) st = link;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The change time also moves when a file's modification time is set back by hand, so such an
    // edit still shows.
    stamp.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

struct PrefsManager::ReadAheadResult {
    FileStamp stamp;
    Loaded loaded;
};

namespace {
// Only the main thread starts and takes reads ahead; each read's future carries it across.
std::map<std::string, std::future<std::shared_ptr<PrefsManager::ReadAheadResult>>>& ReadsAhead() {
    static std::map<std::string, std::future<std::shared_ptr<PrefsManager::ReadAheadResult>>> reads;
    return reads;
}
}  // namespace

void PrefsManager::ReadAhead(Helpers::Config::EnvironmentType environment, const std::string& dataDirectory) {
    const std::string dir = dataDirectory.empty() ? engine::Platform::DataDirectory() : dataDirectory;
    const std::string path = dir + "/" + FileNameFor(environment);
    // Both files are read ahead because LoadUserData examines both, even when the main one is
    // good.
    for (const std::string& file : {path, path + ".bak"}) {
        // The path is captured by value, since the loop variable may be gone before the read runs.
        auto read = [file] {
            auto result = std::make_shared<ReadAheadResult>();
            // Stamped first: a change while it is read makes the stamp differ afterwards.
            result->stamp = StampOf(file);
            result->loaded = Read(file);
            return result;
        };
        ReadsAhead()[file] = engine::RunAhead(read);
    }
}

PrefsManager::Loaded PrefsManager::ReadOrTakeAhead(const std::string& path) {
    auto& reads = ReadsAhead();
    if (auto it = reads.find(path); it != reads.end()) {
        // Waits if the read is still running. The entry is erased next, so a result is used at
        // most once and a later load reads the disk again.
        std::shared_ptr<ReadAheadResult> ahead = it->second.get();
        reads.erase(it);
        // A differing stamp drops the early result and falls through to a fresh read.
        if (ahead && ahead->stamp == StampOf(path)) return std::move(ahead->loaded);
    }
    return Read(path);
}

// The result has three outcomes: exists false for no file, exists true without a record for an
// unusable one with the reason in why, and a record when every step succeeded.
PrefsManager::Loaded PrefsManager::Read(const std::string& path) {
    Loaded out;
    std::error_code ec;
    // The link is not followed, so a dangling one is reported as an unusable file and not as a
    // missing one.
    const auto status = fs::symlink_status(path, ec);
    if (ec || status.type() == fs::file_type::not_found) return out;
    out.exists = true;
    auto bytes = engine::ReadRegularFile(path, kMaxRecordBytes, &out.why);
    if (!bytes) return out;
    auto text = BinaryStringStream::Decode(*bytes, &out.why);
    if (!text) return out;
    out.record = Helpers::UserData::UserProgress::FromJson(*text, &out.why, &out.keys);
    return out;
}

std::optional<Helpers::UserData::UserProgress> PrefsManager::LoadUserData() {
    // Has to precede the reads and the cleanup: a save still on its way could make the loaded
    // record out of date or lose its temporary file.
    SaveWriter::FlushAllFor(_userDataPath);
    // Nothing writes these files now, so temporaries beside them are leftovers of a killed save.
    const int stale =
        engine::RemoveStaleTemporaries(_userDataPath) + engine::RemoveStaleTemporaries(_backupPath);
    if (stale > 0)
        LogManager::Log(kLogName,
                        "Removed " + std::to_string(stale) + " temporary files of interrupted saves");

    Loaded current = ReadOrTakeAhead(_userDataPath);
    Loaded backup = ReadOrTakeAhead(_backupPath);
    if (backup.exists && !backup.record)
        LogManager::LogWarning(kLogName, "The backup " + _backupPath + " is unusable (" + backup.why +
                                             "); it is replaced at the next save");

    std::optional<Helpers::UserData::UserProgress> chosen;
    if (current.record) {
        std::vector<std::string> lost;
        // Only keys the backup has and the main file lacks count. With A, B, C in the backup and
        // A, C in the main file, B is lost and the backup wins; extra keys in the main file do no
        // harm.
        if (backup.record)
            for (const auto& key : backup.keys)
                if (std::find(current.keys.begin(), current.keys.end(), key) == current.keys.end())
                    lost.push_back(key);
        if (lost.empty()) {
            chosen = std::move(current.record);
        } else {
            // A record that lost keys its backup had was damaged in a way that still parses.
            SetDamagedFileAside(_userDataPath, "it lacks " + Join(lost));
            LogManager::LogWarning(kLogName, "Recovered the player record from " + _backupPath);
            chosen = std::move(backup.record);
        }
    } else if (current.exists) {
        // Without a usable backup the result stays empty, the same answer as when neither file
        // exists.
        SetDamagedFileAside(_userDataPath, current.why);
        if (backup.record) {
            LogManager::LogWarning(kLogName, "Recovered the player record from " + _backupPath);
            chosen = std::move(backup.record);
        }
    } else if (backup.record) {
        LogManager::LogWarning(
            kLogName,
            "No " + _fileName + " but its backup is there; recovered the record from " + _backupPath);
        chosen = std::move(backup.record);
    }
    // Applies to a record from either file, so callers get clamped values whichever was chosen.
    if (chosen)
        for (const std::string& change : chosen->ClampToValidRanges())
            LogManager::LogWarning(kLogName, "Saved progress out of range: " + change);
    return chosen;
}

void PrefsManager::SetDamagedFileAside(const std::string& path, const std::string& reason) {
    std::string aside = path + ".corrupt-" + UtcStamp();
    std::error_code ec;
    // Two files set aside within one second would share a name, so a counter is added until the
    // name is free: -1, then -2. A dangling link also counts as taken.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        LogManager::LogError(kLogName, "Saved progress " + path + " is damaged (" + reason +
                                           ") and could not be moved aside (" + ec.message() + ")");
        // The file stays in place and _lastSetAsidePath keeps its earlier value.
        return;
    }
    _lastSetAsidePath = aside;
    LogManager::LogError(kLogName,
                         "Saved progress " + path + " is damaged (" + reason + "); kept as " + aside);
}

uint64_t PrefsManager::SavesMade() {
    return g_savesMade.load(std::memory_order_relaxed);
}

bool PrefsManager::SaveUserData(const Helpers::UserData::UserProgress& userData) {
    g_savesMade.fetch_add(1, std::memory_order_relaxed);
    // The text, bytes and summary live in members, so repeated saves can reuse their memory.
    _json.clear();
    userData.AppendJson(_json);
    BinaryStringStream::EncodeInto(_json, _bytes);
    // The whole record only at debug: a large one would flood the log on every save.
    if (engine::Log::Enabled(engine::LogLevel::Debug))
        engine::Log::Write(engine::LogLevel::Debug,
                           std::string("[") + kLogName + "] => User Data Saved => " + _json);
    WriteSummary(_summary, _bytes.size(), userData);
    SaveWriter& writer = Writer();
    // Read before Submit, so the returned value speaks of the writer's state before this save and
    // not of this save's own outcome.
    const bool wasHealthy = writer.healthy();
    writer.Submit(_bytes, _summary);
    return wasHealthy;
}

bool PrefsManager::Flush() {
    // With no writer nothing was ever submitted, which counts as success.
    return !_writer || _writer->Flush();
}

void PrefsManager::DeleteUserData() {
    // Comes before the removals, since a save written after them would bring the files back.
    if (_writer) _writer->Discard();
    std::error_code ec;
    // A missing file is not an error here, and other failures are ignored. Copies set aside as
    // damaged are left alone.
    fs::remove(_userDataPath, ec);
    fs::remove(_backupPath, ec);
}

}  // namespace Helpers::User

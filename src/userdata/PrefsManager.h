#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ClientEnvironment.h"
#include "engine/core/Object.h"
#include "userdata/UserProgress.h"

namespace Helpers::User {

class SaveWriter;

/// The player record's file: "PlayerProgress_<Environment>.dat" in the data directory, the JSON
/// text inside a binary string stream, and beside it "<name>.bak", the last record written
/// successfully, in the same format. Saves are atomic and written off the main thread; a
/// damaged file is kept aside and the record recovered from the backup when it can be.
class PrefsManager {
public:
    static constexpr const char* kLogName = "Helpers.User.PrefsManager";
    /// A record is a few hundred bytes; anything this large is not one.
    static constexpr size_t kMaxRecordBytes = 4u * 1024u * 1024u;

    /// Fixes the file name and path now; an empty directory means the platform's data directory.
    explicit PrefsManager(const Helpers::Config::ClientEnvironment& clientEnvironment,
                          std::string dataDirectory = {});
    /// Writes any record still waiting before it goes.
    ~PrefsManager();

    /// The saved record, or nothing for a missing or unusable file with no usable backup. An
    /// unusable file is renamed to "<name>.corrupt-<UTC time>" first, so no save overwrites it.
    /// Out-of-range values are brought into range, each change logged.
    std::optional<Helpers::UserData::UserProgress> LoadUserData();
    /// Hands this record to the writer. False when an earlier record could not be written yet
    /// (it is retried; the newest record always wins).
    [[nodiscard]] bool SaveUserData(const Helpers::UserData::UserProgress& userData);
    /// Reads the record file of an environment and its backup on a worker (at once in builds
    /// without threads), for start-up's LoadUserData to take instead of reading them then. It takes
    /// a file read ahead only while the file is still the one read.
    static void ReadAhead(Helpers::Config::EnvironmentType environment, const std::string& dataDirectory);
    /// Saves handed to any writer in this process so far, so a frame that saved can be told apart.
    static uint64_t SavesMade();
    /// Waits until every record handed over is on disk; false when the newest is not.
    [[nodiscard]] bool Flush();
    void DeleteUserData();

    const std::string& fileName() const { return _fileName; }
    const std::string& userDataPath() const { return _userDataPath; }
    const std::string& backupPath() const { return _backupPath; }
    /// Where the last damaged file was moved, or empty.
    const std::string& lastSetAsidePath() const { return _lastSetAsidePath; }

    /// A record file read ahead, with what it was when read.
    struct ReadAheadResult;

private:
    struct Loaded {
        std::optional<Helpers::UserData::UserProgress> record;
        std::vector<std::string> keys;
        bool exists = false;
        std::string why;  // why the file is unusable, when it exists and is
    };
    static Loaded Read(const std::string& path);
    /// What ReadAhead read of `path` while the file is unchanged since, else a read now.
    static Loaded ReadOrTakeAhead(const std::string& path);
    static std::string FileNameFor(Helpers::Config::EnvironmentType environment);
    void SetDamagedFileAside(const std::string& path, const std::string& reason);
    SaveWriter& Writer();

    std::string _fileName;
    std::string _userDataPath;
    std::string _backupPath;
    engine::Ref<const Helpers::Config::ClientEnvironment> _clientEnvironment;
    std::string _dataDirectory;
    std::string _lastSetAsidePath;
    std::unique_ptr<SaveWriter> _writer;
    // Kept from save to save so a save on the main thread reuses their room.
    std::string _json;
    std::string _bytes;
    std::string _summary;
};

}  // namespace Helpers::User

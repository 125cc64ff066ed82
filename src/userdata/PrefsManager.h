#pragma once
#include <optional>
#include <string>

#include "userdata/UserProgress.h"
#include "config/ClientEnvironment.h"
#include "engine/core/Object.h"

namespace Helpers::User {

/// The player record's file: "PlayerProgress_<Environment>.dat" in the data directory, the JSON
/// text inside a binary string stream. Saves are atomic; a damaged file is kept aside.
class PrefsManager {
public:
    static constexpr const char* kLogName = "Helpers.User.PrefsManager";

    /// Fixes the file name and path now; an empty directory means the platform's data directory.
    explicit PrefsManager(const Helpers::Config::ClientEnvironment& clientEnvironment,
                          std::string dataDirectory = {});

    /// The saved record, or nothing for a missing or unusable file. An unusable file is renamed
    /// to "<name>.corrupt-<UTC time>" first, so the next save cannot overwrite it.
    std::optional<Helpers::UserData::UserProgress> LoadUserData();
    /// Replaces the file with this record; false (logged, the old file intact) when it fails.
    bool SaveUserData(const Helpers::UserData::UserProgress& userData);
    void DeleteUserData();

    const std::string& fileName() const { return _fileName; }
    const std::string& userDataPath() const { return _userDataPath; }
    /// Where the last damaged file was moved, or empty.
    const std::string& lastSetAsidePath() const { return _lastSetAsidePath; }

private:
    void SetDamagedFileAside(const std::string& reason);

    std::string _fileName;
    std::string _userDataPath;
    engine::Ref<const Helpers::Config::ClientEnvironment> _clientEnvironment;
    std::string _dataDirectory;
    std::string _lastSetAsidePath;
};

}  // namespace Helpers::User

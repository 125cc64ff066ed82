#include "userdata/PrefsManager.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "userdata/BinaryStringStream.h"
#include "core/LogManager.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"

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

}  // namespace

PrefsManager::PrefsManager(const Helpers::Config::ClientEnvironment& clientEnvironment,
                           std::string dataDirectory)
    : _fileName("PlayerProgress_" + Helpers::Config::EnvironmentTypeName(clientEnvironment.EnvironmentType) +
                ".dat"),
      _clientEnvironment(&clientEnvironment),
      _dataDirectory(dataDirectory.empty() ? engine::Platform::DataDirectory() : std::move(dataDirectory)) {
    _userDataPath = _dataDirectory + "/" + _fileName;
}

std::optional<Helpers::UserData::UserProgress> PrefsManager::LoadUserData() {
    std::error_code ec;
    const auto status = fs::symlink_status(_userDataPath, ec);
    if (ec || status.type() == fs::file_type::not_found) return std::nullopt;

    auto bytes = engine::ReadFile(_userDataPath);
    if (!bytes) {
        SetDamagedFileAside("it cannot be read");
        return std::nullopt;
    }
    std::string why;
    auto text = BinaryStringStream::Decode(*bytes, &why);
    if (!text) {
        SetDamagedFileAside(why);
        return std::nullopt;
    }
    auto record = Helpers::UserData::UserProgress::FromJson(*text, &why);
    if (!record) {
        SetDamagedFileAside(why);
        return std::nullopt;
    }
    return record;
}

void PrefsManager::SetDamagedFileAside(const std::string& reason) {
    std::string aside = _userDataPath + ".corrupt-" + UtcStamp();
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = _userDataPath + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(_userDataPath, aside, ec);
    if (ec) {
        LogManager::LogError(kLogName, "Saved progress " + _userDataPath + " is damaged (" + reason +
                                           ") and could not be moved aside (" + ec.message() + ")");
        return;
    }
    _lastSetAsidePath = aside;
    LogManager::LogError(kLogName, "Saved progress " + _userDataPath + " is damaged (" + reason +
                                       "); kept as " + aside + " and starting a new record");
}

bool PrefsManager::SaveUserData(const Helpers::UserData::UserProgress& userData) {
    const std::string json = userData.ToJson();
    std::string error;
    if (!engine::EnsureDirectory(_dataDirectory, &error) ||
        !engine::WriteFileAtomic(_userDataPath, BinaryStringStream::Encode(json), &error)) {
        LogManager::LogError(kLogName, "User data could not be saved to " + _userDataPath + " => " + error);
        return false;
    }
    LogManager::Log(kLogName, "User Data Saved => " + json);
    return true;
}

void PrefsManager::DeleteUserData() {
    std::error_code ec;
    fs::remove(_userDataPath, ec);
}

}  // namespace Helpers::User

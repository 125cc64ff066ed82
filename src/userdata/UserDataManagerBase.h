#pragma once
#include <memory>
#include <string>

#include "config/ClientEnvironment.h"
#include "engine/core/Delegate.h"
#include "userdata/PrefsManager.h"
#include "userdata/UserProgress.h"

namespace Helpers::UserData {

/// Owns the player record for the whole run: loads or creates it once, saves it on request.
/// Other components change `Progress` directly and then call SaveUserData.
class UserDataManagerBase {
public:
    static constexpr const char* kLogName = "Helpers.UserData.UserDataManagerBase";

    /// An empty directory means the platform's data directory.
    explicit UserDataManagerBase(const Helpers::Config::ClientEnvironment& clientEnvironment,
                                 std::string dataDirectory = {});
    virtual ~UserDataManagerBase();
    UserDataManagerBase(const UserDataManagerBase&) = delete;
    UserDataManagerBase& operator=(const UserDataManagerBase&) = delete;

    /// Raised once the record is in memory.
    engine::Multicast<> OnUserDataLoaded;
    bool IsUserDataLoaded() const { return _isUserDataLoaded; }
    /// Null until OnInitialize; then always a record.
    std::shared_ptr<UserProgress> Progress;

    /// Loads the saved record or registers a new player; call once at start-up.
    virtual void OnInitialize();
    /// Replaces Progress with a fresh player's record (not saved).
    virtual void RegisterNewUser();
    /// Hands Progress to the background writer, which writes it atomically. False while an
    /// earlier save has not reached the disk; the writer keeps retrying (logged once), and the
    /// newest record always wins, so callers need not act on it.
    virtual bool SaveUserData();
    /// Waits until every save so far is on disk; false when the newest is not (yet).
    [[nodiscard]] bool FlushSaves();
    /// Removes the file and clears the preferences; the record in memory stays.
    virtual void DeleteUserData();

    Helpers::User::PrefsManager& prefsManager() { return *_prefsManager; }

protected:
    virtual const char* LogName() const { return kLogName; }

    std::unique_ptr<Helpers::User::PrefsManager> _prefsManager;

private:
    bool _isUserDataLoaded = false;
    engine::Delegate<bool> _onPause;
};

}  // namespace Helpers::UserData

/*
 * Holds the player record in memory between one load and many saves. OnInitialize takes the saved
 * record or registers a new player, then raises the loaded event; after that, callers change the
 * record and ask for a save, which goes to the prefs manager. A pause also saves, and waits for
 * the disk.
 */
#include "userdata/UserDataManagerBase.h"

#include "core/TavoUtils.h"

#include <cstdio>
#include <random>

#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace Helpers::UserData {

using LogSystem::LogManager;

UserDataManagerBase::UserDataManagerBase(const Helpers::Config::ClientEnvironment& clientEnvironment,
                                         std::string dataDirectory)
    : _prefsManager(
          std::make_unique<Helpers::User::PrefsManager>(clientEnvironment, std::move(dataDirectory))) {
    // Going to the background may be the last moment a phone lets the game write.
    _onPause = engine::Delegate<bool>([this](bool paused) {
        if (!paused || !_isUserDataLoaded) return;
        // The result is ignored because the flush below reports whether the newest record landed.
        SaveUserData();
        // The system may end a paused app without warning: the record must be on disk now.
        if (!FlushSaves())
            LogManager::LogError(LogName(), "The record is not on disk yet; the game keeps retrying");
    });
    engine::Platform::OnPause() += _onPause;
}

UserDataManagerBase::~UserDataManagerBase() {
    // The delegate captures `this`, so it must leave the platform's event before the object goes.
    engine::Platform::OnPause() -= _onPause;
}

bool UserDataManagerBase::FlushSaves() {
    return _prefsManager->Flush();
}

void UserDataManagerBase::OnInitialize() {
    if (auto saved = _prefsManager->LoadUserData())
        Progress = std::make_shared<UserProgress>(std::move(*saved));
    else
        RegisterNewUser();
    // Set before the event, so handlers that ask already see the record as loaded.
    _isUserDataLoaded = true;
    Helpers::Utils::SafeInvoke(OnUserDataLoaded);
}

void UserDataManagerBase::RegisterNewUser() {
    LogManager::Log(LogName(), "New User Registered!!");
    auto fresh = std::make_shared<UserProgress>();
    fresh->UserId = Helpers::Utils::TavoUtils::GetDeviceId();
    fresh->Vibration = true;
    fresh->Notification = true;
    fresh->Music = true;
    fresh->Effects = true;
    // Swapped in once filled; anyone still holding the old pointer keeps the old record.
    Progress = std::move(fresh);
}

bool UserDataManagerBase::SaveUserData() {
    if (!Progress) {
        LogManager::LogWarning(LogName(), "Nothing to save before the user data is loaded");
        return false;
    }
    return _prefsManager->SaveUserData(*Progress);
}

void UserDataManagerBase::DeleteUserData() {
    _prefsManager->DeleteUserData();
    engine::Prefs::DeleteAll();
}

}  // namespace Helpers::UserData

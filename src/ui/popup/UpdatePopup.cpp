/*
 * Checks for a newer version when the component starts and, if one is to be offered, shows the
 * panel with its update and later buttons. The configuration manager supplies the versions and
 * holds the flag that stops a second offer, while declined versions are kept in the saved progress
 * record. The installer must run before Start, since without a configuration manager the check
 * does nothing.
 */
#include "ui/popup/UpdatePopup.h"

#include <algorithm>
#include <exception>

#include "config/GameConfigManager.h"
#include "core/LogManager.h"
#include "core/TavoUtils.h"
#include "engine/core/GameObject.h"
#include "userdata/UserDataManager.h"

namespace Helpers::UI::UpdatePopup {

void UpdatePopup::OnInstaller(engine::Container& container) {
    _userDataManager = container.TryResolve<Game::User::UserDataManager>();
    _gameConfigManager = container.TryResolve<Helpers::Config::GameConfigManager>();
    if (auto* links = container.TryResolve<Game::UI::Popup::StoreLinks>()) _links = *links;
    // Applied after the copy, so an id set on the component wins over the one from the container.
    if (!_appStoreId.empty()) _links.AppStoreId = _appStoreId;
    // Created only when absent, because emplace on an existing list would replace it and forget
    // the versions already declined.
    if (_userDataManager && _userDataManager->Progress && !_userDataManager->Progress->IgnoredVersions)
        _userDataManager->Progress->IgnoredVersions.emplace();
    // The address is built once here, so later changes to the links do not alter what the update
    // button opens.
    _appUrl = _links.StorePageUrl();
    if (ButtonBase* b = _laterButton.Get())
        b->OnClickEvent += engine::Delegate<>::Bind(this, &UpdatePopup::Decline);
    if (ButtonBase* b = _updateButton.Get())
        b->OnClickEvent += engine::Delegate<>::Bind(this, &UpdatePopup::OpenStorePage);
}

void UpdatePopup::Start() {
    CheckForUpdate();
}

bool UpdatePopup::isOffered() const {
    return _interactionArea && _interactionArea->gameObject().activeSelf();
}

void UpdatePopup::CheckForUpdate() {
    // The flag lives in the configuration manager, not in this object, so a new popup sharing that
    // manager does not offer again.
    if (!_gameConfigManager || _gameConfigManager->IsUpdatePopupOpened) return;
    bool available = false, necessary = false;
    _gameConfigManager->IsUpdateAvailable(available, necessary);
    const std::string active = _gameConfigManager->GetActiveVersion();
    LogSystem::LogManager::Log(this, std::string("Update Available = ") + (available ? "True" : "False") +
                                         " : Update Necessary = " + (necessary ? "True" : "False"));
    const auto* progress = _userDataManager ? _userDataManager->Progress.get() : nullptr;
    // Versions are compared as whole values: having declined 1.4.0 does not silence 1.4.1.
    if (progress && progress->IgnoredVersions &&
        std::find(progress->IgnoredVersions->begin(), progress->IgnoredVersions->end(), active) !=
            progress->IgnoredVersions->end())
        return;
    if (!available) return;
    if (_interactionArea) _interactionArea->gameObject().SetActive(true);
    // Set only when an offer is made, so a check that found nothing can be repeated.
    _gameConfigManager->IsUpdatePopupOpened = true;
    if (necessary) {
        if (_laterButton) _laterButton->gameObject().SetActive(false);
        // Only the width changes; the row keeps its height.
        if (auto* row = _horizontalLayoutGroup.Get())
            row->SetSizeDelta({kNecessaryRowWidth, row->sizeDelta().y});
    }
}

void UpdatePopup::Decline() {
    // An exception while recording or saving is logged and goes no further, so the popup is hidden
    // in every case handled here.
    try {
        if (_userDataManager && _userDataManager->Progress && _gameConfigManager) {
            auto& ignored = _userDataManager->Progress->IgnoredVersions;
            if (!ignored) ignored.emplace();
            ignored->push_back(_gameConfigManager->GetActiveVersion());
            _userDataManager->SaveUserData();
        }
    } catch (const std::exception& e) {
        LogSystem::LogManager::LogWarning(this, std::string("Decline: ") + e.what());
    }
    gameObject().SetActive(false);
}

void UpdatePopup::OpenStorePage() {
    Game::UI::Popup::StoreLinks::Open(_appUrl);
}

}  // namespace Helpers::UI::UpdatePopup

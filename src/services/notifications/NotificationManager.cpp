/*
 * Runs a platform controller through a cancel-then-schedule cycle: OnInitialize ends in
 * EnableNotification, which clears earlier reminders and then hands over the configured list. The
 * list goes out when a player record exists with its Notification flag set and a configuration is
 * present. Both managers are held as raw pointers that are not owned here, so they must outlive
 * this object.
 */
#include "services/notifications/NotificationManager.h"

#include "config/GameConfigManager.h"
#include "core/LogManager.h"
#include "services/notifications/AndroidNotificationController.h"
#include "userdata/UserDataManager.h"

namespace Helpers::MobileNotification {

using LogSystem::LogManager;

NotificationManager::NotificationManager(Game::User::UserDataManager* userDataManager,
                                         Helpers::Config::GameConfigManager* gameConfigManager)
    : _userDataManager(userDataManager), _gameConfigManager(gameConfigManager) {}

void NotificationManager::SetController(std::unique_ptr<INotificationController> controller) {
    _notificationController = std::move(controller);
}

void NotificationManager::OnInitialize() {
    LogManager::Log(this, "Notification Manager Initialize Started!");
    if (!_notificationController) _notificationController = std::make_unique<AndroidNotificationController>();
    // Has to come before EnableNotification, which at once asks the controller to cancel and
    // schedule.
    _notificationController->OnInitialize(*this);
    EnableNotification();
}

void NotificationManager::EnableNotification() {
    LogManager::Log(this, "Notification Activated!");
    // Without this, a repeated start would stack a second set of reminders. It runs before the
    // player's switch is read, so nothing stays scheduled when the switch is off.
    if (_notificationController) _notificationController->DisableNotifications();
    ScheduleAutoNotifications();
}

// Leaves the player's Notification flag as it is: while that is still set, the next
// EnableNotification schedules again.
void NotificationManager::DisableNotification() {
    LogManager::Log(this, "Notifications Disabled!");
    if (_notificationController) _notificationController->DisableNotifications();
}

void NotificationManager::ScheduleAutoNotifications() {
    if (!_notificationController) return;
    if (!_userDataManager || !_userDataManager->Progress) {
        LogManager::LogWarning(this, "No player record yet; no notifications are scheduled");
        return;
    }
    // A switched-off player is a normal case, so unlike the missing record or configuration it
    // logs nothing.
    if (!_userDataManager->Progress->Notification) return;
    if (!_gameConfigManager) {
        LogManager::LogWarning(this, "No configuration; no notifications are scheduled");
        return;
    }
    _notificationController->ScheduleNotification(_gameConfigManager->GetConfig().NotificationDatas);
}

void NotificationManager::EnableNotificationsForIos(const std::function<void(bool)>&) {}
void NotificationManager::RequestPermissionForIos(const std::function<void(bool)>&) {}

}  // namespace Helpers::MobileNotification

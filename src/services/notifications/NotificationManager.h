#pragma once
#include <functional>
#include <memory>

#include "services/notifications/INotificationController.h"

namespace Game::User {
class UserDataManager;
}
namespace Helpers::Config {
class GameConfigManager;
}

namespace Helpers::MobileNotification {

/// Schedules the configured reminder notifications. Every start (and every switch-on) cancels
/// and reschedules, so the delays always count from the most recent one.
class NotificationManager {
public:
    static constexpr const char* kLogName = "Helpers.MobileNotification.NotificationManager";

    NotificationManager(Game::User::UserDataManager* userDataManager,
                        Helpers::Config::GameConfigManager* gameConfigManager);

    /// Start-up: creates the platform controller (unless one was given) and enables.
    void OnInitialize();
    /// Cancels everything, then schedules the configured list if the player's switch is on.
    void EnableNotification();
    void DisableNotification();
    /// Schedules the configured list if the player's switch is on.
    void ScheduleAutoNotifications();
    /// The iPhone's permission request; on this platform neither does anything nor calls back.
    void EnableNotificationsForIos(const std::function<void(bool)>& callback);
    void RequestPermissionForIos(const std::function<void(bool)>& callback);

    /// Replaces the platform controller before OnInitialize (tests: a controller with a clock).
    void SetController(std::unique_ptr<INotificationController> controller);
    INotificationController* controller() const { return _notificationController.get(); }

private:
    std::unique_ptr<INotificationController> _notificationController;
    Game::User::UserDataManager* _userDataManager = nullptr;
    Helpers::Config::GameConfigManager* _gameConfigManager = nullptr;
};

}  // namespace Helpers::MobileNotification

#pragma once
#include <cstdint>
#include <functional>

#include "sdk/NotificationService.h"
#include "services/notifications/INotificationController.h"

namespace Helpers::MobileNotification {

/// Schedules through the operating system's notification service on one high-importance
/// channel; on a desktop that is the file-backed stand-in (see --list-notifications).
class AndroidNotificationController : public INotificationController {
public:
    static constexpr const char* kLogName = "Helpers.MobileNotification.AndroidNotificationController";
    static constexpr const char* kChannelId = "channel_id";
    static constexpr const char* kIcon = "app_icon";

    /// `clock` gives the current Unix time in seconds; the system clock by default.
    explicit AndroidNotificationController(std::function<int64_t()> clock = {});

    void OnInitialize(NotificationManager& notificationManager) override;
    void ScheduleNotification(const std::vector<NotificationData>& notificationDatas) override;
    void DisableNotifications() override;

    /// The channel registered at initialisation.
    static sdk::NotificationChannel DefaultChannel();
    /// The entry's delay in seconds; zero for a unit this game does not know.
    static int64_t DelaySeconds(const NotificationData& data);

private:
    NotificationManager* _notificationManager = nullptr;
    sdk::NotificationChannel _channel;
    std::function<int64_t()> _clock;
};

}  // namespace Helpers::MobileNotification

#pragma once
#include <vector>

#include "config/NotificationData.h"

namespace Helpers::MobileNotification {

class NotificationManager;

/// The bridge to one platform's notification service.
class INotificationController {
public:
    virtual ~INotificationController() = default;
    virtual void OnInitialize(NotificationManager& notificationManager) = 0;
    /// Each entry fires once, its delay counted from now.
    virtual void ScheduleNotification(const std::vector<NotificationData>& notificationDatas) = 0;
    /// Cancels everything this app scheduled.
    virtual void DisableNotifications() = 0;
};

}  // namespace Helpers::MobileNotification

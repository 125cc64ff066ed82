#pragma once
#include <cstdint>
#include <string>

namespace Helpers::MobileNotification {

/// Unit of a notification's delay.
enum class FireTimeSettings : int32_t { Second = 0, Minute = 1, Hour = 2 };

/// One local notification from the configuration's "notification_data" list.
struct NotificationData {
    std::string Title;
    std::string Body;
    Helpers::MobileNotification::FireTimeSettings FireTimeSettings =
        Helpers::MobileNotification::FireTimeSettings::Second;
    int FireDelay = 0;
};

}  // namespace Helpers::MobileNotification

/*
 * Turns a list of notification settings into one batch for the notification service. OnInitialize
 * clears what is already scheduled and registers the channel; it belongs before
 * ScheduleNotification, which posts the batch to that channel by id. Each fire time is the clock's
 * reading plus the entry's delay, both in seconds.
 */
#include "services/notifications/AndroidNotificationController.h"

#include <cmath>

#include "config/ConfigData.h"
#include "core/LogManager.h"
#include "sdk/EventFile.h"

namespace Helpers::MobileNotification {

AndroidNotificationController::AndroidNotificationController(std::function<int64_t()> clock)
    : _channel(DefaultChannel()), _clock(std::move(clock)) {
    // An empty clock falls back to Unix time rounded down to whole seconds; a clock passed in must
    // use seconds too, since DelaySeconds is added to it.
    if (!_clock) _clock = [] { return static_cast<int64_t>(std::floor(sdk::UnixNow())); };
}

sdk::NotificationChannel AndroidNotificationController::DefaultChannel() {
    sdk::NotificationChannel c;
    c.id = kChannelId;
    c.name = "Default Channel";
    c.description = "Generic notifications";
    c.importance = 4;
    c.canBypassDnd = false;
    c.canShowBadge = false;
    c.enableLights = false;
    c.enableVibration = false;
    c.lockScreenVisibility = 0;
    c.vibrationPattern.clear();
    return c;
}

int64_t AndroidNotificationController::DelaySeconds(const NotificationData& data) {
    // Held in 64 bits before the multiplication, whatever the width of FireDelay; 2 hours give 2 *
    // 3600 = 7200.
    const int64_t delay = data.FireDelay;
    switch (data.FireTimeSettings) {
        case FireTimeSettings::Second:
            return delay;
        case FireTimeSettings::Minute:
            return delay * 60;
        case FireTimeSettings::Hour:
            return delay * 3600;
    }
    // A unit outside the three cases adds no delay, so the entry's fire time is the current time.
    return 0;
}

void AndroidNotificationController::OnInitialize(NotificationManager& notificationManager) {
    LogSystem::LogManager::Log(this, "Android Notification Center Initialized");
    _notificationManager = &notificationManager;
    sdk::INotificationService& service = sdk::NotificationService::Get();
    // Scheduled notifications can outlive the process, and ScheduleNotification cancels nothing
    // itself, so leftovers would add up from run to run.
    service.CancelAllScheduled();
    service.RegisterChannel(_channel);
}

void AndroidNotificationController::ScheduleNotification(
    const std::vector<NotificationData>& notificationDatas) {
    sdk::INotificationService& service = sdk::NotificationService::Get();
    // Read once, so the whole batch counts from the same moment.
    const int64_t now = _clock();
    size_t count = notificationDatas.size();
    if (count > static_cast<size_t>(Game::Config::kMaxNotifications)) {
        LogSystem::LogManager::LogWarning(this, "Only the first " +
                                                    std::to_string(Game::Config::kMaxNotifications) + " of " +
                                                    std::to_string(count) + " notifications are scheduled");
        // Entries are cut from the end, so the list's order decides which ones are kept.
        count = static_cast<size_t>(Game::Config::kMaxNotifications);
    }
    std::vector<sdk::LocalNotification> batch;
    batch.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const NotificationData& data = notificationDatas[i];
        sdk::LocalNotification n;
        n.title = data.Title;
        n.text = data.Body;
        n.smallIcon = kIcon;
        n.largeIcon = kIcon;
        n.fireTime = now + DelaySeconds(data);
        batch.push_back(std::move(n));
    }
    const std::vector<int> ids = service.ScheduleAll(batch, kChannelId);
    // Ids are matched to entries by index, and a negative one is only logged. The two bounds cover
    // a service that returns fewer or more ids than it was sent.
    for (size_t i = 0; i < ids.size() && i < count; ++i)
        if (ids[i] < 0)
            LogSystem::LogManager::LogWarning(
                this, "The notification service refused \"" + notificationDatas[i].Title + "\"");
}

void AndroidNotificationController::DisableNotifications() {
    sdk::NotificationService::Get().CancelAllScheduled();
}

}  // namespace Helpers::MobileNotification

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/Service.h"

namespace sdk {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the notification service's scale; 4 is high
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    int lockScreenVisibility = 0;
    std::vector<int64_t> vibrationPattern;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int64_t fireTime = 0;  // Unix seconds, UTC
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    LocalNotification notification;
};

/// The operating system's local notification service. Each notification fires once.
class INotificationService {
public:
    virtual ~INotificationService() = default;
    /// Adds or replaces the channel with this id.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// The new notification's id, or −1 (logged) when the channel is not registered.
    virtual int Schedule(const LocalNotification& notification, const std::string& channelId) = 0;
    /// Schedules several at once; one id (or −1) per notification, in order.
    virtual std::vector<int> ScheduleAll(const std::vector<LocalNotification>& notifications,
                                         const std::string& channelId) {
        std::vector<int> ids;
        for (const auto& n : notifications) ids.push_back(Schedule(n, channelId));
        return ids;
    }
    /// Cancels every scheduled notification of the app.
    virtual void CancelAllScheduled() = 0;
    virtual std::vector<ScheduledNotification> Scheduled() const = 0;
};

using NotificationService = Service<INotificationService>;

/// Keeps channels and the schedule in "notifications.json" in the data directory (rewritten
/// crash-safely on every change), so `mintline --list-notifications` can show what a phone
/// would fire. Nothing pops up on a desktop.
class DesktopNotificationService : public INotificationService {
public:
    static constexpr const char* kFile = "notifications.json";

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification, const std::string& channelId) override;
    /// Reads and rewrites the file once for the whole list.
    std::vector<int> ScheduleAll(const std::vector<LocalNotification>& notifications,
                                 const std::string& channelId) override;
    void CancelAllScheduled() override;
    std::vector<ScheduledNotification> Scheduled() const override;
    std::vector<NotificationChannel> channels() const;

    /// One printable line per scheduled notification in `dataDir`'s file, soonest first; entries
    /// whose time has passed at `now` (Unix seconds) are marked as due. Empty when none.
    static std::vector<std::string> PrintableList(const std::string& dataDir, int64_t now);

private:
    struct State {
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> scheduled;
        int nextId = 1;
        std::optional<std::string> stored;  // the file's text as read, when it could be
    };
    // Read from the file every time: the file is the service, as the OS would be.
    static State Load(const std::string& path);
    static bool Store(const std::string& path, const State& state);
    static std::string Path();
};

}  // namespace sdk

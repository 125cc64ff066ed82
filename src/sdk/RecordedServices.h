#pragma once
#include <memory>

#include "sdk/Analytics.h"
#include "sdk/NotificationService.h"

namespace sdk {

/// The analytics SDK with its remote settings going through the answer tape: a recorded run
/// keeps every value it read, a replay reads them back and never opens the settings.
class RecordedAnalytics final : public IAnalytics {
public:
    explicit RecordedAnalytics(std::shared_ptr<IAnalytics> inner) : _inner(std::move(inner)) {}

    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;
    void CustomEvent(const std::string& name, int level) override;
    int GetRemoteInt(const std::string& key, int def) override;
    std::string GetRemoteString(const std::string& key, const std::string& def) override;
    std::optional<std::string> TryGetRemoteString(const std::string& key) override;

private:
    std::shared_ptr<IAnalytics> _inner;
};

/// The notification service through the answer tape: the ids it handed out are kept, and a
/// replay gets them back without scheduling anything.
class RecordedNotificationService final : public INotificationService {
public:
    explicit RecordedNotificationService(std::shared_ptr<INotificationService> inner)
        : _inner(std::move(inner)) {}

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification, const std::string& channelId) override;
    std::vector<int> ScheduleAll(const std::vector<LocalNotification>& notifications,
                                 const std::string& channelId) override;
    void CancelAllScheduled() override;
    std::vector<ScheduledNotification> Scheduled() const override;

private:
    std::shared_ptr<INotificationService> _inner;
};

/// Puts the run's outside answers on the tape: wraps the installed analytics and notification
/// services and the platform's reachability check. Once per run, before the game starts.
void RecordOutsideAnswers();
/// Undoes RecordOutsideAnswers (the services go back to what they wrapped).
void StopRecordingOutsideAnswers();

}  // namespace sdk

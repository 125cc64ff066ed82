// Local notifications from the configuration, and the connectivity watcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/ClientEnvironment.h"
#include "config/ConfigData.h"
#include "config/GameConfigManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "platform/TempDir.h"
#include "sdk/testing/FakeSdks.h"
#include "services/internet/InternetConnection.h"
#include "services/notifications/AndroidNotificationController.h"
#include "services/notifications/NotificationManager.h"
#include "userdata/UserDataManager.h"

using namespace Helpers::MobileNotification;

namespace {

// A fixed start time in seconds. Expected fire times are this plus an offset, so most tests here
// give the same result whenever they run.
constexpr int64_t kStart = 1'700'000'000;

class NotificationsTest : public ::testing::Test {
protected:
    // The fake service goes in before any manager exists, so whatever a controller schedules lands
    // in `service`, where Pending() reads it. The three entries use one unit each and come to
    // 86400, 600 and 30 seconds.
    void SetUp() override {
        sdk::NotificationService::Set(service);
        env = engine::GameObject::Create("ClientEnvironment")
                  ->AddComponent<Helpers::Config::ClientEnvironment>();
        user = std::make_unique<Game::User::UserDataManager>(*env, dataDir.path);
        user->OnInitialize();
        config.GetConfig().NotificationDatas = {
            {"Come back", "Your machines miss you", FireTimeSettings::Hour, 24},
            {"Quick", "Ten minutes", FireTimeSettings::Minute, 10},
            {"Soon", "Thirty seconds", FireTimeSettings::Second, 30}};
    }
    // The service is process-wide, so a fake left in place would still be there for the next test.
    void TearDown() override { sdk::NotificationService::Reset(); }

    /// One game start at this clock time.
    void StartGame(int64_t now) {
        // The manager lives only for this call, so the schedule has to survive in the service
        // after it is gone. The lambda copies `now`, which keeps the controller's clock still for
        // the whole start.
        NotificationManager manager(user.get(), &config);
        manager.SetController(std::make_unique<AndroidNotificationController>([now] { return now; }));
        manager.OnInitialize();
    }
    // Keeps the service's order and any duplicates, so a single comparison checks which entries
    // are pending, when they fire and that none was added twice.
    std::vector<std::pair<std::string, int64_t>> Pending() const {
        std::vector<std::pair<std::string, int64_t>> out;
        for (const auto& s : service->scheduled)
            out.push_back({s.notification.title, s.notification.fireTime});
        return out;
    }

    // Members are destroyed in reverse order: `user`, which was built on the environment and this
    // directory, goes before the runtime, and the directory goes last.
    TempDataDir dataDir;
    engine::Runtime runtime;
    std::shared_ptr<sdk::fakes::FakeNotificationService> service =
        std::make_shared<sdk::fakes::FakeNotificationService>();
    Helpers::Config::ClientEnvironment* env = nullptr;
    std::unique_ptr<Game::User::UserDataManager> user;
    Helpers::Config::GameConfigManager config;
};

TEST_F(NotificationsTest, EachEntryFiresOnceItsDelayAfterTheLatestStart) {
    StartGame(kStart);
    EXPECT_EQ(Pending(),
              (std::vector<std::pair<std::string, int64_t>>{
                  {"Come back", kStart + 24 * 3600}, {"Quick", kStart + 600}, {"Soon", kStart + 30}}));
    // This reference points into the fake's list, so use it only before the next start, which
    // changes that list.
    const auto& first = service->scheduled.front();
    EXPECT_EQ(first.channelId, "channel_id");
    EXPECT_EQ(first.notification.text, "Your machines miss you");
    EXPECT_EQ(first.notification.smallIcon, "app_icon");
    EXPECT_EQ(first.notification.largeIcon, "app_icon");

    // The service still holds the first start's entries here. Three entries must remain, counted
    // from the new start: "Quick" moves from kStart + 600 to kStart + 5600. Six entries would mean
    // the old ones were not replaced.
    StartGame(kStart + 5000);  // well within the first delay
    EXPECT_EQ(
        Pending(),
        (std::vector<std::pair<std::string, int64_t>>{
            {"Come back", kStart + 5000 + 24 * 3600}, {"Quick", kStart + 5600}, {"Soon", kStart + 5030}}));
    // Two starts have run by now, and the second must not add another channel.
    ASSERT_EQ(service->channels.size(), 1u);
    const sdk::NotificationChannel& ch = service->channels[0];
    EXPECT_EQ(ch.name, "Default Channel");
    EXPECT_EQ(ch.description, "Generic notifications");
    EXPECT_EQ(ch.importance, 4);
    EXPECT_FALSE(ch.canBypassDnd || ch.canShowBadge || ch.enableLights || ch.enableVibration);
}

TEST_F(NotificationsTest, TheSwitchDecidesWhetherAnythingIsScheduled) {
    NotificationManager manager(user.get(), &config);
    manager.SetController(std::make_unique<AndroidNotificationController>([] { return kStart; }));
    manager.OnInitialize();
    ASSERT_EQ(service->scheduled.size(), 3u);

    manager.DisableNotification();
    EXPECT_TRUE(service->scheduled.empty());
    user->Progress->Notification = false;
    manager.EnableNotification();  // a start with the switch off
    EXPECT_TRUE(service->scheduled.empty());
    user->Progress->Notification = true;
    manager.EnableNotification();
    EXPECT_EQ(service->scheduled.size(), 3u);

    // Three entries are still pending from the call above, so enabling with an empty list has to
    // remove them, not merely add nothing.
    config.GetConfig().NotificationDatas.clear();
    manager.EnableNotification();
    EXPECT_TRUE(service->scheduled.empty());
}

TEST(NotificationDelay, UnknownUnitsFireAtOnce) {
    // 9 matches no unit, so the amount of 5 is ignored and the delay is 0. A known unit
    // multiplies: 24 hours are 24 * 3600 = 86400 seconds.
    EXPECT_EQ(AndroidNotificationController::DelaySeconds({"", "", static_cast<FireTimeSettings>(9), 5}), 0);
    EXPECT_EQ(AndroidNotificationController::DelaySeconds({"", "", FireTimeSettings::Hour, 24}), 86400);
}

TEST_F(NotificationsTest, TheDesktopScheduleIsWhatTheListingShows) {
    sdk::NotificationService::Reset();  // the file-backed stand-in in the test's data directory
    // One reading of the real clock serves both the start and the listing, so the two agree on
    // what is still to come.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    StartGame(now);
    auto listing = sdk::DesktopNotificationService::PrintableList(dataDir.path, now);
    ASSERT_EQ(listing.size(), 3u);
    // "Come back" is first in the configuration but last in the listing, because its 24 hours are
    // the longest delay.
    EXPECT_NE(listing.back().find("Come back"), std::string::npos) << listing.back();
}

TEST(InternetConnection, AnnouncesEachChangeOnceAtTheFirstCheckAfterIt) {
    engine::Runtime runtime;
    bool online = true;
    Helpers::Internet::InternetConnection::SetReachabilityForTesting([&] { return online; });
    auto* watcher =
        engine::GameObject::Create("Internet")->AddComponent<Helpers::Internet::InternetConnection>();
    watcher->_checkDuration = 2.0f;
    std::vector<std::string> log;
    watcher->OnInternetConnectionLost += [&] { log.push_back("lost"); };
    watcher->OnInternetReconnected += [&] { log.push_back("back"); };
    runtime.Step(0.1f);  // Start reads the state: online

    auto advance = [&](float s) {
        for (float t = 0.0f; t < s; t += 0.1f) runtime.Step(0.1f);
    };
    online = false;
    // With a check every 2 seconds, 1.5 seconds after Start is too early to notice. The next
    // second brings the total to about 2.5, past the first check.
    advance(1.5f);
    EXPECT_TRUE(log.empty()) << "not before the check";
    advance(1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"lost"});
    online = true;
    // This runs to about 4.6 seconds, past the check at about 4.0.
    advance(2.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"lost", "back"}));
    // Further checks find the state unchanged and must announce nothing.
    advance(6.0f);
    EXPECT_EQ(log.size(), 2u);
    engine::DestroyImmediate(&watcher->gameObject());
    advance(3.0f);  // its timer must not call into the destroyed watcher
    // The function captures the local `online` by reference but is held statically, so it has to
    // be cleared before this scope ends.
    Helpers::Internet::InternetConnection::SetReachabilityForTesting(nullptr);
}

}  // namespace

TEST_F(NotificationsTest, AnOversizedListIsCappedAndWrittenInOneGo) {
    sdk::NotificationService::Reset();  // the file-backed stand-in
    auto& notes = config.GetConfig().NotificationDatas;
    notes.assign(2000, {"Again", "and again", FireTimeSettings::Minute, 5});
    StartGame(kStart);
    const auto scheduled = sdk::NotificationService::Get().Scheduled();
    ASSERT_EQ(scheduled.size(), static_cast<size_t>(Game::Config::kMaxNotifications));
    EXPECT_EQ(scheduled.back().notification.fireTime, kStart + 300);
    std::vector<int> ids;
    for (const auto& s : scheduled) ids.push_back(s.id);
    // Looks for the first neighbouring pair whose ids do not rise by exactly one. Finding none
    // means the ids run on without a gap or a repeat.
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), [](int a, int b) { return b != a + 1; }) ==
                ids.end());
}

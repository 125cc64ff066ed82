/*
 * In-memory doubles whose public fields serve both sides of a test: some are set beforehand to
 * choose the answers, others are read afterwards to see what was called. Nothing completes by
 * itself in the social and advert doubles; the test fires the completion, reward or close through
 * an extra method. The doubles do little checking of their own, so a show is counted even when the
 * matching ready flag is false.
 */
#pragma once
// Test doubles for the SDK interfaces: they record what the game asked and let a test decide
// what the SDK answers. Install with e.g. sdk::Analytics::Set(fake).
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/AdvertSdk.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/Haptics.h"
#include "sdk/NotificationService.h"
#include "sdk/RemoteSettings.h"
#include "sdk/Social.h"

namespace sdk::fakes {

// Keeps all events in one list in call order, so a test can check the sequence across kinds.
// Remote reads go through the real RemoteSettings conversions, so a value set as the string "45"
// reads as the int 45.
class FakeAnalytics : public IAnalytics {
public:
    struct Event {
        std::string kind;  // "level_started", "level_completed", "level_failed", "custom"
        int level = 0;
        std::string name;
        // Compares kind, level and name together, so a test can match a whole event, or a whole
        // list, at once.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    RemoteSettings remote;  // remote.SetValues({{"inter_timer", 45}})

    void LevelStarted(int level) override { events.push_back({"level_started", level, {}}); }
    void LevelCompleted(int level) override { events.push_back({"level_completed", level, {}}); }
    void LevelFailed(int level) override { events.push_back({"level_failed", level, {}}); }
    void CustomEvent(const std::string& name, int level) override {
        events.push_back({"custom", level, name});
    }
    int GetRemoteInt(const std::string& key, int def) override { return remote.GetInt(key, def); }
    std::string GetRemoteString(const std::string& key, const std::string& def) override {
        return remote.GetString(key, def);
    }
    std::optional<std::string> TryGetRemoteString(const std::string& key) override {
        return remote.TryGetString(key);
    }
};

class FakeAttribution : public IAttribution {
public:
    std::vector<std::string> tokens;
    // Empty until Initialize is called, which tells "never initialised" from "initialised with an
    // empty token". A later call overwrites it.
    std::optional<std::string> appToken;
    void Initialize(const std::string& token, bool) override { appToken = token; }
    void TrackEvent(const std::string& eventToken) override { tokens.push_back(eventToken); }
};

/// Holds the completion until the test calls Complete, as a real SDK answers later.
class FakeSocial : public ISocial {
public:
    bool initialized = false;
    int activations = 0;
    std::function<void()> pending;
    bool IsInitialized() const override { return initialized; }
    // A second call before Complete replaces the stored callback, and the first one is then not
    // run.
    void Initialize(std::function<void()> onComplete) override { pending = std::move(onComplete); }
    void ActivateApp() override { ++activations; }
    void Complete(bool success) {
        initialized = success;
        // Moved to a local before the call, so the callback may call Initialize again and store a
        // new one without replacing the function that is running. With nothing pending, only the
        // flag changes.
        if (auto cb = std::move(pending)) cb();
    }
};

class FakeAdvertSdk : public IAdvertSdk {
public:
    // Both flags start as true and stay as the test sets them; showing an advert does not use one
    // up.
    bool interstitialReady = true;
    bool rewardedReady = true;
    int interstitialShows = 0, rewardedShows = 0, bannerShows = 0, bannerHides = 0, bannerDestroys = 0;
    std::vector<std::string> rewardedIds, bannerIds, interstitialIds;

    // The order is rewarded, banner, interstitial. All three have the same type, so a caller that
    // swaps them still compiles and only these stored lists show it.
    void Initialize(const std::vector<std::string>& r, const std::vector<std::string>& b,
                    const std::vector<std::string>& i) override {
        rewardedIds = r;
        bannerIds = b;
        interstitialIds = i;
    }
    bool IsInterstitialReady() const override { return interstitialReady; }
    bool IsRewardedAvailable() const override { return rewardedReady; }
    void ShowInterstitial() override { ++interstitialShows; }
    void ShowRewarded() override { ++rewardedShows; }
    void LoadAndShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    void DestroyBanner() override { ++bannerDestroys; }

    // Raises the result as the SDK would after a show. It does not require ShowRewarded to have
    // been called.
    void FinishRewarded(RewardedAdResult result) { OnRewardedResult.Invoke(result); }
    void CloseInterstitial() { OnInterstitialClosed.Invoke(); }
};

class FakeNotificationService : public INotificationService {
public:
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int cancelCalls = 0;
    // Not reset by CancelAllScheduled, so ids stay distinct for the life of the fake.
    int nextId = 1;

    void RegisterChannel(const NotificationChannel& channel) override {
        // Registering an id again replaces the earlier channel, so the list holds one entry per
        // id.
        std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
        channels.push_back(channel);
    }
    int Schedule(const LocalNotification& n, const std::string& channelId) override {
        // A channel must be registered first. With only "a" registered, scheduling on "a", "b" and
        // "a" returns 1, -1 and 2: a refusal uses up no id.
        for (const auto& c : channels)
            if (c.id == channelId) {
                scheduled.push_back({nextId, channelId, n});
                return nextId++;
            }
        return -1;
    }
    void CancelAllScheduled() override {
        // Counted even when nothing was scheduled. Registered channels are kept.
        ++cancelCalls;
        scheduled.clear();
    }
    std::vector<ScheduledNotification> Scheduled() const override { return scheduled; }
};

class RecordingHaptics : public IHaptics {
public:
    std::vector<HapticType> pulses;
    struct Continuous {
        float intensity, sharpness, duration;
        HapticType fallback;
    };
    std::vector<Continuous> continuous;
    int stops = 0;
    bool supportsContinuous = true;

    void Haptic(HapticType type) override { pulses.push_back(type); }
    bool SupportsContinuous() const override { return supportsContinuous; }
    void PlayContinuous(float intensity, float sharpness, float duration, HapticType fallback) override {
        // Without continuous support the fallback is recorded as an ordinary pulse, so count(type)
        // includes it and continuous stays empty.
        if (!supportsContinuous) {
            pulses.push_back(fallback);
            return;
        }
        continuous.push_back({intensity, sharpness, duration, fallback});
    }
    void StopContinuous() override { ++stops; }
    size_t count(HapticType type) const {
        return static_cast<size_t>(std::count(pulses.begin(), pulses.end(), type));
    }
};

}  // namespace sdk::fakes

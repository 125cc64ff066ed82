/*
 * Plays the part of an advert network on a desktop: calls are logged and appended to an event
 * file, and a shown advert ends by itself. Initialize has to come first, because both show methods
 * return early until it has run. A show raises _showing, which makes both full-screen formats
 * unready until the callback passed to Later lowers it and tells the listeners.
 */
#include "sdk/AdvertSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "sdk/EventFile.h"

namespace sdk {
namespace {
const char* ResultName(RewardedAdResult r) {
    switch (r) {
        case RewardedAdResult::Failed:
            return "failed";
        case RewardedAdResult::Skipped:
            return "skipped";
        case RewardedAdResult::Finished:
            return "finished";
    }
    return "unknown";
}
void Record(const std::string& event, nlohmann::json extra = nlohmann::json::object()) {
    engine::Log::Info("[Adverts] " + event);
    // Set after the extras, so the event name wins over an "event" key among them.
    extra["event"] = event;
    AppendEventLine(DesktopAdvertSdk::kEventFile, std::move(extra));
}
}  // namespace

template <>
std::shared_ptr<IAdvertSdk> MakeDesktopService<IAdvertSdk>() {
    return std::make_shared<DesktopAdvertSdk>();
}

DesktopAdvertSdk::DesktopAdvertSdk() : _alive(std::make_shared<bool>(true)) {}
DesktopAdvertSdk::~DesktopAdvertSdk() = default;

void DesktopAdvertSdk::Later(std::function<void()> fn) {
    // A real SDK answers after the advert closes, never inside the Show call.
    if (!engine::Runtime::TryGet()) {
        // With no runtime to drive a delayed call, fn has finished before Later returns.
        fn();
        return;
    }
    // The delayed call can outlive this object. _alive goes with it, the lock then fails, and the
    // captured this is left untouched.
    std::weak_ptr<bool> alive = _alive;
    engine::tween::DelayedCall(0.0f, [alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    }).SetUpdate(true);
}

void DesktopAdvertSdk::Initialize(const std::vector<std::string>& rewardedIds,
                                  const std::vector<std::string>& bannerIds,
                                  const std::vector<std::string>& interstitialIds) {
    _initialized = true;
    Record("initialize", {{"rewarded_units", rewardedIds.size()},
                          {"banner_units", bannerIds.size()},
                          {"interstitial_units", interstitialIds.size()}});
}

void DesktopAdvertSdk::ShowInterstitial() {
    Record("show_interstitial");
    // A refused request is still on record, but no closing event follows it.
    if (!IsInterstitialReady()) return;
    _showing = true;
    Later([this] {
        // Lowered before the event, so a listener can show the next advert from inside its
        // callback.
        _showing = false;
        Record("interstitial_closed");
        OnInterstitialClosed.Invoke();
    });
}

void DesktopAdvertSdk::ShowRewarded() {
    Record("show_rewarded");
    if (!IsRewardedAvailable()) return;
    _showing = true;
    Later([this] {
        _showing = false;
        // Read when the advert ends, so a result set after ShowRewarded still counts.
        RewardedAdResult result = simulatedRewardedResult;
        Record("rewarded_result", {{"result", ResultName(result)}});
        OnRewardedResult.Invoke(result);
    });
}

void DesktopAdvertSdk::LoadAndShowBanner() {
    // Before Initialize the banner stays hidden, though the call is recorded.
    _banner = _initialized;
    Record("show_banner");
}

void DesktopAdvertSdk::HideBanner() {
    _banner = false;
    Record("hide_banner");
}

void DesktopAdvertSdk::DestroyBanner() {
    _banner = false;
    Record("destroy_banner");
}

}  // namespace sdk

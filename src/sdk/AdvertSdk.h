#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "sdk/Service.h"

namespace sdk {

/// How a rewarded video ended, as the publisher's SDK reports it. Values beyond these may
/// arrive from newer SDKs; an adapter must ignore them.
enum class RewardedAdResult : int { Failed = 0, Skipped = 1, Finished = 2 };

/// The publisher's advert SDK: it loads by itself once initialised; the game asks whether an
/// advert is ready, shows it and hears back through the two events, on the main thread.
class IAdvertSdk {
public:
    virtual ~IAdvertSdk() = default;
    /// Ad-unit ids per format, in the SDK's order: rewarded, banner, interstitial.
    virtual void Initialize(const std::vector<std::string>& rewardedIds,
                            const std::vector<std::string>& bannerIds,
                            const std::vector<std::string>& interstitialIds) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsRewardedAvailable() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewarded() = 0;
    virtual void LoadAndShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    engine::Multicast<RewardedAdResult> OnRewardedResult;
    engine::Multicast<> OnInterstitialClosed;
};

using AdvertSdk = Service<IAdvertSdk>;

/// No advert network on a desktop: once initialised every format is "ready", a shown advert
/// ends on the next frame with `simulatedRewardedResult` (or closes), and each call is logged
/// and written to "advert_events.jsonl".
class DesktopAdvertSdk : public IAdvertSdk {
public:
    static constexpr const char* kEventFile = "advert_events.jsonl";
    DesktopAdvertSdk();
    ~DesktopAdvertSdk() override;

    void Initialize(const std::vector<std::string>& rewardedIds, const std::vector<std::string>& bannerIds,
                    const std::vector<std::string>& interstitialIds) override;
    bool IsInterstitialReady() const override { return _initialized && !_showing; }
    bool IsRewardedAvailable() const override { return _initialized && !_showing; }
    void ShowInterstitial() override;
    void ShowRewarded() override;
    void LoadAndShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    RewardedAdResult simulatedRewardedResult = RewardedAdResult::Finished;
    bool bannerVisible() const { return _banner; }

private:
    void Later(std::function<void()> fn);
    std::shared_ptr<bool> _alive;
    bool _initialized = false;
    bool _showing = false;
    bool _banner = false;
};

}  // namespace sdk

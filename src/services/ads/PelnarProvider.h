#pragma once
#include <memory>
#include <optional>

#include "sdk/AdvertSdk.h"
#include "services/ads/AdUnitSettings.h"
#include "services/ads/IAdProvider.h"

namespace Helpers::Ads {

/// The adapter to the publisher's advert SDK. The SDK loads by itself, so loads do nothing
/// here, and it knows nothing of placements. What the SDK answers goes on the answer tape;
/// a replay asks the SDK nothing and gets the recorded answers at their frames.
class PelnarProvider : public IAdProvider {
public:
    static constexpr const char* kLogName = "Helpers.Ads.PelnarProvider";

    /// Without settings the shipped ones are read at initialisation.
    explicit PelnarProvider(std::optional<AdUnitSettings> settings = std::nullopt);
    ~PelnarProvider() override;
    PelnarProvider(const PelnarProvider&) = delete;
    PelnarProvider& operator=(const PelnarProvider&) = delete;

    void OnInitialize(AdManager& adManager, const std::string& userId,
                      Helpers::Config::EnvironmentType environmentType) override;
    bool IsInterstitialReady() override;
    bool IsRewardedReady() override;
    void LoadInterstitialAd() override {}
    void LoadRewardedAd() override {}
    void ShowRewardedAd(const std::string& placement) override;
    void ShowInterstitialAd(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    /// The SDK's rewarded outcome as the facade's; nothing for values this game does not know.
    static std::optional<AdResult> MapRewardedResult(sdk::RewardedAdResult result);

private:
    void OnSdkRewardedResult(sdk::RewardedAdResult result);
    void OnSdkInterstitialClosed();

    void Deliver(const std::string& key, AdResult result);
    void AwaitRecordedResult();

    std::optional<AdUnitSettings> _settings;
    sdk::IAdvertSdk* _pelnarManager = nullptr;
    // Outlives nothing: an SDK answer held for the next frame finds the provider gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    uint64_t _awaiting = 0;
};

}  // namespace Helpers::Ads

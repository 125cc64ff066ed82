#pragma once
#include <string>

#include "config/EnvironmentType.h"
#include "engine/core/Delegate.h"
#include "services/ads/AdTypes.h"

namespace Helpers::Ads {

class AdManager;

/// One advert network behind the facade. A provider raises each event once per advert it
/// showed, on the main thread, and never inside the Show call that started the advert
/// unless it has nothing to show.
class IAdProvider {
public:
    virtual ~IAdProvider() = default;

    engine::Multicast<AdResult> OnInterstitialClosed;
    engine::Multicast<AdResult> OnRewardedResult;

    virtual void OnInitialize(AdManager& adManager, const std::string& userId,
                              Helpers::Config::EnvironmentType environmentType) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedReady() = 0;
    virtual void LoadInterstitialAd() = 0;
    virtual void LoadRewardedAd() = 0;
    virtual void ShowRewardedAd(const std::string& placement) = 0;
    virtual void ShowInterstitialAd(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
};

}  // namespace Helpers::Ads

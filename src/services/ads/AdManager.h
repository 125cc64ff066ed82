#pragma once
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"

namespace Helpers::Ads {

enum class AdResult : int { Skipped = 0, Completed = 1, DisplayFailed = 2 };

struct InterstitialRequest {
    std::string Placement;
    int Level = 0;
};

/// The advert facade, reduced to what the level flow calls: no provider yet, so nothing is
/// ever ready and nothing is shown. The interstitial cool-down is real.
class AdManager {
public:
    static constexpr const char* kLogName = "Helpers.Ads.AdManager";

    AdManager() = default;
    /// Stops the cool-down, whose callback points back here.
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    /// Interstitials may be shown; false until the first cool-down ends.
    bool IsInterEnable = false;
    engine::Multicast<AdResult, const InterstitialRequest&> OnInterstitialResult;

    bool IsInterstitialReady() const { return false; }
    bool IsRewardedReady() const { return false; }
    /// Keeps the request; without a provider nothing is shown and no result follows.
    void ShowInterstitialAd(const InterstitialRequest& request);
    void ShowBanner();
    /// Disables interstitials and starts a fresh cool-down of GameRules::InterstitialCounter
    /// seconds on the shared timer service, replacing a running one.
    void ResetInterstitialCounter();
    /// The running cool-down, or a null handle.
    engine::RoutineHandle getTimerCoroutine() const;

    const InterstitialRequest& CurrentInterRequest() const { return _currentInterRequest; }
    int InterstitialShowCount() const { return _interstitialShowCount; }

private:
    InterstitialRequest _currentInterRequest;
    engine::RoutineHandle _coroutine;
    int _interstitialShowCount = 0;
};

}  // namespace Helpers::Ads

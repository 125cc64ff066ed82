#pragma once
#include <memory>
#include <string>

#include "config/EnvironmentType.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/ads/AdTypes.h"
#include "services/ads/IAdProvider.h"

namespace Game::User {
class UserDataManager;
}
namespace Helpers::Internet {
class InternetConnection;
}

namespace Helpers::Ads {

/// The one way into adverts: readiness, loads, shows with a request naming the placement, and
/// results handed back with that request. Also owns the interstitial cool-down and reloads
/// adverts when the connection comes back.
class AdManager {
public:
    static constexpr const char* kLogName = "Helpers.Ads.AdManager";

    explicit AdManager(Helpers::Internet::InternetConnection* internetConnection = nullptr,
                       Game::User::UserDataManager* userDataManager = nullptr);
    /// Leaves the provider, the watcher and the timer service, whose callbacks point back here.
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    /// Interstitials may be shown; false until a cool-down ends or the level flow forces it.
    bool IsInterEnable = false;

    engine::Multicast<AdFormat> OnAdRequestSent;
    engine::Multicast<AdFormat> OnAdRequestFailed;
    engine::Multicast<AdResult, const RewardedRequest&> OnRewardedResult;
    engine::Multicast<AdResult, const InterstitialRequest&> OnInterstitialResult;

    /// Installs the provider for this platform: the advert SDK's adapter where a real SDK is
    /// installed, the simulated on-screen adverts where only the desktop stand-in is.
    void Initialize(const std::string& userId, Helpers::Config::EnvironmentType environmentType);
    /// Installs this provider, owned by the facade from now on.
    void Initialize(const std::string& userId, Helpers::Config::EnvironmentType environmentType,
                    std::shared_ptr<IAdProvider> provider);
    /// Installs a provider owned elsewhere (a scene component); once its object is destroyed
    /// the facade behaves as if it had none.
    void Initialize(const std::string& userId, Helpers::Config::EnvironmentType environmentType,
                    IAdProvider* provider);
    /// The connectivity watcher whose reconnection reloads adverts; may be set after Initialize.
    void SetInternetConnection(Helpers::Internet::InternetConnection* internetConnection);

    bool IsInterstitialReady();
    bool IsRewardedReady();
    /// Refused with OnAdRequestFailed when offline (the next reconnection reloads), else
    /// OnAdRequestSent and the provider's load.
    void LoadInterstitialAd();
    void LoadRewardedAd();
    /// Keeps the request, asks the provider and sends the advert event whether or not anything
    /// could be shown.
    void ShowInterstitialAd(const InterstitialRequest& interRequest);
    void ShowRewardedAd(const RewardedRequest& rewardedRequest);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    /// Disables interstitials and starts a fresh cool-down of GameRules::InterstitialCounter
    /// seconds on the shared timer service, replacing a running one.
    void ResetInterstitialCounter();
    /// The running cool-down, or a null handle.
    engine::RoutineHandle getTimerCoroutine() const;

    /// The installed provider, or null (before Initialize, or once a scene provider is gone).
    IAdProvider* provider() const;
    const InterstitialRequest& CurrentInterRequest() const { return _currentInterRequest; }
    const RewardedRequest& CurrentRewardedRequest() const { return _currentRewardedRequest; }
    int InterstitialShowCount() const { return _interstitialShowCount; }
    int RewardedShowCount() const { return _rewardedShowCount; }
    /// Expires when this facade is destroyed, so a subscriber that may outlive it can tell
    /// whether unsubscribing is still safe.
    std::weak_ptr<const void> LifetimeToken() const { return _lifetime; }

private:
    void Install(const std::string& userId, Helpers::Config::EnvironmentType environmentType,
                 IAdProvider* provider);
    void Load(AdFormat format);
    void OnProviderInterstitialClosed(AdResult result);
    void OnProviderRewardedResult(AdResult result);
    void OnInternetReconnected();
    void Unsubscribe();

    std::shared_ptr<IAdProvider> _ownedProvider;
    IAdProvider* _adProvider = nullptr;
    engine::Ref<engine::Object> _providerObject;  // set when the provider is a scene object
    engine::Ref<Helpers::Internet::InternetConnection> _internetConnection;
    bool _reconnectSubscribed = false;
    InterstitialRequest _currentInterRequest;
    RewardedRequest _currentRewardedRequest;
    // The request handed to result handlers, and whether a hand-over is under way.
    InterstitialRequest _closedInterRequest;
    RewardedRequest _closedRewardedRequest;
    bool _closingInter = false;
    bool _closingRewarded = false;
    Game::User::UserDataManager* _userDataManager = nullptr;
    engine::RoutineHandle _coroutine;
    int _interstitialShowCount = 0;
    int _rewardedShowCount = 0;
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

}  // namespace Helpers::Ads

/*
 * Stands between the game and one advert provider. The public Initialize overloads meet in
 * Install, which accepts the first provider and subscribes to its close events; later calls look
 * it up through provider(), which answers null once a scene-owned provider is gone. A show stores
 * its request, and when the provider reports the close that request is handed to the listeners
 * with the result. Loads are checked against the connection, and a reconnection asks again for
 * whatever is not ready. A separate timer drives IsInterEnable.
 */
#include "services/ads/AdManager.h"

#include "config/GameRules.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "sdk/AdvertSdk.h"
#include "sdk/AnswerTape.h"
#include "services/ads/EditorAds.h"
#include "services/ads/PelnarProvider.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "services/internet/InternetConnection.h"

namespace Helpers::Ads {

using LogSystem::LogManager;

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::None:
            return "None";
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
    }
    // Reached only by a value outside the cases above.
    return "Unknown";
}

namespace {
using ClosedHandler = engine::Delegate<AdResult>;
}

AdManager::AdManager(Helpers::Internet::InternetConnection* internetConnection,
                     Game::User::UserDataManager* userDataManager)
    : _internetConnection(internetConnection), _userDataManager(userDataManager) {}

AdManager::~AdManager() {
    Unsubscribe();
    // The cool-down callback captures this, so a timer left running would write into a destroyed
    // object. Without a runtime the timer service is not touched.
    if (engine::Runtime::TryGet() && !_coroutine.IsNull())
        Helpers::Utils::TavoCoroutine::Instance().StopTimer(_coroutine);
}

void AdManager::Unsubscribe() {
    // A scene provider that has already been destroyed comes back as null here, so its events are
    // not touched.
    if (IAdProvider* p = provider()) {
        p->OnInterstitialClosed -= ClosedHandler::Bind(this, &AdManager::OnProviderInterstitialClosed);
        p->OnRewardedResult -= ClosedHandler::Bind(this, &AdManager::OnProviderRewardedResult);
    }
    if (_reconnectSubscribed)
        if (auto* watcher = _internetConnection.Get())
            watcher->OnInternetReconnected -=
                engine::Delegate<>::Bind(this, &AdManager::OnInternetReconnected);
    _reconnectSubscribed = false;
}

void AdManager::Initialize(const std::string& userId, Helpers::Config::EnvironmentType environmentType) {
    // The desktop stand-in has no adverts to show; a player there sees the simulated ones. A
    // replay takes the provider its recording had, whatever this machine has.
    const bool desktopStandIn = sdk::AnswerTape::Get().AskBool(
        sdk::AnswerTape::kAdvertReady, "simulated",
        [] { return dynamic_cast<sdk::DesktopAdvertSdk*>(&sdk::AdvertSdk::Get()) != nullptr; }, true);
    if (desktopStandIn && engine::Runtime::TryGet()) {
        // The raw pointer selects the overload that takes no ownership.
        Initialize(userId, environmentType, static_cast<IAdProvider*>(EditorAds::Create()));
        return;
    }
    Initialize(userId, environmentType, std::make_shared<PelnarProvider>());
}

void AdManager::Initialize(const std::string& userId, Helpers::Config::EnvironmentType environmentType,
                           std::shared_ptr<IAdProvider> provider) {
    // Ownership is kept locally while Install decides. A provider refused because another is
    // installed is not stored, so this reference to it is dropped on return.
    auto keep = std::move(provider);
    IAdProvider* raw = keep.get();
    Install(userId, environmentType, raw);
    if (_adProvider == raw) _ownedProvider = std::move(keep);
}

void AdManager::Initialize(const std::string& userId, Helpers::Config::EnvironmentType environmentType,
                           IAdProvider* provider) {
    Install(userId, environmentType, provider);
}

void AdManager::Install(const std::string& userId, Helpers::Config::EnvironmentType environmentType,
                        IAdProvider* provider) {
    if (!provider) {
        LogManager::LogError(this, "No advert provider given; adverts stay unavailable");
        return;
    }
    if (_adProvider) {
        LogManager::LogWarning(this, "Adverts are already initialised; the new provider is ignored");
        return;
    }
    _adProvider = provider;
    // Non-null only when the provider is also an engine object. The reference lets provider()
    // notice its destruction, which the raw pointer cannot show.
    _providerObject = dynamic_cast<engine::Object*>(provider);
    // Runs before the subscriptions below, so a result raised during OnInitialize does not reach
    // this facade.
    provider->OnInitialize(*this, userId, environmentType);
    provider->OnInterstitialClosed += ClosedHandler::Bind(this, &AdManager::OnProviderInterstitialClosed);
    provider->OnRewardedResult += ClosedHandler::Bind(this, &AdManager::OnProviderRewardedResult);
    // Passes the current watcher in again, because a watcher given before there was a provider was
    // stored without a subscription.
    SetInternetConnection(_internetConnection.Get());
}

void AdManager::SetInternetConnection(Helpers::Internet::InternetConnection* internetConnection) {
    // The old watcher must be left before the reference is replaced, or it would go on calling
    // this facade. The flag limits removal to a subscription that was really made.
    if (_reconnectSubscribed)
        if (auto* old = _internetConnection.Get())
            old->OnInternetReconnected -= engine::Delegate<>::Bind(this, &AdManager::OnInternetReconnected);
    _reconnectSubscribed = false;
    _internetConnection = internetConnection;
    // Reloads only make sense once there is a provider to load from.
    if (internetConnection && _adProvider) {
        internetConnection->OnInternetReconnected +=
            engine::Delegate<>::Bind(this, &AdManager::OnInternetReconnected);
        _reconnectSubscribed = true;
    }
}

IAdProvider* AdManager::provider() const {
    if (!_adProvider) return nullptr;
    // An id that is set while the reference reads false means the scene object existed and is
    // gone. A null id means the provider is no engine object, so the raw pointer is returned as it
    // is.
    if (!_providerObject.Id().IsNull() && !_providerObject) return nullptr;
    return _adProvider;
}

bool AdManager::IsInterstitialReady() {
    IAdProvider* p = provider();
    return p && p->IsInterstitialReady();
}

bool AdManager::IsRewardedReady() {
    IAdProvider* p = provider();
    return p && p->IsRewardedReady();
}

// Raises exactly one of the two request events per call. OnAdRequestSent is raised even when there
// is no provider to ask.
void AdManager::Load(AdFormat format) {
    if (!Helpers::Internet::InternetConnection::HasInternetConnection()) {
        OnAdRequestFailed.Invoke(format);
        return;
    }
    OnAdRequestSent.Invoke(format);
    // Looked up after the listeners have run, so a scene provider destroyed by one of them is not
    // called.
    IAdProvider* p = provider();
    if (!p) return;
    if (format == AdFormat::Interstitial)
        p->LoadInterstitialAd();
    else
        p->LoadRewardedAd();
}

void AdManager::LoadInterstitialAd() {
    Load(AdFormat::Interstitial);
}
void AdManager::LoadRewardedAd() {
    Load(AdFormat::Rewarded);
}

void AdManager::ShowInterstitialAd(const InterstitialRequest& interRequest) {
    // Stored before the provider is asked, because a provider may report the close from inside its
    // show call, and the close handler reads this field.
    _currentInterRequest = interRequest;
    ++_interstitialShowCount;
    if (IAdProvider* p = provider()) p->ShowInterstitialAd(interRequest.Placement);
    DefaultNamespace::QuillonAnalyticManager::SendAdEvent(interRequest.Placement, "interstitial",
                                                          interRequest.Level);
}

void AdManager::ShowRewardedAd(const RewardedRequest& rewardedRequest) {
    // Kept apart from the interstitial request, so showing one format does not change what the
    // other's close hands back.
    _currentRewardedRequest = rewardedRequest;
    ++_rewardedShowCount;
    if (IAdProvider* p = provider()) p->ShowRewardedAd(rewardedRequest.Placement);
    DefaultNamespace::QuillonAnalyticManager::SendAdEvent(rewardedRequest.Placement, "rewarded",
                                                          rewardedRequest.Level);
}

void AdManager::ShowBanner() {
    engine::Log::Info("show banner editor");
    if (IAdProvider* p = provider()) p->ShowBanner();
}
void AdManager::HideBanner() {
    if (IAdProvider* p = provider()) p->HideBanner();
}
void AdManager::DestroyBanner() {
    if (IAdProvider* p = provider()) p->DestroyBanner();
}

namespace {
// Hands a closed advert's request to the listeners as a copy: a handler may show the next advert,
// which replaces the current request. The copy is kept so its room serves the next close; a close
// inside a handler gets its own.
template <typename Request>
void DeliverClosed(AdResult result, const Request& current, Request& kept, bool& closing,
                   engine::Multicast<AdResult, const Request&>& listeners) {
    // Say request A closes and a handler shows B: current becomes B, but the remaining listeners
    // still get A from kept. If B also closes inside that handler, kept is still in use for A, so
    // B travels in a local copy.
    if (closing) {
        Request request = current;
        listeners.Invoke(result, request);
        return;
    }
    // Must be set before the listeners run, since it is how a nested close knows that kept is
    // taken.
    closing = true;
    kept = current;
    listeners.Invoke(result, kept);
    closing = false;
}
}  // namespace

void AdManager::OnProviderInterstitialClosed(AdResult result) {
    // Each format has its own kept request and flag, so a rewarded close inside an interstitial
    // handler does not count as nested.
    DeliverClosed(result, _currentInterRequest, _closedInterRequest, _closingInter, OnInterstitialResult);
}

void AdManager::OnProviderRewardedResult(AdResult result) {
    DeliverClosed(result, _currentRewardedRequest, _closedRewardedRequest, _closingRewarded,
                  OnRewardedResult);
}

void AdManager::OnInternetReconnected() {
    // Only a format that is not ready is requested again. Load checks the connection once more, so
    // if it has dropped again the request ends in OnAdRequestFailed.
    if (!IsInterstitialReady()) LoadInterstitialAd();
    if (!IsRewardedReady()) LoadRewardedAd();
}

void AdManager::ResetInterstitialCounter() {
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    // The earlier timer has to stop first, or it would enable interstitials before the new
    // cool-down is over.
    timers.StopTimer(_coroutine);
    IsInterEnable = false;
    // A configured value of 45 waits 45 seconds; zero or a negative value falls back to 30.
    float seconds = Game::Config::GameRules::InterstitialCounter > 0.0f
                        ? Game::Config::GameRules::InterstitialCounter
                        : 30.0f;
    _coroutine = timers.Timer(seconds, [this] {
        IsInterEnable = true;
        // Drops the finished timer's handle, so the destructor finds nothing to stop.
        _coroutine = {};
    });
}

engine::RoutineHandle AdManager::getTimerCoroutine() const {
    // Checked on each call, so a timer that was stopped elsewhere also reads as a null handle.
    return _coroutine.IsRunning() ? _coroutine : engine::RoutineHandle{};
}

}  // namespace Helpers::Ads

/*
 * Passes advert calls to the SDK and carries its results to the facade's events by way of the
 * answer tape. In a live run an SDK callback goes onto the tape with Arrive, and Deliver raises
 * the event when the tape calls back. In a replay the Show calls wait on the tape and do not reach
 * the SDK. Until OnInitialize has set the SDK pointer, live Show calls and banner calls do
 * nothing.
 */
#include "services/ads/PelnarProvider.h"

#include "core/LogManager.h"
#include "sdk/AnswerTape.h"

#include <cstdlib>

namespace Helpers::Ads {

PelnarProvider::PelnarProvider(std::optional<AdUnitSettings> settings) : _settings(std::move(settings)) {}

namespace {
sdk::AnswerTape& Tape() {
    return sdk::AnswerTape::Get();
}
constexpr const char* kRewarded = "rewarded";
constexpr const char* kInterstitial = "interstitial";
}  // namespace

PelnarProvider::~PelnarProvider() {
    if (_awaiting) Tape().Cancel(_awaiting);
    if (!_pelnarManager) return;
    // Names the same object and method as the subscription in OnInitialize; left in place, it
    // would have the SDK call into a destroyed provider.
    _pelnarManager->OnRewardedResult -=
        engine::Delegate<sdk::RewardedAdResult>::Bind(this, &PelnarProvider::OnSdkRewardedResult);
    _pelnarManager->OnInterstitialClosed -=
        engine::Delegate<>::Bind(this, &PelnarProvider::OnSdkInterstitialClosed);
}

void PelnarProvider::OnInitialize(AdManager&, const std::string&,
                                  Helpers::Config::EnvironmentType environmentType) {
    if (_pelnarManager) return;  // the SDK is initialised once per run
    if (!_settings) _settings = AdUnitSettings::LoadBuiltIn();
    const AdUnitIds& ids = _settings->For(environmentType);
    _pelnarManager = &sdk::AdvertSdk::Get();
    _pelnarManager->Initialize(ids.Rewarded, ids.Banner, ids.Interstitial);
    _pelnarManager->OnRewardedResult +=
        engine::Delegate<sdk::RewardedAdResult>::Bind(this, &PelnarProvider::OnSdkRewardedResult);
    _pelnarManager->OnInterstitialClosed +=
        engine::Delegate<>::Bind(this, &PelnarProvider::OnSdkInterstitialClosed);
}

bool PelnarProvider::IsInterstitialReady() {
    // The lambda is the live answer; it counts an SDK that is not yet initialised as not ready.
    return Tape().AskBool(
        sdk::AnswerTape::kAdvertReady, "interstitial",
        [this] { return _pelnarManager && _pelnarManager->IsInterstitialReady(); }, false);
}
bool PelnarProvider::IsRewardedReady() {
    return Tape().AskBool(
        sdk::AnswerTape::kAdvertReady, "rewarded",
        [this] { return _pelnarManager && _pelnarManager->IsRewardedAvailable(); }, false);
}

void PelnarProvider::ShowRewardedAd(const std::string&) {
    if (Tape().replaying())
        AwaitRecordedResult();
    else if (_pelnarManager)
        _pelnarManager->ShowRewarded();
}
void PelnarProvider::ShowInterstitialAd(const std::string&) {
    if (Tape().replaying())
        AwaitRecordedResult();
    else if (_pelnarManager)
        _pelnarManager->ShowInterstitial();
}

// The wait does not say which format was shown: the key of the recorded answer decides which event
// is raised.
void PelnarProvider::AwaitRecordedResult() {
    // _awaiting is the tape's handle for the wait, 0 when there is none, so a second Show during a
    // wait adds nothing.
    if (_awaiting) return;  // one advert at a time, as the SDK shows them
    // _alive dies with the provider, so in a late callback lock() fails and the lambda returns
    // before it touches this.
    std::weak_ptr<bool> alive = _alive;
    _awaiting = Tape().Await(sdk::AnswerTape::kAdvert, [this, alive](const sdk::AnswerTape::Answer& a) {
        if (!alive.lock()) return;
        // Cleared before Deliver, so a handler that shows the next advert can start a new wait.
        _awaiting = 0;
        // The value is an AdResult as a number: "1" gives Completed, while "7" is out of range and
        // gives DisplayFailed.
        const int result = std::atoi(a.Value.c_str());
        Deliver(a.Key, result >= static_cast<int>(AdResult::Skipped) &&
                               result <= static_cast<int>(AdResult::DisplayFailed)
                           ? static_cast<AdResult>(result)
                           : AdResult::DisplayFailed);
    });
}

// A key other than "interstitial" raises the rewarded event.
void PelnarProvider::Deliver(const std::string& key, AdResult result) {
    if (key == kInterstitial)
        OnInterstitialClosed.Invoke(result);
    else
        OnRewardedResult.Invoke(result);
}
void PelnarProvider::ShowBanner() {
    if (_pelnarManager) _pelnarManager->LoadAndShowBanner();
}
void PelnarProvider::HideBanner() {
    if (_pelnarManager) _pelnarManager->HideBanner();
}
void PelnarProvider::DestroyBanner() {
    if (_pelnarManager) _pelnarManager->DestroyBanner();
}

// A value outside the three cases leaves the switch and gives nullopt, and OnSdkRewardedResult
// then raises no event for it.
std::optional<AdResult> PelnarProvider::MapRewardedResult(sdk::RewardedAdResult result) {
    switch (result) {
        case sdk::RewardedAdResult::Failed:
            return AdResult::DisplayFailed;
        case sdk::RewardedAdResult::Skipped:
            return AdResult::Skipped;
        case sdk::RewardedAdResult::Finished:
            return AdResult::Completed;
    }
    return std::nullopt;
}

// The SDK calls back whenever it likes; a recorded run takes its answer at the next frame's
// start, where a replay gives it back.
void PelnarProvider::OnSdkRewardedResult(sdk::RewardedAdResult result) {
    auto mapped = MapRewardedResult(result);
    if (!mapped) return;
    std::weak_ptr<bool> alive = _alive;
    // The result is taped as its number in text, the form AwaitRecordedResult reads back: Finished
    // maps to Completed and is stored as "1".
    Tape().Arrive(sdk::AnswerTape::kAdvert, kRewarded, std::to_string(static_cast<int>(*mapped)),
                  [this, alive, r = *mapped](const sdk::AnswerTape::Answer&) {
                      if (alive.lock()) Deliver(kRewarded, r);
                  });
}

// The SDK's signal carries no outcome, so a closed interstitial is reported as Completed.
void PelnarProvider::OnSdkInterstitialClosed() {
    std::weak_ptr<bool> alive = _alive;
    Tape().Arrive(sdk::AnswerTape::kAdvert, kInterstitial,
                  std::to_string(static_cast<int>(AdResult::Completed)),
                  [this, alive](const sdk::AnswerTape::Answer&) {
                      if (alive.lock()) Deliver(kInterstitial, AdResult::Completed);
                  });
}

}  // namespace Helpers::Ads

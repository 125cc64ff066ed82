#include "services/ads/PelnarProvider.h"

#include "core/LogManager.h"

namespace Helpers::Ads {

PelnarProvider::PelnarProvider(std::optional<AdUnitSettings> settings) : _settings(std::move(settings)) {}

PelnarProvider::~PelnarProvider() {
    if (!_pelnarManager) return;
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
    return _pelnarManager && _pelnarManager->IsInterstitialReady();
}
bool PelnarProvider::IsRewardedReady() {
    return _pelnarManager && _pelnarManager->IsRewardedAvailable();
}

void PelnarProvider::ShowRewardedAd(const std::string&) {
    if (_pelnarManager) _pelnarManager->ShowRewarded();
}
void PelnarProvider::ShowInterstitialAd(const std::string&) {
    if (_pelnarManager) _pelnarManager->ShowInterstitial();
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

void PelnarProvider::OnSdkRewardedResult(sdk::RewardedAdResult result) {
    if (auto mapped = MapRewardedResult(result)) OnRewardedResult.Invoke(*mapped);
}

void PelnarProvider::OnSdkInterstitialClosed() {
    OnInterstitialClosed.Invoke(AdResult::Completed);
}

}  // namespace Helpers::Ads

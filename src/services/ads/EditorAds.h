#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "services/ads/IAdProvider.h"

namespace Helpers::Ads {

/// Simulated adverts for platforms without the advert SDK: a grey banner strip, and a
/// full-screen box naming the format with a "Complete" button (and "Skip" for rewarded ones).
/// Every format is always ready; the result is raised when a button is pressed.
class EditorAds : public engine::Component, public IAdProvider {
public:
    static constexpr const char* kLogName = "Helpers.Ads.EditorAds";
    static constexpr float kReferenceHeight = 1920.0f;
    /// A standard phone banner is 50 density-independent points tall.
    static constexpr float kBannerHeightPoints = 50.0f;
    /// Taps this soon after an advert opens are ignored: a double tap on the button that asked for
    /// it must not answer the advert too.
    static constexpr float kInputDelay = 0.6f;

    /// A new object "EditorAds" holding the provider; it survives scene loads.
    static EditorAds* Create();

    void Awake() override;
    void LateUpdate() override;

    void OnInitialize(AdManager&, const std::string&, Helpers::Config::EnvironmentType) override {}
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedReady() override { return true; }
    void LoadInterstitialAd() override {}
    void LoadRewardedAd() override {}
    void ShowRewardedAd(const std::string& placement) override;
    void ShowInterstitialAd(const std::string& placement) override;
    void ShowBanner() override { _banner = true; }
    void HideBanner() override { _banner = false; }
    void DestroyBanner() override { _banner = false; }

    /// The simulated advert on screen (Interstitial or Rewarded), or None.
    AdFormat PendingAd() const;
    /// Answers the pending advert as a press of "Complete" would, or of "Skip" when `complete`
    /// is false; an interstitial has no skip and is always completed. False when none is pending.
    bool Answer(bool complete = true);
    bool bannerShowing() const { return _banner; }

    /// Where the buttons are, in the overlay's pixels (origin bottom left), for a pointer to press.
    glm::vec4 CompleteButtonRect() const;
    glm::vec4 SkipButtonRect() const;
    glm::vec4 BannerRect() const;

private:
    void Draw();
    void Finish(AdResult result);

    bool _inter = false;
    bool _rewarded = false;
    bool _banner = false;
    float _fontSizeMultiplier = 1.0f;
    double _shownAt = 0.0;  // unscaled time the pending advert opened
};

}  // namespace Helpers::Ads

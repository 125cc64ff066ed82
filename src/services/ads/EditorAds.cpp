#include "services/ads/EditorAds.h"

#include <cstdlib>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/UiSystem.h"
#include "sdk/AnswerTape.h"

namespace Helpers::Ads {

using engine::ui::DevOverlay;

namespace {
glm::vec2 ScreenSize() {
    if (auto* ui = engine::ui::UiSystem::current()) return ui->screenSize();
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
constexpr glm::vec4 kBackdrop{0.08f, 0.08f, 0.1f, 0.96f};
constexpr glm::vec4 kBannerColor{0.35f, 0.35f, 0.38f, 0.9f};
}  // namespace

EditorAds* EditorAds::Create() {
    engine::GameObject* go = engine::GameObject::Create("EditorAds");
    return go->AddComponent<EditorAds>();
}

void EditorAds::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    _fontSizeMultiplier = ScreenSize().y / kReferenceHeight;
}

void EditorAds::ShowRewardedAd(const std::string& placement) {
    LogSystem::LogManager::Log(this, "Simulated rewarded advert: " + placement);
    _rewarded = true;
    _shownAt = engine::Time::unscaledTime();
}

void EditorAds::ShowInterstitialAd(const std::string& placement) {
    LogSystem::LogManager::Log(this, "Simulated interstitial: " + placement);
    _inter = true;
    _shownAt = engine::Time::unscaledTime();
}

AdFormat EditorAds::PendingAd() const {
    if (_inter) return AdFormat::Interstitial;
    if (_rewarded) return AdFormat::Rewarded;
    return AdFormat::None;
}

void EditorAds::Finish(AdResult result) {
    bool inter = _inter;
    sdk::AnswerTape::Get().Note(sdk::AnswerTape::kAdvert, inter ? "interstitial" : "rewarded",
                                std::to_string(static_cast<int>(result)));
    _inter = false;
    _rewarded = false;
    // Cleared first, so a handler that shows the next advert keeps it on screen.
    if (inter)
        OnInterstitialClosed.Invoke(result);
    else
        OnRewardedResult.Invoke(result);
}

bool EditorAds::Answer(bool complete) {
    if (!_inter && !_rewarded) return false;
    Finish(complete || _inter ? AdResult::Completed : AdResult::Skipped);
    return true;
}

glm::vec4 EditorAds::CompleteButtonRect() const {
    glm::vec2 s = ScreenSize();
    return {s.x * 0.25f, 100.0f, s.x * 0.5f, 100.0f};  // 200 px above the bottom edge, top-down
}

glm::vec4 EditorAds::SkipButtonRect() const {
    glm::vec2 s = ScreenSize();
    // Near the top, far from where the game's buttons that ask for a video sit.
    return {s.x * 0.25f, s.y - 200.0f, s.x * 0.5f, 100.0f};
}

glm::vec4 EditorAds::BannerRect() const {
    glm::vec2 s = ScreenSize();
    float bannerHeight = kBannerHeightPoints * engine::Screen::dpi() / 160.0f;
    float bottomInset = engine::Screen::safeArea().y;
    return {0.0f, bottomInset, s.x, bannerHeight};
}

void EditorAds::LateUpdate() {
    // The event system keeps no selected object, so nothing needs claiming here while an advert shows.
    Draw();
    // A replay's adverts end when and how the recorded ones did, whatever its buttons do.
    if ((_inter || _rewarded) && sdk::AnswerTape::Get().replaying())
        if (auto answer = sdk::AnswerTape::Get().TakeDue(sdk::AnswerTape::kAdvert)) {
            const int result = std::atoi(answer->Value.c_str());
            Finish(answer->Key == (_inter ? "interstitial" : "rewarded") &&
                           result >= static_cast<int>(AdResult::Skipped) &&
                           result <= static_cast<int>(AdResult::DisplayFailed)
                       ? static_cast<AdResult>(result)
                       : AdResult::DisplayFailed);
        }
}

void EditorAds::Draw() {
    if (!DevOverlay::current()) return;
    glm::vec2 s = ScreenSize();
    if (_banner) DevOverlay::Box(BannerRect(), kBannerColor);
    if (!_inter && !_rewarded) return;
    DevOverlay::Box({0.0f, 0.0f, s.x, s.y}, kBackdrop);
    // The label sits a quarter down the screen; the overlay counts y upwards.
    DevOverlay::Label({0.0f, s.y * 0.75f - 100.0f, s.x, 100.0f}, _inter ? "Interstitial" : "Rewarded",
                      82.0f * _fontSizeMultiplier, glm::vec4(1.0f));
    // Drawn (and blocking) at once, answering only once the guard time has passed.
    const bool ready =
        engine::Time::unscaledTime() - _shownAt >= kInputDelay && !sdk::AnswerTape::Get().replaying();
    bool completed = DevOverlay::Button(CompleteButtonRect(), "Complete") && ready;
    if (completed) {
        Finish(AdResult::Completed);
        return;
    }
    if (_rewarded && DevOverlay::Button(SkipButtonRect(), "Skip") && ready) Finish(AdResult::Skipped);
}

}  // namespace Helpers::Ads

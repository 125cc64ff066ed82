#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/MapPlayer.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay/MachinePlayer.h"
#include "app/autoplay/MachinePlayers.h"
#include "config/GameRules.h"
#include "content/game/GameInstaller.h"
#include "content/scenes/StartupWidgets.h"
#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "hud/GameView.h"
#include "hud/SuccessPopup.h"
#include "hud/SuccessRules.h"
#include "level/LevelManager.h"
#include "level/TutorialController.h"
#include "mechanics/color/ColorMachineController.h"
#include "mechanics/print/PrintMachineController.h"
#include "model/LevelData.h"
#include "model/LevelStates.h"
#include "scenes/ContainerManager.h"
#include "scenes/MapInstaller.h"
#include "scenes/TavoSceneManager.h"
#include "scenes/UserAgreementPopup.h"
#include "services/ads/AdManager.h"
#include "services/ads/EditorAds.h"
#include "ui/popup/PopupController.h"  // before the dialogs: PopupBase needs it whole
#include "ui/popup/RateUsPopup.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserProgress.h"

namespace Game::App {

namespace {

using System::LevelStates;
constexpr const char* kLogName = "Game.App.AutoplayBot";
constexpr int64_t kFinger = 4242;     // the bot's finger id at the device level
constexpr int64_t kTapFinger = 4244;  // taps on buttons, apart from the finger that holds the machines

struct LevelRecord {
    int Level = 0;
    int BadMoneyPercentage = 0;
    int SlicesPrinted = 0;
    std::vector<std::string> TubeResults;
    int64_t Payout = 0;
    int64_t MoneyAfter = 0;
    bool Video = false;
    /// What the machines' players noted about this level.
    nlohmann::ordered_json Machines = nlohmann::ordered_json::object();
    /// The tutorial hints shown during this level: state, hint and whether the idle timer showed it.
    nlohmann::ordered_json Hints = nlohmann::ordered_json::array();
};

struct Run {
    AutoplayOptions Options;
    std::mt19937 Rng{1};
    bool Finished = false;
    int ExitCode = 0;
    std::string Result = "running";
    std::vector<std::string> States;
    std::vector<LevelRecord> Levels;
    LevelRecord Current;
    int LevelsEnded = 0;
    int BadMoneyPercentage = 0;
    int SlicesPrinted = 0;
    std::string FinalState;
    int64_t Frames = 0;
    double Seconds = 0.0;

    // Finger and pacing.
    bool FingerDown = false;
    /// Where the finger is, so a lift lands where it was pressed or moved (a tap on a button).
    glm::vec2 FingerAt{0.0f};
    /// A button tap went down last frame and is lifted on this one, where it went down.
    bool TapPending = false;
    double NextAdTapAt = 0.0;
    double AdSeenAt = -1.0;  // when the advert on screen was first seen
    glm::vec2 TapAt{0.0f};
    bool ReleaseNextFrame = false;
    double StateSince = 0.0;
    double WaitUntil = 0.0;
    /// Taps are a second apart at least: the screen a tap opens needs a moment to show.
    double NextTapAt = 0.0;
    bool HaveState = false;
    LevelStates LastState = LevelStates::OnMenuState;
    // The colour tube being poured and where the bot means to stop it.
    int PouringTube = -1;
    float Aim = 0.0f;
    /// A tube was let go last frame; its verdict is read on this one.
    bool VerdictPending = false;
    // Screenshots already taken.
    bool ShotMenu = false, ShotColor = false, ShotPrint = false, ShotSuccess = false, ShotSettings = false;
    bool ShotPayout = false, ShotRate = false;
    // The payout's count-up, for its picture; the run ends after it when that was the last day.
    double PayoutAt = -1.0;
    bool FinishAfterPayout = false;
    /// The last day ends in the bonus or a gift: the run ends once that screen is done.
    bool FinishAfterExtra = false;
    double RateSince = -1.0;
    double SettingsOpenedAt = -1.0;
    // The success popup of this day: seen, money before it, video asked, payout counted.
    bool PopupSeen = false;
    int64_t MoneyBefore = 0;
    bool VideoAsked = false;
    bool PayoutCounted = false;
    double PopupSince = 0.0;
    // The map: what each visit bought.
    MapPlayer Map;
    // The user agreement: when it was seen waiting for its answer.
    double AgreementSince = -1.0;
    int RewardedWatched = 0, RewardedSkipped = 0, InterstitialsAnswered = 0;
    // The machines' players by state, and the screenshots already taken by name.
    std::map<LevelStates, std::unique_ptr<MachinePlayer>> Players;
    std::vector<std::string> ShotsTaken;
    // The hints seen so far on the current scene's tutorial, and the idle bot's quiet clock.
    engine::Ref<Game::Controllers::TutorialController> Tutorial;
    size_t HintsSeen = 0;
    bool TutorialArmed = false;
    double QuietSince = 0.0;
    /// The hint picture to take once the hand has pressed or slid a little ("" for none).
    std::string HintShot;
    double HintShotAt = 0.0;
};

std::unique_ptr<Run>& RunSlot() {
    static std::unique_ptr<Run> run = std::make_unique<Run>();
    return run;
}
Run& TheRun() {
    return *RunSlot();
}

engine::Ref<engine::GameObject>& BotObject() {
    static engine::Ref<engine::GameObject> object;
    return object;
}

glm::vec2 ScreenPoint(float fx, float fy) {
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    return {w * fx, h * fy};
}

void Inject(engine::InputEvent::Kind kind, glm::vec2 position) {
    engine::InputSystem* input = engine::InputSystem::current();
    if (!input) return;
    engine::InputEvent e;
    e.kind = kind;
    e.source = kFinger;
    // Players aim in top-left screen pixels, as the mouse reports; input events count from the bottom.
    e.position = {position.x, static_cast<float>(engine::Screen::height()) - position.y};
    input->Inject(e);
}

void Press(Run& r, glm::vec2 at) {
    if (r.FingerDown) return;
    Inject(engine::InputEvent::Kind::FingerDown, at);
    r.FingerDown = true;
    r.FingerAt = at;
}

void Release(Run& r) {
    if (!r.FingerDown) return;
    Inject(engine::InputEvent::Kind::FingerUp, r.FingerAt);
    r.FingerDown = false;
}

void InjectAt(engine::InputEvent::Kind kind, int64_t finger, glm::vec2 at) {
    engine::InputSystem* input = engine::InputSystem::current();
    if (!input) return;
    engine::InputEvent e;
    e.kind = kind;
    e.source = finger;
    e.position = at;
    input->Inject(e);
}

/// Buttons are tapped through the touch path like a player's, so a recording of the run holds
/// every press and replays without the bot. `at` in input pixels (origin bottom left).
bool Tap(Run& r, glm::vec2 at) {
    if (r.TapPending) return false;
    InjectAt(engine::InputEvent::Kind::FingerDown, kTapFinger, at);
    r.TapPending = true;
    r.TapAt = at;
    return true;
}

void LiftTap(Run& r) {
    if (!r.TapPending) return;
    InjectAt(engine::InputEvent::Kind::FingerUp, kTapFinger, r.TapAt);
    r.TapPending = false;
}

bool TapObject(Run& r, engine::GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    auto* rt = object.GetComponent<engine::ui::RectTransform>();
    return rt && Tap(r, rt->worldBounds().center());
}

bool TapButton(Run& r, ButtonBase* button) {
    return button && button->IsClickable() && TapObject(r, button->gameObject());
}

/// The rate-us dialog covers the menu when it shows: a player answers "later" to get on.
bool DismissRateUs(Run& r, engine::Container& c, double now) {
    // The scene's own popup, from its container: searching every object each menu frame would
    // fill each one's component lookups.
    auto* popup = c.TryResolve<Game::UI::Popup::RateUsPopup>();
    if (!popup || !popup->gameObject().activeInHierarchy()) return false;
    if (now >= r.NextTapAt && popup->_laterButton && TapObject(r, popup->_laterButton->gameObject()))
        r.NextTapAt = now + 1.0;
    return true;
}

void Screenshot(const Run& r, const char* file);

}  // namespace

void BotContext::Press(glm::vec2 at) {
    Game::App::Press(TheRun(), at);
}
void BotContext::MoveTo(glm::vec2 at) {
    if (!TheRun().FingerDown) return;
    Inject(engine::InputEvent::Kind::FingerMove, at);
    TheRun().FingerAt = at;
}
void BotContext::Release() {
    Game::App::Release(TheRun());
}
bool BotContext::FingerDown() const {
    return TheRun().FingerDown;
}
glm::vec2 BotContext::ScreenPoint(float fx, float fy) {
    return Game::App::ScreenPoint(fx, fy);
}
void BotContext::Screenshot(const std::string& file) {
    Run& r = TheRun();
    if (std::find(r.ShotsTaken.begin(), r.ShotsTaken.end(), file) != r.ShotsTaken.end()) return;
    r.ShotsTaken.push_back(file);
    Game::App::Screenshot(r, file.c_str());
}
bool BotContext::Chance(float p) {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng) < p;
}

namespace {

/// 7500 -> "7,500": the payout lines read like the game's own figures.
std::string WithCommas(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

int64_t MoneyOf(engine::Container* c) {
    auto* user = c ? c->TryResolve<Game::User::UserDataManager>() : nullptr;
    return user && user->Progress ? user->Progress->CurrentMoney : 0;
}

/// The simulated advert provider when it is the installed one.
Helpers::Ads::EditorAds* SimulatedAds() {
    engine::Container* app = Game::Installers::ContainerManager::MainContainer;
    if (!app) app = Game::Installers::GameInstaller::MainContainer;
    auto* ads = app ? app->TryResolve<Helpers::Ads::AdManager>() : nullptr;
    auto* provider = ads ? ads->provider() : nullptr;
    if (!provider) return nullptr;
    // Asked every frame: the answer is kept for the provider it was worked out for.
    static const void* castFor = nullptr;
    static const std::type_info* castType = nullptr;
    static Helpers::Ads::EditorAds* cast = nullptr;
    if (provider != castFor || &typeid(*provider) != castType) {
        castFor = provider;
        castType = &typeid(*provider);
        cast = dynamic_cast<Helpers::Ads::EditorAds*>(provider);
    }
    return cast;
}

/// A player answers an advert as soon as it is on screen.
void AnswerAdverts(Run& r) {
    Helpers::Ads::EditorAds* ads = SimulatedAds();
    if (!ads) return;
    const Helpers::Ads::AdFormat pending = ads->PendingAd();
    if (pending == Helpers::Ads::AdFormat::None) {
        r.AdSeenAt = -1.0;
        return;
    }
    // The advert ignores taps for a moment after it opens; a player's first tap comes after it.
    if (r.AdSeenAt < 0.0) r.AdSeenAt = r.Seconds;
    if (r.Seconds - r.AdSeenAt < Helpers::Ads::EditorAds::kInputDelay + 0.1) return;
    const glm::vec4 rect = r.Options.SkipAds && pending == Helpers::Ads::AdFormat::Rewarded
                               ? ads->SkipButtonRect()
                               : ads->CompleteButtonRect();
    if (r.TapPending || r.Seconds < r.NextAdTapAt) return;
    if (!Tap(r, {rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f})) return;
    r.NextAdTapAt = r.Seconds + 0.3;  // the answer lands when the finger lifts
    if (pending == Helpers::Ads::AdFormat::Rewarded)
        (r.Options.SkipAds ? r.RewardedSkipped : r.RewardedWatched) += 1;
    else
        r.InterstitialsAnswered += 1;
}

void Screenshot(const Run& r, const char* file);

/// The map opened (by the success popup or a gift): spend on it, then close it.
void LeaveMap(Run& r, double now) {
    if (SceneUtils::TavoSceneManager::ActiveScene != SceneUtils::TavoScene::Map ||
        SceneUtils::TavoSceneManager::IsLoading() || !Game::Installers::MapInstaller::MainContainer) {
        r.Map.Left();
        return;
    }
    r.Map.Step(now, r.Options, [&r](const char* file) { Screenshot(r, file); });
}

/// The rate request: read for a moment (its picture taken), then "later", as most players do.
void AnswerRateRequest(Run& r, engine::Container& c, double now) {
    auto* rate = c.TryResolve<Game::UI::Popup::RateUsPopup>();
    if (!rate || !rate->IsActive) {
        r.RateSince = -1.0;
        return;
    }
    if (r.RateSince < 0.0) r.RateSince = now;
    if (!r.Options.ScreenshotDirectory.empty() && !r.ShotRate && now - r.RateSince > 0.3) {
        r.ShotRate = true;
        Screenshot(r, "rate.png");
    }
    if (now - r.RateSince < 1.0 || r.TapPending) return;
    // A tap through the touch path, so a replay without the bot answers the same.
    if (rate->_laterButton && TapObject(r, rate->_laterButton->gameObject())) r.RateSince = -1.0;
}

/// A first run asks for the user agreement: the bot reads for half a second, then accepts.
void AcceptAgreement(Run& r, double now) {
    // The agreement is answered before the opening scene sets up the app's services: once they
    // are up there is none to find, and searching every object each frame would cost the game.
    auto* agreement = Game::Installers::ContainerManager::MainContainer
                          ? nullptr
                          : engine::FindObjectOfType<Game::UI::Popup::UserAgreementPopup>();
    if (!agreement || !agreement->IsWaitingForPlayer()) {
        r.AgreementSince = -1.0;
        return;
    }
    if (r.AgreementSince < 0.0) r.AgreementSince = now;
    if (now - r.AgreementSince < 0.5) return;
    // Through the touch path like every other answer, so a replay without the bot accepts too.
    if (r.TapPending || !agreement->AcceptButton || !TapObject(r, *agreement->AcceptButton)) return;
    LogSystem::LogManager::Log(kLogName, "Accepting the user agreement");
}

/// Presses whichever start control the configuration shows.
void PressStart(Run& r, Game::Views::GameView* view, double now) {
    if (!view || now < r.NextTapAt) return;
    for (ButtonBase* button : {view->_tapToStartButton.Get(), view->_tapToStartScreenButton.Get()})
        if (TapButton(r, button)) {
            r.NextTapAt = now + 1.0;
            return;
        }
}

void Finish(Run& r, const std::string& result, int exitCode, LevelStates state);

/// With screenshots asked for: the settings dialog once, opened from the menu and closed again.
/// True while that visit is still going on.
bool VisitSettings(Run& r, Game::Views::GameView* view, engine::Container& c, double inState, double now) {
    if (r.Options.ScreenshotDirectory.empty() || r.ShotSettings || !view) return false;
    if (inState < 1.2) return true;
    if (r.SettingsOpenedAt < 0.0) {
        if (view->_settingsButton && TapButton(r, view->_settingsButton.Get()))
            r.SettingsOpenedAt = now;
        else
            r.ShotSettings = true;  // no settings button: nothing to show
        return !r.ShotSettings;
    }
    if (now - r.SettingsOpenedAt < 0.8) return true;
    Screenshot(r, "settings.png");
    r.ShotSettings = true;
    if (auto* popups = c.TryResolve<PopupSystem::PopupController>())
        popups->HidePopup(PopupSystem::PopupType::Settings);
    r.NextTapAt = now + 0.8;  // let the dialog close before the start control is pressed
    return false;
}

bool IsExtra(LevelStates state) {
    return state == LevelStates::OnMoneyCatchState || state == LevelStates::OnGiftState;
}

/// Whether this day's end goes on to the bonus or a gift, by the same rule the popup follows.
bool ExtraFollows(const Game::UI::Popup::SuccessPopup& popup, const Game::Managers::LevelManager* level) {
    namespace Rules = Game::UI::Popup::SuccessRules;
    Rules::LevelEndInput in;
    in.Level = level && level->CurrentLevelData ? level->CurrentLevelData->Level : 1;
    in.BonusPerLevel = Game::Config::GameRules::BonusPerLevel;
    in.GiftPerLevel = Game::Config::GameRules::GiftPerLevel;
    const Helpers::UserData::UserProgress* progress = level ? level->Progress() : nullptr;
    in.OwnedGifts = progress ? static_cast<int>(progress->OwnedGiftItems.size()) : 0;
    in.GiftCount = static_cast<int>(popup.GiftItemDatas().size());
    const Rules::LevelEndStep step = Rules::DecideLevelEnd(in);
    return step == Rules::LevelEndStep::MoneyCatch || step == Rules::LevelEndStep::Gift;
}

/// The day's end: the video when asked for (once; a skipped one falls back to the plain
/// collect), else the plain collect once it is offered. A payout counts the day.
void PlaySuccess(Run& r, engine::Container& c, Game::UI::Popup::SuccessPopup* popup, double now) {
    if (!popup || !popup->IsShown()) {
        r.PopupSeen = false;
        r.PayoutCounted = false;
        r.VideoAsked = false;
        return;
    }
    if (!r.PopupSeen) {
        r.PopupSeen = true;
        r.MoneyBefore = MoneyOf(&c);
        r.PopupSince = now;
    }
    if (popup->PayoutStarted()) {
        if (r.PayoutCounted) {
            // Mid-count: the money started counting 1 s after the collect and takes 0.6 s.
            if (!r.Options.ScreenshotDirectory.empty() && !r.ShotPayout && now - r.PayoutAt >= 1.25) {
                r.ShotPayout = true;
                Screenshot(r, "payout.png");
            }
            if (r.FinishAfterPayout && (r.Options.ScreenshotDirectory.empty() || r.ShotPayout))
                Finish(r, "completed", 0, LevelStates::OnNewMachineProgressState);
            return;
        }
        r.PayoutCounted = true;
        r.PayoutAt = now;
        auto* level = c.TryResolve<Game::Managers::LevelManager>();
        r.Current.Level = level && level->CurrentLevelData ? level->CurrentLevelData->Level : 0;
        r.Current.MoneyAfter = MoneyOf(&c);
        r.Current.Payout = r.Current.MoneyAfter - r.MoneyBefore;
        r.Current.Video = r.VideoAsked && r.Current.Payout > 0 && !r.Options.SkipAds;
        std::cout << "Level " << r.Current.Level << ": payout " << WithCommas(r.Current.Payout) << ", money "
                  << WithCommas(r.Current.MoneyAfter) << std::endl;
        r.Levels.push_back(r.Current);
        r.Current = LevelRecord{};
        r.LevelsEnded += 1;
        if (r.LevelsEnded >= r.Options.Levels && ExtraFollows(*popup, level)) {
            r.FinishAfterExtra = true;
        } else if (r.LevelsEnded >= r.Options.Levels) {
            if (r.Options.ScreenshotDirectory.empty() || r.ShotPayout)
                Finish(r, "completed", 0, LevelStates::OnNewMachineProgressState);
            else
                r.FinishAfterPayout = true;
        }
        return;
    }
    // A dialog in front (the rate request) takes the taps until it is answered.
    if (auto* rate = c.TryResolve<Game::UI::Popup::RateUsPopup>();
        rate && rate->gameObject().activeInHierarchy())
        return;
    if (!r.ShotSuccess && now - r.PopupSince > 1.0) {
        r.ShotSuccess = true;  // the bar is filling
        Screenshot(r, "success.png");
    }
    if (now - r.PopupSince < std::max(0.5, r.Options.IdleSeconds)) return;  // a moment to read the popup
    if (r.Options.TakeVideo && !r.VideoAsked && popup->VideoButtonReady()) {
        r.VideoAsked = TapButton(r, popup->_earnButton.Get());
        return;
    }
    // The payout is made when the tap lifts; it is counted on the frame that sees it.
    if ((!r.Options.TakeVideo || r.VideoAsked) && popup->CollectButtonReady() && now >= r.NextTapAt &&
        TapButton(r, popup->_skipButton.Get()))
        r.NextTapAt = now + 0.5;
}

void Screenshot(const Run& r, const char* file) {
    if (r.Options.ScreenshotDirectory.empty()) return;
    engine::RenderSystem* render = engine::RenderSystem::current();
    if (!render || !render->hasGpu()) return;
    std::error_code ec;
    std::filesystem::create_directories(r.Options.ScreenshotDirectory, ec);
    const std::string path = (std::filesystem::path(r.Options.ScreenshotDirectory) / file).string();
    if (render->SaveScreenshot(path)) LogSystem::LogManager::Log(kLogName, "Screenshot " + path);
}

void Finish(Run& r, const std::string& result, int exitCode, LevelStates state) {
    if (r.Finished) return;
    Release(r);
    r.Finished = true;
    r.Result = result;
    r.ExitCode = exitCode;
    r.FinalState = System::LevelStatesName(state);
    LogSystem::LogManager::Log(kLogName, "Finished: " + result);
}

const char* VerdictName(Game::Controllers::SuccessState s) {
    switch (s) {
        case Game::Controllers::SuccessState::FullSuccess:
            return "FullSuccess";
        case Game::Controllers::SuccessState::Success:
            return "Success";
        case Game::Controllers::SuccessState::Fail:
            return "Fail";
    }
    return "";
}

/// Where a player of this skill lets go: on the mark, give or take their aim.
float ChooseAim(Run& r, float mark) {
    const float skill = std::clamp(r.Options.Skill, 0.0f, 1.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float spread = 0.015f + (1.0f - skill) * 0.4f;
    return mark + unit(r.Rng) * spread;
}

void PlayColor(Run& r, Game::Managers::LevelManager& level, Game::Controllers::ColorMachineController& color,
               double now) {
    using Game::Controllers::ColorTube;
    ColorTube* tube = color.ActiveColorTube();
    if (!level.CameraMovedAfterTapToStart || !color.IsStateReady() || !tube) {
        Release(r);
        return;
    }
    if (!r.FingerDown) {
        // A short look at the next tube before pressing, as a player would.
        if (r.PouringTube == tube->TubeId || now < r.WaitUntil) return;
        const float mark = tube->ColorSlider ? tube->ColorSlider->value() : tube->TargetScaleY;
        r.PouringTube = tube->TubeId;
        r.Aim = ChooseAim(r, mark);
        Press(r, ScreenPoint(0.5f, 0.35f));
        return;
    }
    // Let go when one more frame of pouring would take the paint further from the aim.
    const float drain =
        Game::Controllers::ColorScoring::DrainPerSecond(color.FlowSpeed()) * engine::Time::deltaTime();
    const float fill = tube->FillLevel();
    if (!r.ShotColor && fill < 1.0f - 0.5f * (1.0f - r.Aim)) {
        r.ShotColor = true;
        Screenshot(r, "color_pour.png");
    }
    if (fill - drain * 0.5f <= r.Aim || fill <= 0.0f) {
        Release(r);
        r.VerdictPending = true;
        r.WaitUntil = now + 0.45;
    }
}

AutoplayBot::WorkHook g_workHook = nullptr;

class AutoplayDriver : public engine::Component {
public:
    void LateUpdate() override {
        if (g_workHook) g_workHook(true);
        Act();
        if (g_workHook) g_workHook(false);
    }

private:
    void Act() {
        Run& r = TheRun();
        if (r.Finished) return;
        r.Frames += 1;
        r.Seconds = engine::Time::time();
        LiftTap(r);
        if (r.ReleaseNextFrame) {
            r.ReleaseNextFrame = false;
            Release(r);
        }
        engine::Container* c = Game::Installers::GameInstaller::MainContainer;
        auto* level = c ? c->TryResolve<Game::Managers::LevelManager>() : nullptr;
        if (r.Seconds > r.Options.TimeLimitSeconds) {
            Finish(r, "timeout", 1, level ? level->LevelState : LevelStates::OnMenuState);
            return;
        }
        AcceptAgreement(r, r.Seconds);
        AnswerAdverts(r);
        if (!level && r.FinishAfterExtra && r.HaveState && IsExtra(r.LastState)) {
            // A claimed gift opens the map: the last day's gift is done.
            Finish(r, "completed", 0, r.LastState);
            return;
        }
        LeaveMap(r, r.Seconds);
        if (!level) return;
        AnswerRateRequest(r, *c, r.Seconds);
        auto* color = c->TryResolve<Game::Controllers::ColorMachineController>();
        auto* print = c->TryResolve<Game::Controllers::PrintMachineController>();
        if (r.VerdictPending && color) {
            r.VerdictPending = false;
            r.Current.TubeResults.push_back(VerdictName(color->LastSuccessState()));
        }
        const double now = r.Seconds;
        const LevelStates state = level->LevelState;

        // The payout's wait is no state of its own to a player: the popup is still up.
        if (state != LevelStates::OnWaiting && (!r.HaveState || state != r.LastState)) {
            if (r.HaveState) {
                Leave(r, r.LastState, level, color, print);
                if (MachinePlayer* player = PlayerOf(r, r.LastState)) {
                    BotContext bot = Context(r, *c, *level, now, 0.0, r.LastState);
                    player->OnLeave(bot);
                }
                if (r.FinishAfterExtra && IsExtra(r.LastState)) {
                    Finish(r, "completed", 0, r.LastState);
                    return;
                }
            }
            r.HaveState = true;
            r.LastState = state;
            r.StateSince = now;
            r.QuietSince = now;
            // A player looks at a new machine for a moment before touching it (and sees its hint).
            r.WaitUntil = std::max(r.WaitUntil, now + 0.5);
            r.States.push_back(System::LevelStatesName(state));
            if (MachinePlayer* player = PlayerOf(r, state)) {
                BotContext bot = Context(r, *c, *level, now, 0.0, state);
                player->OnEnter(bot);
            }
        }
        const double inState = now - r.StateSince;
        RecordHints(r, *c, *level, now);
        // The success popup keeps its own watch (it waits in PlaySuccess): its payout must be seen.
        if (r.Options.IdleSeconds > 0.0 && !r.FingerDown && state != LevelStates::OnWaiting &&
            state != LevelStates::OnNewMachineProgressState && now - r.QuietSince < r.Options.IdleSeconds)
            return;  // the idle bot keeps its hands off a while longer

        switch (state) {
            case LevelStates::OnMenuState:
                if (!r.ShotMenu && inState > 0.8) {
                    r.ShotMenu = true;
                    Screenshot(r, "menu.png");
                }
                if (VisitSettings(r, c->TryResolve<Game::Views::GameView>(), *c, inState, now)) break;
                if (inState > 1.0 && !DismissRateUs(r, *c, now))
                    PressStart(r, c->TryResolve<Game::Views::GameView>(), now);
                break;
            case LevelStates::OnColorMachineState:
                if (color) PlayColor(r, *level, *color, now);
                break;
            case LevelStates::OnPrintMachineState:
                // Once the camera has reached the machine (a 1.5 s flight).
                if (inState > 1.6) Press(r, ScreenPoint(0.5f, 0.35f));
                if (print && !r.ShotPrint && print->TabCount() >= std::max(2, print->SliceCount() - 1)) {
                    r.ShotPrint = true;
                    Screenshot(r, "print.png");
                }
                break;
            case LevelStates::OnNewMachineProgressState:
            case LevelStates::OnWaiting:
                // The success popup, and the payout's wait after it.
                Release(r);
                PlaySuccess(r, *c, c->TryResolve<Game::UI::Popup::SuccessPopup>(), now);
                break;
            case LevelStates::OnUiState:
                // The colour machine's failure: the level is lost, which is what this run shows.
                Release(r);
                if (inState > 0.5) {
                    r.Current.Level = level->CurrentLevelData ? level->CurrentLevelData->Level : 0;
                    r.Levels.push_back(r.Current);
                    Finish(r, "failed", 0, state);
                }
                break;
            default:
                if (MachinePlayer* player = PlayerOf(r, state)) {
                    BotContext bot = Context(r, *c, *level, now, inState, state);
                    player->Play(bot);
                } else {
                    // A state no player plays (the gift between its screens): keep the finger off.
                    Release(r);
                }
                break;
        }
    }

private:
    /// Notes each hint the tutorial shows, and restarts the idle bot's quiet clock whenever the
    /// tutorial's idle timer is armed (the finger was lifted or the state became playable).
    static void RecordHints(Run& r, engine::Container& c, Game::Managers::LevelManager& level, double now) {
        auto* tutorial = c.TryResolve<Game::Controllers::TutorialController>();
        if (tutorial != r.Tutorial.Get()) {
            r.Tutorial = tutorial;
            r.HintsSeen = 0;
            r.TutorialArmed = false;
        }
        if (!tutorial) return;
        const auto& history = tutorial->History();
        // The bonus comes after its day's payout, which already closed that day's record.
        nlohmann::ordered_json& hints =
            IsExtra(level.LevelState) && !r.Levels.empty() ? r.Levels.back().Hints : r.Current.Hints;
        for (; r.HintsSeen < history.size(); ++r.HintsSeen) {
            const auto& shown = history[r.HintsSeen];
            hints.push_back({{"state", System::LevelStatesName(level.LevelState)},
                             {"hint", shown.Hint},
                             {"idle", shown.Idle}});
            if (r.HintShot.empty()) {
                r.HintShot = "hint_" + shown.Hint + ".png";
                r.HintShotAt = now + 0.5;
            }
        }
        if (!r.HintShot.empty() && now >= r.HintShotAt) {
            // Only while the hand is still up: a touch that hid it leaves nothing to show.
            if (tutorial->IsHandShown() &&
                std::find(r.ShotsTaken.begin(), r.ShotsTaken.end(), r.HintShot) == r.ShotsTaken.end()) {
                r.ShotsTaken.push_back(r.HintShot);
                Screenshot(r, r.HintShot.c_str());
            }
            r.HintShot.clear();
        }
        const bool armed = tutorial->IsTutorialCanBegin();
        if (armed && !r.TutorialArmed) r.QuietSince = now;
        r.TutorialArmed = armed;
    }
    static MachinePlayer* PlayerOf(Run& r, LevelStates state) {
        auto it = r.Players.find(state);
        return it == r.Players.end() ? nullptr : it->second.get();
    }
    static BotContext Context(Run& r, engine::Container& c, Game::Managers::LevelManager& level, double now,
                              double inState, LevelStates state) {
        // The bonus and the gift come after their level's payout, which already closed its record.
        const bool afterPayout = state == LevelStates::OnMoneyCatchState || state == LevelStates::OnGiftState;
        nlohmann::ordered_json& record =
            afterPayout && !r.Levels.empty() ? r.Levels.back().Machines : r.Current.Machines;
        return BotContext{c,
                          level,
                          now,
                          inState,
                          std::clamp(r.Options.Skill, 0.0f, 1.0f),
                          r.Rng,
                          record,
                          r.Options.TakeVideo};
    }
    static void Leave(Run& r, LevelStates state, Game::Managers::LevelManager*,
                      Game::Controllers::ColorMachineController* color,
                      Game::Controllers::PrintMachineController* print) {
        if (state == LevelStates::OnColorMachineState && color) {
            r.BadMoneyPercentage = color->GetBadMoneyPercentage();
            r.Current.BadMoneyPercentage = r.BadMoneyPercentage;
            r.PouringTube = -1;
        }
        if (state == LevelStates::OnPrintMachineState && print) {
            r.SlicesPrinted += print->TabCount();
            r.Current.SlicesPrinted += print->TabCount();
        }
        Release(r);
    }
};

}  // namespace

void AutoplayBot::Start(const AutoplayOptions& options) {
    Stop();
    RunSlot() = std::make_unique<Run>();
    Run& r = TheRun();
    r.Options = options;
    r.Rng.seed(options.Seed);
    for (auto& player : MakeMachinePlayers()) {
        const LevelStates state = player->State();
        r.Players[state] = std::move(player);
    }
    engine::GameObject* go = engine::GameObject::Create("AutoplayBot");
    engine::DontDestroyOnLoad(go);
    go->AddComponent<AutoplayDriver>();
    BotObject() = go;
    LogSystem::LogManager::Log(kLogName, "Playing " + std::to_string(options.Levels) + " level(s)");
}

void AutoplayBot::Stop() {
    if (engine::GameObject* go = BotObject().Get(); go && engine::Runtime::TryGet()) engine::Destroy(go);
    BotObject().Reset();
}

void AutoplayBot::SetWorkHook(WorkHook hook) {
    g_workHook = hook;
}

bool AutoplayBot::finished() {
    return TheRun().Finished;
}

int AutoplayBot::exitCode() {
    return TheRun().ExitCode;
}

const engine::GameObject* AutoplayBot::object() {
    return BotObject().Get();
}

std::string AutoplayBot::Summary() {
    const Run& r = TheRun();
    nlohmann::ordered_json j;
    j["result"] = r.Result;
    j["states"] = r.States;
    j["bad_money_percentage"] = r.BadMoneyPercentage;
    j["slices_printed"] = r.SlicesPrinted;
    j["final_state"] = r.FinalState;
    j["levels_ended"] = r.LevelsEnded;
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelRecord& l : r.Levels) {
        nlohmann::ordered_json entry = {{"level", l.Level},
                                        {"bad_money_percentage", l.BadMoneyPercentage},
                                        {"slices_printed", l.SlicesPrinted},
                                        {"tubes", l.TubeResults},
                                        {"payout", l.Payout},
                                        {"money", l.MoneyAfter},
                                        {"video", l.Video},
                                        {"hints", l.Hints}};
        for (const auto& [key, value] : l.Machines.items()) entry[key] = value;
        levels.push_back(std::move(entry));
    }
    j["levels"] = levels;
    j["rewarded_watched"] = r.RewardedWatched;
    j["rewarded_skipped"] = r.RewardedSkipped;
    j["interstitials"] = r.InterstitialsAnswered;
    j["map_visits"] = r.Map.Json();
    j["frames"] = r.Frames;
    j["game_seconds"] = r.Seconds;
    return j.dump();
}

}  // namespace Game::App

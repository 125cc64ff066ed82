#include <algorithm>
#include <memory>

#include "app/autoplay/MachinePlayer.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/AtmController.h"
#include "vault/AtmScreenController.h"
#include "vault/CreditCard.h"
#include "vault/CreditCardController.h"
#include "vault/MoneyOnScreen.h"

namespace Game::App {

namespace {

using Game::Controllers::AtmController;
using Game::Controllers::ControllerHelper::AtmScreenController;
using Game::Controllers::ControllerHelper::CreditCardController;

/// A world point as the finger sees it (pixels from the bottom-left, as touches are injected);
/// false when behind the camera.
bool FingerPointOf(const glm::vec3& world, glm::vec2& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0.0f) return false;
    out = {p.x, p.y};
    return true;
}

/// The middle of a UI element as the finger sees it.
glm::vec2 FingerPointOf(const engine::Component& ui) {
    auto* rt = ui.gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) return {0.0f, 0.0f};
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    const glm::vec3 mid = (c[0] + c[2]) * 0.5f;
    return {mid.x, mid.y};
}

}  // namespace

/// Drags the card into the slot in small steps, then pays the amount with the note buttons,
/// largest note first. At low skill it overpays once, looks at the red amount and resets.
class AtmPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnAtmMachineState; }

    void OnEnter(BotContext& bot) override {
        _dragStep = 0;
        _nextActionAt = 0.0;
        _willErr = bot.Chance(1.0f - bot.Skill);
        _erred = false;
        _asked = 0;
        _screenSince = -1.0;
        _failedSince = -1.0;
    }

    void Play(BotContext& bot) override {
        auto* atm = bot.Level.Registry().FindAs<AtmController>(State());
        CreditCardController* cardCtl = atm ? atm->CardController() : nullptr;
        AtmScreenController* screen = atm ? atm->Screen() : nullptr;
        if (!atm || !cardCtl || !screen) return;
        Game::GameObjects::CreditCard* card = cardCtl->GetCreditCard();
        if (!card) return;

        if (atm->AtmMachineStates == Game::Controllers::AtmMachineStates::CardState) {
            PlayCard(bot, *cardCtl, *card);
            return;
        }
        bot.Release();
        _asked = screen->StartAmount();
        if (_screenSince < 0.0) _screenSince = bot.Now;
        // The camera flies to the screen for a second; a player waits to see it.
        if (bot.Now - _screenSince < 1.2 || bot.Now < _nextActionAt) return;
        if (screen->Amount() > 0 || screen->IsFailed()) bot.Screenshot("atm_screen.png");
        if (screen->IsFailed()) {
            if (_failedSince < 0.0) _failedSince = bot.Now;
            if (bot.Now - _failedSince < 0.8) return;
            bot.Screenshot("atm_failed.png");
            if (ButtonBase* reset = screen->ResetButton()) Tap(bot, FingerPointOf(*reset));
            _failedSince = -1.0;
            return;
        }
        if (screen->Amount() <= 0) {
            if (!atm->IsStateDone() && atm->CountedMoney() > 6) bot.Screenshot("atm_counting.png");
            return;
        }
        const int value = NextNote(screen->Amount());
        for (const auto& ref : screen->MoneysOnScreen())
            if (ref && ref->Value == value) {
                Tap(bot, FingerPointOf(*ref));
                break;
            }
    }

    void OnLeave(BotContext& bot) override {
        auto* atm = bot.Level.Registry().FindAs<AtmController>(State());
        AtmScreenController* screen = atm ? atm->Screen() : nullptr;
        bot.Release();
        if (!screen) return;
        bot.Record["atm"] = {{"amount_asked", _asked},
                             {"amount_paid", _asked - screen->Amount()},
                             {"failures", screen->Failures()},
                             {"resets", screen->Resets()}};
    }

private:
    /// The note a careful player presses next; an erring one presses a note too large once.
    int NextNote(int amount) {
        if (_willErr && !_erred) {
            // Loses count near the end: a smaller note first, then one too many.
            if (amount == 50) return 20;
            if (amount < 50) {
                _erred = true;
                return 50;
            }
        }
        for (int v : {50, 20, 10, 5})
            if (v <= amount) return v;
        return 5;
    }

    /// A press and its release a frame later, through the touch path.
    void Tap(BotContext& bot, glm::vec2 at) {
        if (bot.FingerDown()) {
            bot.Release();
            return;
        }
        bot.Press(at);
        _nextActionAt = bot.Now + 0.3;
    }

    void PlayCard(BotContext& bot, CreditCardController& cardCtl, Game::GameObjects::CreditCard& card) {
        if (card.IsInMachine) {
            bot.Release();
            return;
        }
        // The camera flies in for a second and the card slides to its rest point.
        if (bot.InState < 1.2 || !card.ReadyToUse || bot.Now < _nextActionAt) return;
        glm::vec2 from, to;
        if (!FingerPointOf(card.StartPosition, from) || !FingerPointOf(cardCtl.SlotEntryPoint(), to)) return;
        if (!bot.FingerDown()) {
            bot.Press(from);
            _dragStep = 0;
            return;
        }
        if (cardCtl.IsCardOutOfSelfArea()) {
            // Lost the card (sent back): lift the finger and try again once it rests.
            bot.Release();
            _nextActionAt = bot.Now + 0.7;
            return;
        }
        constexpr int kSteps = 30;
        _dragStep = std::min(kSteps + 10, _dragStep + 1);
        const float t = std::min(1.0f, static_cast<float>(_dragStep) / kSteps);
        bot.MoveTo(from + (to - from) * t);
        if (_dragStep == 8) bot.Screenshot("atm_card.png");
        if (_dragStep >= kSteps + 10) {
            // Held at the slot and not taken: let go and try again.
            bot.Release();
            _nextActionAt = bot.Now + 0.7;
        }
    }

    int _dragStep = 0;
    double _nextActionAt = 0.0;
    bool _willErr = false;
    bool _erred = false;
    int _asked = 0;
    double _screenSince = -1.0;
    double _failedSince = -1.0;
};

std::unique_ptr<MachinePlayer> MakeAtmPlayer() { return std::make_unique<AtmPlayer>(); }

}  // namespace Game::App

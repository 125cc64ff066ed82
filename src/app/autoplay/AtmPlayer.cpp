#include <algorithm>
#include <memory>

#include "app/autoplay/MachinePlayers.h"
#include "app/autoplay/VaultBot.h"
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
using VaultBot::FingerPointOf;
}  // namespace

/// Drags the card into the slot in small steps, then pays the amount with the note buttons,
/// largest note first. At low skill it overpays once, looks at the red amount and resets.
class AtmPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnAtmMachineState; }

    void OnEnter(BotContext& bot) override {
        _card.Reset();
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
        if (_dialog.Answer(bot)) return;
        Game::GameObjects::CreditCard* card = cardCtl->GetCreditCard();
        if (!card) return;

        if (atm->AtmMachineStates == Game::Controllers::AtmMachineStates::CardState) {
            // The camera flies in for a second; a player waits to see the machine.
            if (bot.InState > 1.2) _card.Play(bot, *cardCtl, "atm_card.png");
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

    VaultBot::CardDrag _card;
    VaultBot::DialogAnswer _dialog;
    double _nextActionAt = 0.0;
    bool _willErr = false;
    bool _erred = false;
    int _asked = 0;
    double _screenSince = -1.0;
    double _failedSince = -1.0;
};

std::unique_ptr<MachinePlayer> MakeAtmPlayer() {
    return std::make_unique<AtmPlayer>();
}

}  // namespace Game::App

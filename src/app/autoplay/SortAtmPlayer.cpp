/*
 * Plays the sorting ATM with one small finger action per call: the card goes in, then notes are
 * dragged from the bales, and a failed attempt is answered at the reset button. Play is a chain of
 * gates that return early, in the order dialog, attempt bookkeeping, card, failure, lock or wait,
 * and PlayNote runs only when all of them let it through. Progress lives in fields between calls,
 * chiefly _dragStep for the note in hand and _nextAt for the next pick. OnEnter has to run before
 * each visit, since it clears them and draws whether this visit will err.
 */
#include <memory>
#include <vector>

#include "app/autoplay/MachinePlayers.h"
#include "app/autoplay/VaultBot.h"
#include "hud/GameView.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/AtmMoneyObject.h"
#include "vault/SortAtmCreditCardController.h"
#include "vault/SortAtmMachineController.h"
#include "vault/SortAtmScreenController.h"

namespace Game::App {

namespace {
using Game::Controllers::SortAtmMachineController;
using Game::Controllers::SortAtmScreenController;
using Game::GameObjects::MoneyObject;
using VaultBot::FingerPointOf;

/// The notes of a bale still on it, bottom first.
std::vector<MoneyObject*> NotesLeft(engine::GameObject& bale) {
    std::vector<MoneyObject*> left;
    // Keeps the order of the children, so back() is the top note. ChooseBale also relies on paid
    // notes staying under their bale, as it counts them by subtraction.
    for (MoneyObject* m : bale.GetComponentsInChildren<MoneyObject>())
        if (!m->IsCounted) left.push_back(m);
    return left;
}
}  // namespace

/// Drags the card in, then three notes of every bale into the slot, one at a time. At low skill
/// it pays one note too many, sees the red amount and taps the reset, as a player would.
class SortAtmPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnSortAtmMachineState; }

    void OnEnter(BotContext& bot) override {
        _card.Reset();
        // Drawn once per visit, not per note: a skill of 0.7 passes 0.3 to Chance, and a skill of
        // 1 passes 0.
        _willErr = bot.Chance(1.0f - bot.Skill);
        _erred = false;
        _attempt = 0;
        _targets.clear();
        _values.clear();
        _nextAt = 0.0;
        _dragStep = -1;
        _failedSince = -1.0;
    }

    void Play(BotContext& bot) override {
        auto* machine = bot.Level.Registry().FindAs<SortAtmMachineController>(State());
        SortAtmScreenController* screen = machine ? machine->Screen() : nullptr;
        auto* cardCtl = machine ? machine->CardController() : nullptr;
        if (!machine || !screen || !cardCtl) return;
        // Comes before anything that moves the finger, because answering the dialog needs the
        // finger for its own press and release.
        if (_dialog.Answer(bot)) return;
        // Attempts alone is not enough: until the target is above zero the attempt stays
        // unrecorded and is looked at again on the next call. _targets grows by one per attempt,
        // while _values keeps just the latest bales.
        if (machine->Attempts() != _attempt && machine->TargetAmount() > 0) {
            // A new attempt (the first, or one after a reset) draws new bales and a new target.
            _attempt = machine->Attempts();
            _targets.push_back(machine->TargetAmount());
            _values.clear();
            for (const auto& b : machine->StateBales()) _values.push_back(b.Value);
        }
        if (machine->AtmMachineStates == Game::Controllers::AtmMachineStates::CardState) {
            // Forgets any note drag, so that after the card is in PlayNote starts with a fresh
            // pick and not halfway along an old path.
            _dragStep = -1;
            if (bot.InState > 1.2) _card.Play(bot, *cardCtl, "sort_atm_card.png");
            return;
        }
        if (screen->IsFailed()) {
            bot.Release();
            // Negative means no failure is being timed. A failure first seen at 10.0 leaves the
            // red amount on view until 10.8 before the bot goes for the button.
            if (_failedSince < 0.0) _failedSince = bot.Now;
            if (bot.Now - _failedSince < 0.8) return;
            bot.Screenshot("sort_atm_failed.png");
            auto* view = bot.Scene.TryResolve<Game::Views::GameView>();
            if (view && view->SortAtmResetButton &&
                view->SortAtmResetButton->gameObject().activeInHierarchy()) {
                if (!bot.FingerDown())
                    bot.Press(FingerPointOf(*view->SortAtmResetButton));
                else {
                    bot.Release();
                    _failedSince = -1.0;
                    _card.Reset();
                }
            }
            return;
        }
        // _dragStep is left alone here. If a drag was under way, PlayNote ends it later when it
        // finds that no note is held.
        if (machine->IsLocked() || bot.Now < _nextAt) {
            bot.Release();
            return;
        }
        PlayNote(bot, *machine, *screen);
    }

    void OnLeave(BotContext& bot) override {
        bot.Release();
        auto* machine = bot.Level.Registry().FindAs<SortAtmMachineController>(State());
        SortAtmScreenController* screen = machine ? machine->Screen() : nullptr;
        if (!screen) return;
        // Assigned, not added up, so a second visit replaces the first one's entry. The target is
        // that of the last attempt, or 0 if none was seen, and the amount paid is the starting
        // amount less what remains.
        bot.Record["sort_atm"] = {{"target", _targets.empty() ? 0 : _targets.back()},
                                  {"targets", _targets},
                                  {"bale_values", _values},
                                  {"amount_paid", screen->StartAmount() - screen->Amount()},
                                  {"failures", screen->Failures()},
                                  {"resets", screen->Resets()},
                                  {"attempts", machine->Attempts()}};
    }

private:
    /// The bale the next note comes from: one with fewer than three paid, or, for an erring
    /// player about to pay the last note, a bale of a larger value.
    engine::GameObject* ChooseBale(SortAtmMachineController& machine, int amount) {
        const auto& bales = machine.Bales();
        engine::GameObject* pick = nullptr;
        for (const auto& ref : bales) {
            engine::GameObject* bale = ref.Get();
            if (!bale) continue;
            const auto notes = bale->GetComponentsInChildren<MoneyObject>();
            const size_t counted = notes.size() - NotesLeft(*bale).size();
            // Bales are emptied in list order, three notes each, so the first one short of three
            // is next.
            if (counted < 3) {
                pick = bale;
                break;
            }
        }
        if (!pick || !_willErr || _erred) return pick;
        const int value = pick->GetComponentsInChildren<MoneyObject>().front()->MoneyValue;
        // The amount still to pay equals one note of this bale, so this is the last note. With 20
        // left and a bale of 20s picked, a bale of 50s would overshoot by 30.
        if (amount != value) return pick;
        for (const auto& ref : bales) {
            engine::GameObject* bale = ref.Get();
            if (!bale || NotesLeft(*bale).empty()) continue;
            if (bale->GetComponentsInChildren<MoneyObject>().front()->MoneyValue > value) {
                // Set once a larger bale is found, so the mistake happens at most once per visit
                // and the attempt after a reset is paid correctly. If no larger bale has notes
                // left, the right one is returned.
                _erred = true;
                return bale;
            }
        }
        return pick;
    }

    void PlayNote(BotContext& bot, SortAtmMachineController& machine, SortAtmScreenController& screen) {
        if (_dragStep < 0) {
            // Pick up the top note of the chosen bale (a moment to see the screen first).
            bot.Release();
            if (bot.InState < 1.0) return;
            engine::GameObject* bale = ChooseBale(machine, screen.Amount());
            if (!bale) return;
            const auto notes = NotesLeft(*bale);
            if (notes.empty()) return;
            auto* atm = notes.back()->gameObject().GetComponent<Game::GameObjects::AtmMoneyObject>();
            const glm::vec3 at = atm ? atm->StartPosition : notes.back()->transform().position();
            // Both ends are fixed here for the whole drag. If either cannot be projected nothing
            // is pressed, and the pick is tried again on the next call.
            if (!FingerPointOf(at, _from) || !FingerPointOf(machine.SlotEntryPoint(), _to)) return;
            bot.Press(_from);
            _dragStep = 0;
            return;
        }
        MoneyObject* held = machine.HoldingMoney();
        if (!held || held->IsMoving) {
            // Taken by the slot (or never picked up): lift and take the next one.
            bot.Release();
            _dragStep = -1;
            _nextAt = bot.Now + 0.2;
            return;
        }
        constexpr int kSteps = 24;
        _dragStep += 1;
        // Steps 1 to 24 cover the path, 12 being halfway. From 25 to 34 the fraction stays at 1
        // and the finger rests on the slot, and step 35 lets go.
        bot.MoveTo(_from + (_to - _from) * std::min(1.0f, static_cast<float>(_dragStep) / kSteps));
        if (_dragStep == 12 && screen.Amount() < screen.StartAmount()) bot.Screenshot("sort_atm_notes.png");
        if (_dragStep > kSteps + 10) {
            bot.Release();
            _dragStep = -1;
            // The slot did not take the note in time, so the wait is longer than the 0.2 after a
            // normal lift.
            _nextAt = bot.Now + 0.6;
        }
    }

    VaultBot::CardDrag _card;
    VaultBot::DialogAnswer _dialog;
    bool _willErr = false;
    bool _erred = false;
    int _attempt = 0;
    std::vector<int> _targets;
    std::vector<int> _values;
    double _nextAt = 0.0;
    int _dragStep = -1;
    glm::vec2 _from{0.0f}, _to{0.0f};
    double _failedSince = -1.0;
};

std::unique_ptr<MachinePlayer> MakeSortAtmPlayer() {
    return std::make_unique<SortAtmPlayer>();
}

}  // namespace Game::App

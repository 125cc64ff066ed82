/*
 * Plays the counting state by holding one finger on the machine from 1.6 seconds in until the
 * state ends. While the machine is found, each frame refreshes the counted money and notes first,
 * so the exit step can write the last sample without asking the machine again.
 */
#include "app/autoplay/MachinePlayers.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "mechanics/counter/MoneyCounterMachineController.h"

namespace Game::App {

namespace {

using System::LevelStates;

// A missing key counts as 0, so a level that counts twice, with 40 and then 60 notes, records 100
// and not just the last 60.
void Add(nlohmann::ordered_json& record, const char* key, int value) {
    record[key] = (record.contains(key) ? record[key].get<int>() : 0) + value;
}

/// Holds a finger on the counting machine once the camera is there, until the state ends.
class CounterPlayer : public MachinePlayer {
public:
    LevelStates State() const override { return LevelStates::OnMoneyCounterMachineSate; }

    void OnEnter(BotContext&) override { _value = _notes = 0; }

    void Play(BotContext& bot) override {
        auto* counter =
            bot.Level.Registry().FindAs<Game::Controllers::MoneyCounterMachineController>(State());
        if (!counter) {
            bot.Release();
            return;
        }
        _value = counter->GetCountedMoney();
        _notes = counter->CountedNotes();
        if (bot.InState < 1.6) return;
        bot.Press(BotContext::ScreenPoint(0.5f, 0.6f));
        // The half is an integer division: 5 notes give 2, and with 0 or 1 note the condition
        // holds from the first press.
        if (_notes >= counter->NoteCount() / 2) bot.Screenshot("counter.png");
    }

    void OnLeave(BotContext& bot) override {
        bot.Release();
        Add(bot.Record, "counted_notes", _notes);
        Add(bot.Record, "counted_value", _value);
    }

private:
    int _value = 0, _notes = 0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeCounterPlayer() {
    return std::make_unique<CounterPlayer>();
}

}  // namespace Game::App

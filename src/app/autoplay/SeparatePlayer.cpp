#include "app/autoplay/MachinePlayers.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "mechanics/separate/SeparateMoneyController.h"

namespace Game::App {

namespace {

using System::LevelStates;

void Add(nlohmann::ordered_json& record, const char* key, int value) {
    record[key] = (record.contains(key) ? record[key].get<int>() : 0) + value;
}

/// Looks at the top note and swipes it: left when it is bad, right when it is good. With a skill
/// below 1 it sometimes swipes the wrong way.
class SeparatePlayer : public MachinePlayer {
public:
    LevelStates State() const override { return LevelStates::OnMoneySeparationState; }

    void OnEnter(BotContext&) override {
        _step = Step::Idle;
        _nextAt = 0.0;
        _right = _wrong = 0;
    }

    void Play(BotContext& bot) override {
        auto* table = bot.Level.Registry().FindAs<Game::Controllers::SeparateMoneyController>(State());
        if (!table) {
            bot.Release();
            return;
        }
        _right = table->RightCount();
        _wrong = table->WrongCount();
        // Mid-table, while the last note is still on its way.
        if (_shotAt > 0.0 && bot.Now >= _shotAt) {
            bot.Screenshot("separation.png");
            _shotAt = 0.0;
        }
        switch (_step) {
            case Step::Idle: {
                // The camera's flight first, then a short look at each note.
                Game::GameObjects::MoneyObject* top = table->TopNote();
                if (!top || bot.InState < 1.2 || bot.Now < _nextAt) return;
                bool left = top->IsBadMoney;
                if (bot.Chance((1.0f - bot.Skill) * 0.5f)) left = !left;
                _dx = left ? -0.16f : 0.16f;
                bot.Press(BotContext::ScreenPoint(0.5f, 0.55f));
                _step = Step::Pressed;
                return;
            }
            case Step::Pressed:
                bot.MoveTo(BotContext::ScreenPoint(0.5f + _dx, 0.55f));
                _step = Step::Moved;
                return;
            case Step::Moved:
                bot.Release();
                _step = Step::Idle;
                _nextAt = bot.Now + 0.35;
                if (table->RemainingNotes() <= table->NoteCount() / 2) _shotAt = bot.Now + 0.3;
                return;
        }
    }

    void OnLeave(BotContext& bot) override {
        bot.Release();
        Add(bot.Record, "separated_right", _right);
        Add(bot.Record, "separated_wrong", _wrong);
    }

private:
    enum class Step { Idle, Pressed, Moved };
    Step _step = Step::Idle;
    float _dx = 0.0f;
    double _nextAt = 0.0;
    double _shotAt = 0.0;
    int _right = 0, _wrong = 0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeSeparatePlayer() {
    return std::make_unique<SeparatePlayer>();
}

}  // namespace Game::App

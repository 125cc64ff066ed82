#include <algorithm>

#include "app/autoplay/MachinePlayers.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "mechanics/cutter/CutterMachineController.h"

namespace Game::App {

namespace {

using System::LevelStates;

/// Adds `value` to a number already in the record (a level may play a machine twice).
void Add(nlohmann::ordered_json& record, const char* key, int value) {
    record[key] = (record.contains(key) ? record[key].get<int>() : 0) + value;
}

/// Drags the blade from the top of the screen down, one column at a time, and lets go once it
/// is at the bottom. A less skilled player now and then lets go half-way and drags again.
class CutterPlayer : public MachinePlayer {
public:
    LevelStates State() const override { return LevelStates::OnCutterMachineState; }

    void OnEnter(BotContext&) override {
        _cuts = _released = _inBox = 0;
        _cutsBefore = _releasedBefore = _inBoxBefore = 0;
        _baleCuts = _baleReleased = _baleInBox = 0;
        _session = 0;
        _nextDragAt = 0.0;
        _boxShot = false;
    }

    void Play(BotContext& bot) override {
        auto* cutter = bot.Level.Registry().FindAs<Game::Controllers::CutterMachineController>(State());
        if (!cutter || !cutter->IsStateReady || cutter->IsStateDone()) {
            bot.Release();
            if (cutter) {
                Sample(*cutter);
                // The whole bale down in the box, just before the state ends.
                if (cutter->IsStateDone() && !_boxShot && bot.Now - _doneAt > 0.8) {
                    _boxShot = true;
                    bot.Screenshot("cutter-box.png");
                }
                if (!cutter->IsStateDone()) _doneAt = bot.Now;
            }
            return;
        }
        _doneAt = bot.Now;
        Sample(*cutter);
        if (!bot.FingerDown()) {
            // The camera's flight first (1.5 s), as a player waits to see the blade.
            if (!cutter->CanDrag() || bot.Now < _nextDragAt || bot.InState < 1.6) return;
            _y = 0.22f;
            _giveUpAt = bot.Chance((1.0f - bot.Skill) * 0.6f) ? 0.4f : 2.0f;
            bot.Press(BotContext::ScreenPoint(0.5f, _y));
            return;
        }
        // Half-way down a column, with its notes already coming loose.
        if (_y > 0.42f &&
            cutter->PiecesReleased() > Game::Controllers::CutterMachineController::kSliceCount / 2)
            bot.Screenshot("cutter.png");
        if (cutter->BladeAtBottom() || _y > 0.97f || _y > _giveUpAt) {
            bot.Release();
            _nextDragAt = bot.Now + 0.15;
            return;
        }
        // About a third of a second from top to bottom, as a quick swipe of the thumb.
        _y = std::min(1.0f, _y + 0.035f);
        bot.MoveTo(BotContext::ScreenPoint(0.5f, _y));
    }

    void OnLeave(BotContext& bot) override {
        bot.Release();
        Add(bot.Record, "cuts", _cuts);
        Add(bot.Record, "pieces_released", _released);
        Add(bot.Record, "pieces_in_box", _inBox);
    }

private:
    // Read while the state runs: once it ends, the pieces go back to the pool. A level may build
    // a second bale straight after the first, in the same state: the first one's count is kept.
    void Sample(const Game::Controllers::CutterMachineController& cutter) {
        if (cutter.BaleSession() != _session) {
            _session = cutter.BaleSession();
            _cutsBefore += _baleCuts;
            _releasedBefore += _baleReleased;
            _inBoxBefore += _baleInBox;
            _baleCuts = _baleReleased = _baleInBox = 0;
        }
        _baleCuts = cutter.CutsMade();
        _baleReleased = cutter.PiecesReleased();
        _baleInBox = std::max(_baleInBox, cutter.PiecesInBox());
        _cuts = _cutsBefore + _baleCuts;
        _released = _releasedBefore + _baleReleased;
        _inBox = _inBoxBefore + _baleInBox;
    }

    float _y = 0.0f;
    float _giveUpAt = 2.0f;
    double _nextDragAt = 0.0;
    double _doneAt = 0.0;
    bool _boxShot = false;
    int _cuts = 0, _released = 0, _inBox = 0;
    int _cutsBefore = 0, _releasedBefore = 0, _inBoxBefore = 0;
    int _baleCuts = 0, _baleReleased = 0, _baleInBox = 0;
    unsigned _session = 0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeCutterPlayer() {
    return std::make_unique<CutterPlayer>();
}

}  // namespace Game::App

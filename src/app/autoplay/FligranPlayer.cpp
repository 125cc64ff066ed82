/*
 * Solves the strip puzzle one swipe at a time with the bot's finger. While idle it compares the
 * strips with their true columns, picks the first one still out of place and presses on it; the
 * swiping phase then moves the finger over a fixed number of frames and lifts it. A short pause
 * follows, so the next choice reads strips that have had time to slide. Leaving the state adds the
 * totals to the level's record.
 */
#include <memory>

#include "app/autoplay/DialogsInTheWay.h"
#include "app/autoplay/MachinePlayer.h"
#include "app/autoplay/MachinePlayers.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "mechanics/fligran/FiligranCatalog.h"
#include "mechanics/fligran/FligranMachineController.h"

namespace Game::App {
namespace {

using Game::Controllers::FligranMachineController;
using Game::GameObjects::ScrollViewObject;
using Game::Rules::FiligranRules;

/// Swipes each strip toward its true piece, the short way round, as a player who can see the
/// picture would. Below skill 1 it sometimes swipes a strip the wrong way first.
class FligranPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnFiligranMachineState; }

    void OnEnter(BotContext& bot) override {
        _phase = Phase::Idle;
        _nextAt = 0.0;
        _swipes = 0;
        _misled.clear();
    }

    void Play(BotContext& bot) override {
        if (DialogsInTheWay(bot)) return;
        FligranMachineController* machine = Machine(bot);
        if (!machine || machine->IsCompleted() || machine->IsStateDone() || bot.InState < 1.2) {
            bot.Release();
            return;
        }
        const int columns = machine->ColumnCount();
        switch (_phase) {
            case Phase::Idle: {
                if (bot.Now < _nextAt) return;
                const std::vector<int> truth = machine->TrueColumns();
                const auto& rows = machine->Rows();
                // Mid-play: some strips in place, some still to go.
                int placed = 0;
                for (const auto& ref : rows)
                    if (ref && ref->IsRightPlace) ++placed;
                if (placed * 2 >= static_cast<int>(rows.size())) bot.Screenshot("fligran.png");
                // Only one strip is handled per pass, because the press ends the call. The loop
                // stops at the shorter of the two lists, so neither index can run past its end.
                for (size_t i = 0; i < rows.size() && i < truth.size(); ++i) {
                    ScrollViewObject* row = rows[i].Get();
                    if (!row || row->IsRightPlace) continue;
                    auto* rt = row->gameObject().GetComponent<engine::ui::RectTransform>();
                    if (!rt) continue;
                    const int shown = FiligranRules::ShownColumn(row->PreviousScrollValue, columns);
                    // Counts the steps forward from the shown piece to the true one. With 5
                    // columns, 2 ahead leaves 3 the other way, so the swipe goes left (+1); 4
                    // ahead leaves 1, so it goes right (-1). An exact half, such as 2 of 4, goes
                    // left.
                    const int ahead = FiligranRules::ShownColumn(truth[i] - shown, columns);
                    // A left swipe brings the next piece in.
                    int direction = ahead <= columns - ahead ? +1 : -1;
                    if (bot.Skill < 1.0f && _misled.size() <= i) _misled.resize(i + 1, false);
                    // At skill 0.6 the chance is 0.4 * 0.5 = 0.2 per swipe. A strip is misled at
                    // most once in a state, so a low skill delays the solution but cannot keep
                    // turning the same strip back.
                    if (bot.Skill < 1.0f && !_misled[i] && bot.Chance((1.0f - bot.Skill) * 0.5f)) {
                        _misled[i] = true;
                        direction = -direction;
                    }
                    // For example, on a screen 1920 high, a strip with y 400 and height 200 has
                    // its centre 500 above the bottom, which becomes 1420 from the top.
                    const engine::ui::Rect r = rt->worldBounds();
                    // UI bounds count from the bottom; the bot aims in top-left pixels.
                    _from = {r.x + r.width * 0.5f,
                             static_cast<float>(engine::Screen::height()) - (r.y + r.height * 0.5f)};
                    // The finger moves against the sign of the direction: +1 on a strip 1000 wide
                    // ends 300 pixels to the left of its middle.
                    _to = _from + glm::vec2(-static_cast<float>(direction) * r.width * 0.3f, 0.0f);
                    bot.Press(_from);
                    _phase = Phase::Swiping;
                    _frames = 0;
                    return;
                }
                return;
            }
            case Phase::Swiping: {
                ++_frames;
                // The fraction runs from 1/8 to 8/8, so the finger reaches the end point on the
                // same frame it is lifted.
                bot.MoveTo(_from + (_to - _from) * (static_cast<float>(_frames) / kSwipeFrames));
                if (_frames >= kSwipeFrames) {
                    bot.Release();
                    ++_swipes;
                    _phase = Phase::Idle;
                    // Let the slide settle before the next lift.
                    _nextAt = bot.Now + 0.35;
                }
                return;
            }
        }
    }

    void OnLeave(BotContext& bot) override {
        FligranMachineController* machine = Machine(bot);
        // Adds to what an earlier pass through this state in the same level left in the record; a
        // machine that is gone counts as 0 rows.
        bot.Record["fligran_rows"] =
            bot.Record.value("fligran_rows", 0) + (machine ? machine->RowCount() : 0);
        bot.Record["fligran_swipes"] = bot.Record.value("fligran_swipes", 0) + _swipes;
    }

private:
    enum class Phase { Idle, Swiping };
    static constexpr int kSwipeFrames = 8;

    FligranMachineController* Machine(BotContext& bot) const {
        return bot.Level.Registry().FindAs<FligranMachineController>(State());
    }

    Phase _phase = Phase::Idle;
    int _frames = 0;
    int _swipes = 0;
    double _nextAt = 0.0;
    glm::vec2 _from{0.0f}, _to{0.0f};
    std::vector<bool> _misled;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeFligranPlayer() {
    return std::make_unique<FligranPlayer>();
}

}  // namespace Game::App

#include <algorithm>
#include <memory>
#include <vector>

#include "app/autoplay/DialogsInTheWay.h"
#include "app/autoplay/MachinePlayer.h"
#include "app/autoplay/MachinePlayers.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "mechanics/sort/SortMachineController.h"

namespace Game::App {
namespace {

using Game::Controllers::SortMachineController;
using Game::GameObjects::SortBale;
using Game::GameObjects::TargetBale;

/// Drags every bundle to its box the way a player does: press on it, glide it over the desk to
/// the box of its kind, hold a moment, let go. Below skill 1 it sometimes lets a bundle go over a
/// wrong box first and watches it slide back.
class SortPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnSortMachineState; }

    void OnEnter(BotContext& bot) override {
        _phase = Phase::Idle;
        _nextAt = 0.0;
        _skip = 0;
        _bankRight = _bankWrong = _lastRight = _lastWrong = 0;
    }

    void Play(BotContext& bot) override {
        SortMachineController* sort = Machine(bot);
        if (sort) Tally(*sort);
        if (DialogsInTheWay(bot)) return;
        engine::Camera* camera = engine::Camera::main();
        // The camera's flight to the desk takes a second; the bundles settle meanwhile.
        if (!sort || !camera || bot.InState < 1.3 || sort->IsStateDone()) {
            bot.Release();
            return;
        }
        switch (_phase) {
            case Phase::Idle: {
                if (bot.Now < _nextAt) return;
                SortBale* bale = NextBale(*sort, _skip);
                if (!bale) return;
                bot.Press(Screen(*camera, bale->transform().position()));
                _phase = Phase::Picked;
                _frames = 0;
                return;
            }
            case Phase::Picked: {
                // The ray may have found the bundle lying on top of the one aimed at: play that one.
                SortBale* held = sort->HeldBale();
                if (!held) {
                    // Missed (another object was in the way): aim at another bundle next time.
                    ++_skip;
                    bot.Release();
                    _phase = Phase::Idle;
                    _nextAt = bot.Now + 0.1;
                    return;
                }
                _from = Screen(*camera, held->transform().position());
                TargetBale* target = sort->TargetFor(held->Value);
                if (bot.Skill < 1.0f && bot.Chance((1.0f - bot.Skill) * 0.4f))
                    target = WrongTarget(*sort, held->Value);
                glm::vec3 over = target ? target->transform().position() : held->StartPosition;
                over.y = sort->GlideHeight(held->Value);
                _to = Screen(*camera, over);
                _phase = Phase::Gliding;
                _frames = 0;
                return;
            }
            case Phase::Gliding: {
                ++_frames;
                const float t = std::min(1.0f, static_cast<float>(_frames) / kGlideFrames);
                bot.MoveTo(_from + (_to - _from) * t);
                if (_frames == kGlideFrames / 2 && sort->SortedCount() >= 4) bot.Screenshot("sort.png");
                // A few frames over the box, so the box's volume has seen the bundle arrive.
                if (_frames >= kGlideFrames + kHoldFrames) {
                    bot.Release();
                    _phase = Phase::Idle;
                    _nextAt = bot.Now + 0.15;
                }
                return;
            }
        }
    }

    void OnLeave(BotContext& bot) override {
        SortMachineController* sort = Machine(bot);
        if (!sort) return;
        Tally(*sort);
        bot.Record["sort_drops_right"] = bot.Record.value("sort_drops_right", 0) + _bankRight + _lastRight;
        bot.Record["sort_drops_wrong"] = bot.Record.value("sort_drops_wrong", 0) + _bankWrong + _lastWrong;
        if (sort->BalesRecovered() > 0)
            bot.Record["sort_bales_recovered"] =
                bot.Record.value("sort_bales_recovered", 0) + sort->BalesRecovered();
    }

private:
    enum class Phase { Idle, Picked, Gliding };
    static constexpr int kGlideFrames = 14;
    static constexpr int kHoldFrames = 4;

    /// A level may sort twice in a row, which the bot sees as one state: a round starting again
    /// (its counts drop) banks the round before.
    void Tally(const SortMachineController& sort) {
        if (sort.RightDrops() + sort.WrongDrops() < _lastRight + _lastWrong) {
            _bankRight += _lastRight;
            _bankWrong += _lastWrong;
        }
        _lastRight = sort.RightDrops();
        _lastWrong = sort.WrongDrops();
    }
    SortMachineController* Machine(BotContext& bot) const {
        return bot.Level.Registry().FindAs<SortMachineController>(State());
    }
    /// Where the finger goes for a world point: the bot aims in top-left pixels.
    static glm::vec2 Screen(engine::Camera& camera, const glm::vec3& world) {
        const glm::vec3 p = camera.WorldToScreenPoint(world);
        return {p.x, static_cast<float>(engine::Screen::height()) - p.y};
    }
    /// A bundle still to sort: the first one, or a later one after `skip` missed picks.
    static SortBale* NextBale(SortMachineController& sort, int skip) {
        // Counted, then walked again: the same pick as listing them, without a list each frame.
        auto open = [](SortBale* b) { return b && !b->IsSorted && b->gameObject().activeInHierarchy(); };
        size_t count = 0;
        for (const auto& ref : sort.AllSortBales)
            if (open(ref.Get())) ++count;
        if (count == 0) return nullptr;
        size_t pick = static_cast<size_t>(skip) % count;
        for (const auto& ref : sort.AllSortBales)
            if (SortBale* b = ref.Get(); open(b) && pick-- == 0) return b;
        return nullptr;
    }
    static TargetBale* WrongTarget(SortMachineController& sort, int value) {
        for (const auto& ref : sort.AllTargetBale)
            if (TargetBale* t = ref.Get(); t && t->Value != value) return t;
        return sort.TargetFor(value);
    }

    Phase _phase = Phase::Idle;
    int _frames = 0;
    int _skip = 0;
    double _nextAt = 0.0;
    glm::vec2 _from{0.0f}, _to{0.0f};
    int _bankRight = 0, _bankWrong = 0, _lastRight = 0, _lastWrong = 0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeSortPlayer() {
    return std::make_unique<SortPlayer>();
}

}  // namespace Game::App

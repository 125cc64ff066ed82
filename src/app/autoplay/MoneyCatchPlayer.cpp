#include <cmath>
#include <memory>

#include "app/autoplay/ButtonTap.h"
#include "app/autoplay/DialogsInTheWay.h"
#include "app/autoplay/MachinePlayer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "hud/GameView.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "vault/MoneyCatchController.h"
#include "vault/MoneyCatchRules.h"

namespace Game::App {
namespace {

using Game::Controllers::MoneyCatchController;
using Game::GameObjects::SortBale;

/// Plays the catch bonus as a player does: the finger slides the box under the bundle that will
/// land next; then, on the result panel, takes the x5 video when the run takes videos, else
/// (or after a skipped video) the plain sum once lose-it shows.
class MoneyCatchPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnMoneyCatchState; }

    void OnEnter(BotContext& bot) override {
        _panelSince = -1.0;
        _videoAsked = false;
        _recorded = false;
        _aimError = 0.0f;
        _aimFor.Reset();
        _loseItClicked = false;
        _nextTapAt = 0.0;
    }

    void Play(BotContext& bot) override {
        auto* bonus = bot.Level.Registry().FindAs<MoneyCatchController>(State());
        auto* view = bot.Scene.TryResolve<Game::Views::GameView>();
        if (!bonus || !view) return;
        if (view->IsBonusResultShown()) {
            PlayResult(bot, *view, *bonus);
            return;
        }
        if (DialogsInTheWay(bot)) return;
        if (!bonus->IsStarted() || bonus->IsTimeUp) {
            // The round waits for the camera's zoom onto the arena; so does the finger.
            if (bonus->AwaitsCamera())
                bot.Screenshot("bonus_zoom.png");
            else if (!bonus->IsStarted() && !bonus->IsTimeUp && bot.InState > 1.0)
                bot.Screenshot("bonus_intro.png");
            bot.Release();
            return;
        }
        if (bonus->TimeLeft() > Game::Rules::MoneyCatchRules::kRoundSeconds - 0.6f)
            bot.Screenshot("bonus_start.png");
        if (bonus->TimeLeft() < 7.5f) bot.Screenshot("bonus_play.png");
        engine::Camera* camera = engine::Camera::main();
        engine::Transform* box = bonus->Box();
        if (!camera || !box) return;
        SortBale* next = NextToLand(*bonus, box->position().y);
        if (!next) return;
        if (next != _aimFor.Get()) {
            _aimFor = next;
            // A less skilled player misjudges where a bundle comes down.
            std::uniform_real_distribution<float> err(-1.0f, 1.0f);
            _aimError = (1.0f - bot.Skill) * 1.6f * err(bot.Rng);
        }
        // Close enough already: a box kept still keeps what it holds.
        const float x = next->transform().position().x + _aimError;
        if (bot.FingerDown() && std::abs(x - box->position().x) < 0.45f) return;
        const glm::vec2 at = ScreenXFor(*camera, x, box->position().z);
        if (!bot.FingerDown())
            bot.Press(at);
        else
            bot.MoveTo(at);
    }

    void OnLeave(BotContext& bot) override {
        bot.Release();
        auto* view = bot.Scene.TryResolve<Game::Views::GameView>();
        auto* bonus = bot.Level.Registry().FindAs<MoneyCatchController>(State());
        if (!view || _recorded) return;
        Record(bot, *view, bonus);
    }

private:
    void PlayResult(BotContext& bot, Game::Views::GameView& view, MoneyCatchController& bonus) {
        using Phase = Game::Rules::BonusPayout::Phase;
        if (_panelSince < 0.0) _panelSince = bot.Now;
        const Phase phase = view.BonusPayout().CurrentPhase();
        if (phase == Phase::Paid) {
            if (!_recorded) Record(bot, view, &bonus);
            return;
        }
        if (bot.FingerDown()) {
            bot.Release();  // off the box, or the second half of a tap
            return;
        }
        if (bot.Now - _panelSince < 1.8) return;  // the sum counts up
        bot.Screenshot("bonus_result.png");
        if (phase != Phase::Offered || bot.Now < _nextTapAt) return;  // a video is running
        if (bot.TakeVideo && !_videoAsked) {
            _videoAsked = TapButton(bot, view._claimButtonSuccess.Get());
            if (_videoAsked) _nextTapAt = bot.Now + 0.5;
            return;
        }
        if (TapButton(bot, view._loseItButtonSuccess.Get())) {
            _loseItClicked = true;
            _nextTapAt = bot.Now + 0.5;
        }
    }

    void Record(BotContext& bot, Game::Views::GameView& view, MoneyCatchController* bonus) {
        using Phase = Game::Rules::BonusPayout::Phase;
        const auto& payout = view.BonusPayout();
        if (payout.CurrentPhase() != Phase::Paid) return;
        _recorded = true;
        bot.Record["bonus_caught"] = payout.Caught();
        bot.Record["bonus_factor"] = bonus ? bonus->Factor() : 0;
        bot.Record["bonus_paid"] = view.LastBonusPaid();
        bot.Record["bonus_video"] = !_loseItClicked;
        if (bonus) {
            bot.Record["bonus_released"] = bonus->Released();
            bot.Record["bonus_in_box"] = bonus->Inside() ? bonus->Inside()->BundlesInside() : 0;
            bot.Record["bonus_landings"] = bonus->Inside() ? bonus->Inside()->Entries : 0;
        }
    }

    /// The released bundle still above the box that is lowest: it lands first.
    static SortBale* NextToLand(MoneyCatchController& bonus, float boxY) {
        SortBale* best = nullptr;
        float bestY = 0.0f;
        for (auto& ref : bonus.AllSortBales) {
            SortBale* bale = ref.Get();
            if (!bale || !bale->IsSorted || !bale->gameObject().activeInHierarchy()) continue;
            const float y = bale->transform().position().y;
            if (y < boxY + 0.9f) continue;  // in the box already, or gone past it
            if (!best || y < bestY) {
                best = bale;
                bestY = y;
            }
        }
        return best;
    }

    /// The pointer x that puts the box's centre at world `x`: the box reads the pointer's x on
    /// the row a quarter up the screen.
    static glm::vec2 ScreenXFor(engine::Camera& camera, float x, float planeZ) {
        const float row = static_cast<float>(camera.pixelHeight()) * 0.25f;
        const engine::Ray ray = camera.ScreenPointToRay({camera.pixelWidth() * 0.5f, row, 0.0f});
        float y = 0.0f;
        if (std::abs(ray.direction.z) > 1e-6f) y = ray.GetPoint((planeZ - ray.origin.z) / ray.direction.z).y;
        const glm::vec3 p = camera.WorldToScreenPoint({x, y, planeZ});
        return {p.x, row};
    }

    double _panelSince = -1.0;
    bool _videoAsked = false;
    bool _recorded = false;
    float _aimError = 0.0f;
    engine::Ref<SortBale> _aimFor;
    bool _loseItClicked = false;
    double _nextTapAt = 0.0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeMoneyCatchPlayer() {
    return std::make_unique<MoneyCatchPlayer>();
}

}  // namespace Game::App

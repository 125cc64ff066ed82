#include <memory>

#include "app/autoplay/DialogsInTheWay.h"
#include "app/autoplay/MachinePlayer.h"
#include "engine/core/GameObject.h"
#include "ui/widgets/ButtonBase.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "vault/GiftController.h"

namespace Game::App {
namespace {

using Game::Controllers::GiftController;

/// Taps through the gift screen: opens a free gift at once; a rewarded one through the video when
/// the run takes videos, else with lose-it once it shows; then claims the gift.
class GiftPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnGiftState; }

    void OnEnter(BotContext& bot) override {
        _videoAsked = false;
        _recorded = false;
        _nextTapAt = 0.0;
        _claimSince = -1.0;
    }

    void Play(BotContext& bot) override {
        auto* gift = bot.Level.Registry().FindAs<GiftController>(State());
        if (!gift || DialogsInTheWay(bot) || bot.InState < 1.0 || bot.Now < _nextTapAt) return;
        const auto* current = gift->CurrentGift();
        if (current && !_recorded) {
            _recorded = true;
            bot.Record["gift_offered"] = current->Id;
            bot.Record["gift_rewarded"] = current->IsRewarded;
            bot.Record["gift_given"] = -1;
        }
        engine::Transform* claim = gift->ClaimButton();
        if (claim && claim->gameObject().activeInHierarchy()) {
            // A moment to look at the gift on its pillow before claiming it.
            if (_claimSince < 0.0) _claimSince = bot.Now;
            if (bot.Now - _claimSince < 1.0) return;
            bot.Screenshot("gift_open.png");
            if (Tap(claim) && current) bot.Record["gift_given"] = current->Id;
            return;
        }
        if (gift->IsBoxOpened() || gift->IsVideoRunning()) return;
        bot.Screenshot("gift_closed.png");
        if (current && current->IsRewarded && (!bot.TakeVideo || _videoAsked)) {
            if (Tap(gift->LoseItButton())) bot.Record["gift_lose_it"] = true;
            return;
        }
        if (Tap(gift->OpenButton()) && current && current->IsRewarded) _videoAsked = true;
        _nextTapAt = bot.Now + 0.5;
    }

private:
    /// A tap on a shown button through its own click path.
    static bool Tap(engine::Transform* button) {
        if (!button || !button->gameObject().activeInHierarchy()) return false;
        auto* hud = button->gameObject().GetComponent<::ButtonBase>();
        return hud && hud->Click();
    }

    bool _videoAsked = false;
    bool _recorded = false;
    double _nextTapAt = 0.0;
    double _claimSince = -1.0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeGiftPlayer() {
    return std::make_unique<GiftPlayer>();
}

}  // namespace Game::App

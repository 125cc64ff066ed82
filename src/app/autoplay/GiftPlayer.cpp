#include <algorithm>
#include <memory>

#include "app/autoplay/ButtonTap.h"
#include "app/autoplay/DialogsInTheWay.h"
#include "app/autoplay/MachinePlayer.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "userdata/UserProgress.h"
#include "vault/GiftController.h"

namespace Game::App {
namespace {

using Game::Controllers::GiftController;

/// Taps through the gift screen: opens a free gift at once; a rewarded one through the video when
/// the run takes videos, else with lose-it once it shows; then claims the gift.
class GiftPlayer : public MachinePlayer {
public:
    System::LevelStates State() const override { return System::LevelStates::OnGiftState; }

    void OnEnter(BotContext&) override {
        _videoAsked = false;
        _offered = -1;
        _nextTapAt = 0.0;
        _claimSince = -1.0;
    }

    void Play(BotContext& bot) override {
        auto* gift = bot.Level.Registry().FindAs<GiftController>(State());
        if (!gift || DialogsInTheWay(bot)) return;
        const auto* current = gift->CurrentGift();
        if (current && _offered != current->Id) {
            _offered = current->Id;
            bot.Record["gift_offered"] = current->Id;
            bot.Record["gift_rewarded"] = current->IsRewarded;
            bot.Record["gift_given"] = -1;
        }
        // Given means saved as the player's: at once for a free gift, after the video otherwise.
        if (current && Owned(bot, current->Id)) bot.Record["gift_given"] = current->Id;
        if (bot.FingerDown()) {
            bot.Release();  // the second half of a tap
            return;
        }
        if (bot.InState < 1.0 || bot.Now < _nextTapAt) return;
        engine::Transform* claim = gift->ClaimButton();
        if (claim && claim->gameObject().activeInHierarchy()) {
            // A moment to look at the gift on its pillow before claiming it.
            if (_claimSince < 0.0) _claimSince = bot.Now;
            if (bot.Now - _claimSince < 1.0) return;
            bot.Screenshot("gift_open.png");
            if (TapButton(bot, claim)) _nextTapAt = bot.Now + 0.5;
            return;
        }
        if (gift->IsBoxOpened() || gift->IsVideoRunning()) return;
        bot.Screenshot("gift_closed.png");
        if (current && current->IsRewarded && (!bot.TakeVideo || _videoAsked)) {
            if (TapButton(bot, gift->LoseItButton())) {
                bot.Record["gift_lose_it"] = true;
                _nextTapAt = bot.Now + 0.5;
            }
            return;
        }
        if (TapButton(bot, gift->OpenButton())) {
            if (current && current->IsRewarded) _videoAsked = true;
            _nextTapAt = bot.Now + 0.5;
        }
    }

    void OnLeave(BotContext& bot) override { bot.Release(); }

private:
    static bool Owned(BotContext& bot, int id) {
        const Helpers::UserData::UserProgress* progress = bot.Level.Progress();
        return progress && std::find(progress->OwnedGiftItems.begin(), progress->OwnedGiftItems.end(), id) !=
                               progress->OwnedGiftItems.end();
    }

    bool _videoAsked = false;
    int _offered = -1;
    double _nextTapAt = 0.0;
    double _claimSince = -1.0;
};

}  // namespace

std::unique_ptr<MachinePlayer> MakeGiftPlayer() {
    return std::make_unique<GiftPlayer>();
}

}  // namespace Game::App

#pragma once
#include "app/autoplay/MachinePlayer.h"
#include "app/autoplay/VaultBot.h"
#include "engine/core/GameObject.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::App {

/// A button pressed through the touch path, as a player's finger would: down on its middle on
/// one frame, up on the next, so a recorded run replays the click without the bot. True on the
/// frame the finger goes down on a shown, clickable button; while the finger is already down it
/// is lifted instead, which completes the click.
inline bool TapButton(BotContext& bot, ButtonBase* button) {
    if (bot.FingerDown()) {
        bot.Release();
        return false;
    }
    if (!button || !button->gameObject().activeInHierarchy() || !button->IsClickable()) return false;
    bot.Press(VaultBot::FingerPointOf(*button));
    return true;
}

inline bool TapButton(BotContext& bot, engine::Transform* button) {
    return TapButton(bot, button ? button->gameObject().GetComponent<ButtonBase>() : nullptr);
}

}  // namespace Game::App

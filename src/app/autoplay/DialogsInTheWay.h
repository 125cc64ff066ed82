#pragma once
#include "app/autoplay/MachinePlayer.h"
#include "engine/core/Container.h"
#include "ui/popup/PopupController.h"

namespace Game::App {

/// A dialog over the machine takes the player's attention first: the finger comes off until the
/// bot has answered it (the rating request "later", tapped through the touch path). True while a
/// dialog is open.
inline bool DialogsInTheWay(BotContext& bot) {
    auto* popups = bot.Scene.TryResolve<PopupSystem::PopupController>();
    if (!popups || popups->OpenTypes().empty()) return false;
    bot.Release();
    return true;
}

}  // namespace Game::App

#pragma once
#include "app/autoplay/MachinePlayer.h"
#include "engine/core/Container.h"
#include "ui/popup/PopupController.h"
#include "ui/popup/RateUsPopup.h"

namespace Game::App {

/// A dialog over the machine takes the player's attention first: the finger comes off, and the
/// rating request is answered "later" (never "rate", which would open the store). True while a
/// dialog is open.
inline bool DialogsInTheWay(BotContext& bot) {
    auto* popups = bot.Scene.TryResolve<PopupSystem::PopupController>();
    if (!popups || popups->OpenTypes().empty()) return false;
    bot.Release();
    if (popups->IsPopupActive(PopupSystem::PopupType::RateUs))
        if (auto* rate = bot.Scene.TryResolve<Game::UI::Popup::RateUsPopup>()) rate->Later();
    return true;
}

}  // namespace Game::App

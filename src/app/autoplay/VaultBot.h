#pragma once
#include <algorithm>

#include <glm/glm.hpp>

#include "app/autoplay/MachinePlayer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/popup/PopupController.h"
#include "ui/popup/RateUsPopup.h"
#include "vault/CreditCard.h"
#include "vault/CreditCardController.h"

/// What the two ATM players share: aiming at world points and UI elements, and the card drag.
namespace Game::App::VaultBot {

/// A world point where the finger touches it (pixels from the top-left, as players aim);
/// false when behind the camera.
inline bool FingerPointOf(const glm::vec3& world, glm::vec2& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0.0f) return false;
    out = {p.x, static_cast<float>(engine::Screen::height()) - p.y};
    return true;
}

/// The middle of a UI element.
inline glm::vec2 FingerPointOf(const engine::Component& ui) {
    auto* rt = ui.gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) return {0.0f, 0.0f};
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    const glm::vec3 mid = (c[0] + c[2]) * 0.5f;
    return {mid.x, static_cast<float>(engine::Screen::height()) - mid.y};
}

/// Drags the card from its rest point to the slot in small moves; lifts and tries again when
/// the card is sent back or the slot did not take it.
class CardDrag {
public:
    void Reset() {
        _step = 0;
        _nextAt = 0.0;
    }
    void Play(BotContext& bot, Game::Controllers::ControllerHelper::CreditCardController& controller,
              const char* screenshot) {
        Game::GameObjects::CreditCard* card = controller.GetCreditCard();
        if (!card) return;
        if (card->IsInMachine) {
            bot.Release();
            return;
        }
        if (!card->ReadyToUse || bot.Now < _nextAt) return;
        glm::vec2 from, to;
        if (!FingerPointOf(card->StartPosition, from) || !FingerPointOf(controller.SlotEntryPoint(), to))
            return;
        if (!bot.FingerDown()) {
            bot.Press(from);
            _step = 0;
            return;
        }
        if (controller.IsCardOutOfSelfArea()) {
            bot.Release();
            _nextAt = bot.Now + 0.7;
            return;
        }
        constexpr int kSteps = 30;
        _step = std::min(kSteps + 10, _step + 1);
        bot.MoveTo(from + (to - from) * std::min(1.0f, static_cast<float>(_step) / kSteps));
        if (_step == 8) bot.Screenshot(screenshot);
        if (_step >= kSteps + 10) {
            bot.Release();
            _nextAt = bot.Now + 0.7;
        }
    }

private:
    int _step = 0;
    double _nextAt = 0.0;
};

/// The "rate us" dialog can come up over a machine: a player answers "later" before playing on.
class DialogAnswer {
public:
    /// True while a dialog is being answered (the machine waits).
    bool Answer(BotContext& bot) {
        auto* popup = engine::FindObjectOfType<Game::UI::Popup::RateUsPopup>();
        ButtonBase* later = popup ? popup->_laterButton.Get() : nullptr;
        if (!later || !later->gameObject().activeInHierarchy()) return false;
        if (bot.Now < _nextAt) return true;
        if (!bot.FingerDown()) {
            bot.Press(FingerPointOf(*later));
        } else {
            bot.Release();
            _nextAt = bot.Now + 0.6;
        }
        return true;
    }

private:
    double _nextAt = 0.0;
};

}  // namespace Game::App::VaultBot

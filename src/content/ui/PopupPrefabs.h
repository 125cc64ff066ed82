#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/messages/InfoText.h"
#include "ui/popup/PopupController.h"
#include "ui/popup/RateUsPopup.h"
#include "ui/popup/SettingsPopup.h"
#include "ui/popup/UpdatePopup.h"
#include "ui/transitions/TransitionCanvas.h"
#include "ui/widgets/Dimmer.h"
#include "ui/widgets/Toggle.h"

/// The look of the game's dialogs and overlays: bright rounded panels, big coloured buttons.
namespace Game::Content::UiPrefabs {

/// The game scene's dialog layer: a canvas holding the controller, its dimmer, the dialogs'
/// parent and the settings and rate dialogs under it.
struct PopupLayer {
    PopupSystem::PopupController* Controller = nullptr;
    engine::Transform* PopupParents = nullptr;
    Dimmer* Backdrop = nullptr;
    Game::UI::Popup::SettingsPopup* Settings = nullptr;
    Game::UI::Popup::RateUsPopup* RateUs = nullptr;
};

PopupLayer BuildPopupLayer(int sortingOrder = 50);
/// Injects the layer's controller and dialogs (the controller first).
void InjectPopupLayer(engine::Container& container, const PopupLayer& layer);

/// The update offer; its panel starts hidden.
::Helpers::UI::UpdatePopup::UpdatePopup* BuildUpdatePopup(int sortingOrder = 60);
/// The run's scene-change cover and message overlay (not yet injected).
Game::UI::TransitionCanvas* BuildTransitionCanvas(int sortingOrder = 100);
Game::UI::InfoText* BuildInfoText(int sortingOrder = 90);

/// A big rounded button with a label (and an icon when given) that shrinks when pressed.
ButtonBase* MakeButton(engine::Transform* parent, const std::string& name, const std::string& sprite,
                       glm::vec2 size, glm::vec2 position, const std::string& label,
                       const std::string& icon = {});
/// A sliding on/off switch with an icon and a caption to its left.
Game::UI::Helpers::Toggle* MakeToggle(engine::Transform* parent, const std::string& name,
                                      const std::string& icon, const std::string& caption,
                                      glm::vec2 position);

}  // namespace Game::Content::UiPrefabs

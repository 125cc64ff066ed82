#include "hud/HudButton.h"

#include "engine/core/GameObject.h"

namespace Game::Views {

bool HudButton::IsClickable() const { return isActiveAndEnabled() && static_cast<bool>(OnClickEvent); }

bool HudButton::Click() {
    if (!IsClickable()) return false;
    // A copy, since the handler may replace the button's own callback.
    auto callback = OnClickEvent;
    callback();
    return true;
}

void HudButton::OnPointerClick(engine::ui::PointerEventData&) { Click(); }

}  // namespace Game::Views

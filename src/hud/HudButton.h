#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace Game::Views {

/// A tappable HUD control. The click runs `OnClickEvent` only while the component is enabled and
/// its object active, so disabling the component is how a screen blocks a button.
class HudButton : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    std::function<void()> OnClickEvent;

    /// The same path as a tap; returns whether the click was taken.
    bool Click();
    bool IsClickable() const;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
};

}  // namespace Game::Views

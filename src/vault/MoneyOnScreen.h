#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"

namespace Game::GameObjects {

/// One note button of the ATM screen. Releasing a press that began on it reports it, wherever
/// the finger is then; the `ButtonBase` on the same object decides whether the press counts.
class MoneyOnScreen : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
public:
    int Value = 0;
    engine::Ref<engine::ui::Text> ValueText;
    engine::Multicast<MoneyOnScreen&> OnPointerExitEvent;

    void SetValue(int value) {
        Value = value;
        if (ValueText) ValueText->text = std::to_string(value);
    }
    /// The release as the touch screen reports it (bots and tests use the touch path instead).
    void Release() { OnPointerExitEvent.Invoke(*this); }

    void OnPointerDown(engine::ui::PointerEventData&) override { _pressed = true; }
    void OnPointerUp(engine::ui::PointerEventData&) override {
        if (!_pressed) return;
        _pressed = false;
        Release();
    }

private:
    bool _pressed = false;
};

}  // namespace Game::GameObjects

/*
 * Moves a handle between two mirrored x positions, a step per frame. SetupToggle must have
 * measured the rectangles first, since the end positions are zero until then; after that the
 * switching flag makes Update call Toggle until the travel is over.
 */
#include "ui/widgets/ToggleController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

// Waits a frame so the layout has sized the rectangles before they are measured.
engine::Routine SetupAtEndOfFrame(engine::Ref<ToggleController> self) {
    co_await engine::NextFrame{};
    ToggleController* c = self.Get();
    // The controller may have been destroyed during the wait.
    if (!c || !c->handle || !c->toggle) co_return;
    c->handleSize = c->handle->rect().width;
    // Half the track less half the handle and a tenth of it as margin: widths 200 and 80 give 100
    // - 40 - 8 = 52.
    c->onPosX = c->toggle->rect().width / 2.0f - c->handleSize / 2.0f - 0.1f * c->handleSize;
    c->offPosX = -c->onPosX;
    if (c->toggleBgImage) c->toggleBgImage->sprite = c->isOn ? c->toggleOnBGImage : c->toggleOffBGImage;
    c->handle->transform().SetLocalPosition({c->isOn ? c->onPosX : c->offPosX, 0.0f, 0.0f});
}

}  // namespace

void ToggleController::SetupToggle() {
    StartCoroutine(SetupAtEndOfFrame(this));
}

void ToggleController::Switching() {
    switching = true;
}

void ToggleController::Update() {
    if (switching) Toggle(isOn);
}

void ToggleController::Toggle(bool toggleStatus) {
    // The argument is the state being left, so true travels from on to off.
    const float from = toggleStatus ? onPosX : offPosX;
    const float to = toggleStatus ? offPosX : onPosX;
    if (toggleBgImage) toggleBgImage->sprite = toggleStatus ? toggleOffBGImage : toggleOnBGImage;
    t += speed * engine::Time::deltaTime();
    if (handle) {
        const float k = std::clamp(t, 0.0f, 1.0f);
        handle->transform().SetLocalPosition({from + (to - from) * k, 0.0f, 0.0f});
    }
    if (t > 1.0f) {
        // isOn flips only on arrival, which keeps the direction steady during the travel.
        switching = false;
        t = 0.0f;
        isOn = !isOn;
    }
}

void ToggleButton::Awake() {
    if (!toggle) {
        if (engine::Transform* parent = transform().parent())
            toggle = parent->gameObject().GetComponent<ToggleController>();
    }
}

void ToggleButton::OnBeginDrag(engine::ui::PointerEventData&) {
    if (ToggleController* c = toggle.Get()) c->switching = true;
}

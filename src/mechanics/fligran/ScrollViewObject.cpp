/*
 * Converts between a row's content offset and a scroll-bar value, and passes presses and releases
 * on to the selection frame and the row's listeners.
 */
#include "mechanics/fligran/ScrollViewObject.h"

#include "core/EventExtensionMethods.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"

namespace Game::GameObjects {

int ScrollViewObject::PieceCount() const {
    engine::ui::RectTransform* content = Content.Get();
    return content ? content->transform().childCount() : 0;
}

float ScrollViewObject::ScrollBarValue() const {
    engine::ui::RectTransform* content = Content.Get();
    engine::ui::InfiniteScroll* ring = Ring.Get();
    const int n = PieceCount();
    // Fewer than two pieces or an unset spacing would make the divisor zero, so the row reports
    // its start.
    if (!content || !ring || n < 2 || !(ring->itemSpacing > 0.0f)) return 0.0f;
    // With five pieces spaced 660 apart, an offset of -1320 gives 1320 / 2640 = 0.5, the third
    // piece.
    return -content->anchoredPosition().x / (ring->itemSpacing * static_cast<float>(n - 1));
}

void ScrollViewObject::SetScrollBarValue(float value) {
    engine::ui::RectTransform* content = Content.Get();
    engine::ui::InfiniteScroll* ring = Ring.Get();
    const int n = PieceCount();
    if (!content || !ring || n < 2) return;
    glm::vec2 p = content->anchoredPosition();
    p.x = -value * ring->itemSpacing * static_cast<float>(n - 1);
    content->SetAnchoredPosition(p);
    // The ring has to follow each move of the content to keep the pieces wrapped round.
    ring->Apply();
}

void ScrollViewObject::OnPointerDown(engine::ui::PointerEventData& e) {
    // A slide still running settles at once, so the new drag starts from the row's piece.
    engine::tween::Kill(this, true);
    if (engine::GameObject* selection = Selection.Get()) selection->SetActive(true);
}

void ScrollViewObject::OnPointerUp(engine::ui::PointerEventData& e) {
    if (engine::GameObject* selection = Selection.Get()) selection->SetActive(false);
    // A release is reported through the exit event, which the controller listens to.
    OnPointerExit();
}

void ScrollViewObject::OnPointerExit() {
    Helpers::Utils::SafeInvoke(OnPointerExitEvent, this);
}

}  // namespace Game::GameObjects

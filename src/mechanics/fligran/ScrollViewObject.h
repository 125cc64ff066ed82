#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/InfiniteScroll.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Game::GameObjects {

/// One watermark row: a horizontal scroll view over its pieces, wrapping round endlessly. It
/// reports when a press that began on it is released.
class ScrollViewObject : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerUpHandler {
public:
    /// Raised with the row when a press that began on it is released.
    engine::Multicast<ScrollViewObject*> OnPointerExitEvent;
    int ScrollViewId = 0;
    bool IsRightPlace = false;
    /// Logical position: unbounded, the shown piece is this modulo the column count.
    int PreviousScrollValue = 0;
    /// The scroll-bar value after the last settle.
    float PreviousScrollBarValue = 0.0f;

    /// The row's parts, set by its template.
    engine::Ref<engine::ui::ScrollRect> Scroll;
    engine::Ref<engine::ui::RectTransform> Content;
    engine::Ref<engine::ui::InfiniteScroll> Ring;
    /// Shown while a press on the row is held, so the player sees which strip they move.
    engine::Ref<engine::GameObject> Selection;

    /// The row's position as a scroll bar over its pieces would show it: 0 on the first piece,
    /// 1 on the last, and beyond either end once the row has wrapped round.
    float ScrollBarValue() const;
    void SetScrollBarValue(float value);
    int PieceCount() const;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnPointerExit();
};

}  // namespace Game::GameObjects

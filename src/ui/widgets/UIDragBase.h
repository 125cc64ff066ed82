#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"

namespace Game::UI {

/// A UI element that follows the pointer while dragged, when dragging is allowed.
class UIDragBase : public engine::Component,
                   public engine::ui::IBeginDragHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IEndDragHandler {
public:
    bool CanDrag = true;
    engine::Multicast<> OnDragStarted;
    engine::Multicast<> OnDragFinished;
    /// Kept for screens that subscribe to it; nothing raises it.
    engine::Multicast<> OnDragUpdate;

    bool isDragging() const { return IsDragging; }

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

protected:
    bool IsDragging = false;
};

}  // namespace Game::UI

/*
 * Moves the element to the world point under the pointer during a drag and raises an event at
 * either end of it. Each handler checks CanDrag for itself.
 */
#include "ui/widgets/UIDragBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

void UIDragBase::OnBeginDrag(engine::ui::PointerEventData&) {
    if (!CanDrag) return;
    IsDragging = true;
    OnDragStarted.Invoke();
}

void UIDragBase::OnDrag(engine::ui::PointerEventData& e) {
    if (!CanDrag) return;
    engine::GameObject* over = e.pointerCurrentRaycast.gameObject.Get();
    // With nothing under the pointer the element stays where it was.
    if (!over) return;
    glm::vec3 point;
    if (engine::ui::RectOf(*over)->ScreenPointToWorld(e.position, point)) transform().SetPosition(point);
}

void UIDragBase::OnEndDrag(engine::ui::PointerEventData&) {
    if (!CanDrag) return;
    IsDragging = false;
    OnDragFinished.Invoke();
}

}  // namespace Game::UI

#include "level/SortBale.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Game::GameObjects {

void SortBale::OnTriggerEnter(engine::Collider& other) {
    const TargetBale* target = other.gameObject().GetComponent<TargetBale>();
    if (!target || target->Value != Value) return;
    IsOnTarget = true;
    OnBoxPosition = other.transform().position();
}

void SortBale::OnTriggerExit(engine::Collider& other) {
    // Any target, not only the matching one: leaving a box always means "not over my box".
    if (other.gameObject().GetComponent<TargetBale>()) IsOnTarget = false;
}

void SortBale::ResetSortState() {
    IsOnTarget = false;
    IsSorted = false;
}

}  // namespace Game::GameObjects

/*
 * Hands out slot and generation ids for live objects and retires them on destruction. Freed slots
 * are reused last in, first out, and the table itself never shrinks. Nothing here locks, so
 * callers must not register objects from several threads at once.
 */
#include "engine/core/Object.h"

#include <cassert>

namespace engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectRegistry::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Growing may move the entries, and Lookup reads them through this raw pointer.
        s_table = slots.data();
        s_tableSize = slots.size();
    }
    Slot& slot = slots[index];
    slot.object = object;
    // A fresh slot goes from 0 to 1. Wrapping skips 0, which is kept for null ids.
    if (++slot.generation == 0) slot.generation = 1;
    return {index, slot.generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& slots = Slots();
    // A stale or repeated id is ignored, so a slot cannot enter the free list twice.
    if (id.slot >= slots.size() || slots[id.slot].generation != id.generation) return;
    slots[id.slot].object = nullptr;
    // Bump the generation now so handles read as null even before the slot is reused.
    if (++slots[id.slot].generation == 0) slots[id.slot].generation = 1;
    FreeSlots().push_back(id.slot);
}

size_t ObjectRegistry::LiveCount() {
    return Slots().size() - FreeSlots().size();
}

}  // namespace engine

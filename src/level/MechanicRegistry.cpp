/*
 * Maps each level state to its machine through slots indexed by the state's numeric value.
 */
#include "level/MechanicRegistry.h"

#include "core/LogManager.h"

namespace Game::Managers {

using LogSystem::LogManager;

void MechanicRegistry::Register(Game::Controllers::MechanicController& controller) {
    // A negative value wraps to a huge size_t, so one upper-bound check covers both ends.
    const auto index = static_cast<size_t>(controller.State());
    if (index >= kStateCount) {
        LogManager::LogError(kLogName, "A machine claims a state outside the level's states; ignored");
        return;
    }
    // A later machine with the same state replaces the earlier one.
    _slots[index] = &controller;
}

Game::Controllers::MechanicController* MechanicRegistry::Find(System::LevelStates state) const {
    const auto index = static_cast<size_t>(state);
    if (index >= kStateCount) return nullptr;
    const auto& slot = _slots[index];
    if (auto* c = slot.Get()) return c;
    // A set id without a live object means destroyed; a never-filled slot gives null silently.
    if (!slot.Id().IsNull())
        LogManager::LogWarning(kLogName,
                               "The machine of " + System::LevelStatesName(state) + " was destroyed");
    return nullptr;
}

}  // namespace Game::Managers

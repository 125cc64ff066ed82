#pragma once
#include <array>

#include "engine/core/Object.h"
#include "level/MechanicController.h"
#include "model/LevelStates.h"

namespace Game::Managers {

/// The scene's machines by the state each plays. Held weakly: a machine destroyed with its
/// object reads as missing (and is logged once) instead of dangling.
class MechanicRegistry {
public:
    static constexpr const char* kLogName = "Game.Managers.MechanicRegistry";

    /// Registers `controller` for its state; a second machine for one state replaces the first.
    void Register(Game::Controllers::MechanicController& controller);
    /// The machine of `state`, or null (logged) when none was registered or it is gone.
    Game::Controllers::MechanicController* Find(System::LevelStates state) const;
    /// Like `Find`, typed; null when the machine is of another type.
    template <typename T>
    T* FindAs(System::LevelStates state) const {
        return dynamic_cast<T*>(Find(state));
    }
    /// Calls `f` with every live machine, in state order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& slot : _slots)
            if (auto* c = slot.Get()) f(*c);
    }

private:
    static constexpr size_t kStateCount = 16;
    std::array<engine::Ref<Game::Controllers::MechanicController>, kStateCount> _slots{};
};

}  // namespace Game::Managers

#pragma once
#include "engine/core/Component.h"
#include "model/LevelStates.h"

namespace Game::GameObjects {

/// Marks the 3D model of a machine: shown while the level is in `MachineState`.
class MintMachine final : public engine::Component {
public:
    System::LevelStates MachineState = System::LevelStates::OnMenuState;
};

}  // namespace Game::GameObjects

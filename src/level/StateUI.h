#pragma once
#include "engine/core/Component.h"
#include "model/LevelStates.h"

namespace Game::GameObjects {

/// Marks a UI panel: shown while the level is in `UIState` (OnMenuState: tap to start).
class StateUI final : public engine::Component {
public:
    System::LevelStates UIState = System::LevelStates::OnMenuState;
};

}  // namespace Game::GameObjects

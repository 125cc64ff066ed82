#pragma once
#include "model/LevelStates.h"
#include "model/Mechanics.h"

namespace System {

/// What a mechanic code leads to: the state the level enters and the mechanic kind.
struct MechanicStateTuple {
    MechanicStateTuple(LevelStates state, Mechanics mechanicType)
        : State(state), MechanicType(mechanicType) {}

    LevelStates State;
    Mechanics MechanicType;
};

}  // namespace System

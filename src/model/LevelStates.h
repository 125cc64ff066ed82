#pragma once
#include <cstdint>
#include <string>

namespace System {

/// The states a level passes through; every touch, camera pose and hint is chosen by it.
/// The misspelt members are part of the game's vocabulary and stay as they are.
enum class LevelStates : int32_t {
    OnMenuState = 0,
    OnColorMachineState = 1,
    OnPrintMachineState = 2,
    OnCutterMachineState = 3,
    OnFiligranMachineState = 4,
    OnMoneySeparationState = 5,
    OnMoneyCounterMachineSate = 6,
    OnNewMachineProgressState = 7,
    OnSortMachineState = 8,
    OnAtmMachineState = 9,
    OnSortAtmMachineState = 10,
    OnMoneyCatchState = 11,
    OnUiState = 12,
    OnGiftState = 13,
    OnWaiting = 14,
};

/// The member name ("OnSortMachineState"); the number as text outside the enumeration.
std::string LevelStatesName(LevelStates state);

}  // namespace System

/*
 * Holds the fixed table that leads from a mechanic code to its level state and mechanic kind.
 */
#include "model/MechanicMap.h"

#include "model/LevelStates.h"
#include "model/Mechanics.h"

namespace System {

const MechanicMap& MechanicDictionary() {
    // State 7 is the end-of-level state, so from code 7 on the state is the code plus one.
    static const MechanicMap _mechanicDictionary{
        {1, {LevelStates::OnColorMachineState, Mechanics::Color}},
        {2, {LevelStates::OnPrintMachineState, Mechanics::Print}},
        {3, {LevelStates::OnCutterMachineState, Mechanics::Cut}},
        {4, {LevelStates::OnFiligranMachineState, Mechanics::Fligran}},
        {5, {LevelStates::OnMoneySeparationState, Mechanics::Separate}},
        {6, {LevelStates::OnMoneyCounterMachineSate, Mechanics::Counter}},
        {7, {LevelStates::OnSortMachineState, Mechanics::Sort}},
        {8, {LevelStates::OnAtmMachineState, Mechanics::Atm}},
        {9, {LevelStates::OnSortAtmMachineState, Mechanics::SortAtm}},
        {10, {LevelStates::OnMoneyCatchState, Mechanics::MoneyCatch}},
    };
    // The table is a function-local static, so it is built once, on the first call, and the
    // returned reference stays valid until program exit. For example, code 7 leads to state 8,
    // OnSortMachineState.
    return _mechanicDictionary;
}

}  // namespace System

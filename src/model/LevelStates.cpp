/*
 * Turns a level state into its text through a table indexed by the state's numeric value.
 */
#include "model/LevelStates.h"

#include <array>

namespace System {

std::string LevelStatesName(LevelStates state) {
    // Entry i must name the state whose value is i, so a new state needs its name at the matching
    // position and a larger array size. Too many names fail to compile, but too few leave null
    // pointers at the end, which must not reach std::string.
    static constexpr std::array<const char*, 15> kNames = {"OnMenuState",
                                                           "OnColorMachineState",
                                                           "OnPrintMachineState",
                                                           "OnCutterMachineState",
                                                           "OnFiligranMachineState",
                                                           "OnMoneySeparationState",
                                                           "OnMoneyCounterMachineSate",
                                                           "OnNewMachineProgressState",
                                                           "OnSortMachineState",
                                                           "OnAtmMachineState",
                                                           "OnSortAtmMachineState",
                                                           "OnMoneyCatchState",
                                                           "OnUiState",
                                                           "OnGiftState",
                                                           "OnWaiting"};
    auto v = static_cast<int32_t>(state);
    // The lower bound is tested before the cast to size_t, which would turn a negative value into
    // a huge index. Value 8 gives "OnSortMachineState", while 15 falls through and gives "15".
    if (v >= 0 && v < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(v)];
    return std::to_string(v);
}

}  // namespace System

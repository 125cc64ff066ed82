#pragma once
#include "engine/core/Delegate.h"

namespace Game::Managers {

/// The game scene's event hub: one parameterless callback per level moment. Raise with
/// SafeInvoke; the flow controller installs its handlers by assignment, one per field.
class GameEvents {
public:
    engine::Multicast<> OnLevelStarted;
    engine::Multicast<> OnLevelFailed;
    engine::Multicast<> OnLevelCompleted;
    engine::Multicast<> OnColorMachineState;
    engine::Multicast<> OnPrintMachineState;
    engine::Multicast<> OnCutterMachineState;
    engine::Multicast<> OnFiligranMachineState;
    engine::Multicast<> OnMoneySeparationState;
    engine::Multicast<> OnMoneyCounterMachineSate;
    engine::Multicast<> OnNewMachineProgressState;
    engine::Multicast<> OnSortMachineState;
    engine::Multicast<> OnAtmMachineState;
    engine::Multicast<> OnGiftState;
    engine::Multicast<> OnMoneyCatchState;
    engine::Multicast<> OnSortAtmMachineState;
};

}  // namespace Game::Managers

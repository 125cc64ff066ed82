#pragma once
#include "core/Extensions.h"
#include "level/LevelManager.h"
#include "mechanics/stubs/MechanicStub.h"
#include "vault/AtmMoneyObject.h"

namespace Game::Controllers {

/// Stand-in until the sort-ATM machine is built: entering its state ends it at once.
class SortAtmMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortAtmMachineController";
    SortAtmMachineController() : MechanicStub(System::LevelStates::OnSortAtmMachineState, "Sort-ATM") {}
    /// Payments mark notes for one attempt; the marks come off before the notes go back.
    void OnClearScene() override {
        if (!_levelManager) return;
        for (engine::GameObject* note : _levelManager->AllMoneyObject())
            if (note) Helpers::Utils::Extensions::RemoveComponentsIfExistsImmediate<Game::GameObjects::AtmMoneyObject>(*note);
    }
};

}  // namespace Game::Controllers

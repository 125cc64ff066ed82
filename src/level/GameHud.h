#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace Game::Views {

/// The game scene's overlay as the level flow and the machines see it. The HUD implements it;
/// the flow and the machines reach it through this, so they never include the HUD. Every
/// operation defaults to nothing, so a scene without a piece simply shows nothing for it.
class GameHud : public engine::Component {
public:
    // The flow's states.
    virtual void OnMenuState() {}
    virtual void OnSuccessState() {}
    virtual void OnSortState() {}
    virtual void OnSortAtmState() {}
    /// The sort-ATM's reset after an overpayment.
    virtual void ShowSortAtmResetButton(bool shown) {}
    virtual void OnMoneyCatchState(bool enabled) {}
    virtual void SetMoneyCatchTimerBar(float value) {}

    // The strip of mechanic markers.
    virtual void CreateMechanicsProgressArea() {}
    virtual void UpdateMechanicsProgress() {}
    virtual void CleanMechanicsProgressArea() {}

    /// Counts the money display from `current` to `target`.
    virtual void StartCounterMoneyText(int current, int target) {}
    /// Sends "map_open_<placement>" and loads the map scene.
    virtual void MapOpen(const std::string& placement) {}

    // Colour machine.
    virtual void InitOnColorState() {}
    virtual void DisableChecks() {}
    virtual void OnColorState() {}
    virtual void SetColorProgressSliderValue(float value) {}
    virtual void EnableMoneyIndicator() {}
    virtual void DisableMoneyIndicator() {}

    // Print machine.
    virtual void OnPrintState() {}
    virtual void SetPrintCounterText(int count) {}

    // Separation machine.
    virtual void SetSeparateMoneyImage(std::shared_ptr<engine::Sprite> sprite) {}
    virtual void RightSeparation() {}
    virtual void WrongSeparation() {}
    virtual void EnableCheckImages() {}
    virtual void DisableCheckImages() {}
    virtual void DisableWrongImage() {}
};

}  // namespace Game::Views

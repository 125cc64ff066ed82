#pragma once
#include "engine/core/Component.h"
#include "engine/core/Container.h"

namespace Game::Managers {
class LevelManager;
class GameManager;
class GameEvents;
}  // namespace Game::Managers

namespace Game::Views {

/// The game scene's overlay, reduced to the calls the level loop makes until the HUD is built:
/// the mechanic strip is kept as counts, the menu look clears the camera flag, and the tap on
/// the start control starts the level.
class GameView : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Views.GameView";

    void OnInstaller(engine::Container& container);

    void OnMenuState();
    void OnSuccessState();
    void OnSortState() {}
    void OnSortAtmState() {}
    void OnMoneyCatchState(bool enabled) { _moneyCatchScreenShown = enabled; }
    void DisableChecks() {}

    /// One marker per mechanic of the plan; a strip already built is kept.
    void CreateMechanicsProgressArea();
    /// Marks the markers before the one being started as completed.
    void UpdateMechanicsProgress();
    void CleanMechanicsProgressArea();

    /// The start control: hands the tap to the flow controller.
    void TapedToStart();

    int MarkerCount() const { return _markerCount; }
    int ActiveMarker() const { return _activeMarker; }
    bool IsMoneyAreaShown() const { return _moneyAreaShown; }
    bool IsMoneyCatchScreenShown() const { return _moneyCatchScreenShown; }

private:
    void OnLevelFailed() {}

    Game::Managers::LevelManager* _levelManager = nullptr;
    Game::Managers::GameManager* _gameManager = nullptr;
    int _markerCount = 0;
    int _activeMarker = -1;
    bool _moneyAreaShown = false;
    bool _moneyCatchScreenShown = false;
};

}  // namespace Game::Views

#include "hud/GameView.h"

#include "level/GameEvents.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"

namespace Game::Views {

void GameView::OnInstaller(engine::Container& container) {
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    _gameManager = container.TryResolve<Game::Managers::GameManager>();
    if (auto* events = container.TryResolve<Game::Managers::GameEvents>())
        events->OnLevelFailed = engine::Delegate<>::Bind(this, &GameView::OnLevelFailed);
}

void GameView::OnMenuState() {
    if (_levelManager) _levelManager->CameraMovedAfterTapToStart = false;
    _moneyAreaShown = true;
}

void GameView::OnSuccessState() { _moneyAreaShown = true; }

void GameView::CreateMechanicsProgressArea() {
    if (_markerCount > 0 || !_levelManager) return;
    _markerCount = static_cast<int>(_levelManager->CurrentLevelMechanicDatas.size());
    _activeMarker = -1;
}

void GameView::UpdateMechanicsProgress() {
    if (!_levelManager) return;
    _activeMarker = _levelManager->OnMechanicsInLevel;
}

void GameView::CleanMechanicsProgressArea() {
    _markerCount = 0;
    _activeMarker = -1;
}

void GameView::TapedToStart() {
    _moneyAreaShown = false;
    if (_gameManager) _gameManager->TapToStart();
}

}  // namespace Game::Views

/*
 * Stands in for a mechanic: entering builds the bale and arms a skip, and Update takes that skip
 * once the level manager reports this state.
 */
#include "vault/MechanicStub.h"

#include "engine/core/Log.h"
#include "level/LevelManager.h"

namespace Game::Controllers {

void MechanicStub::OnInstaller(engine::Container& container) {
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
}

void MechanicStub::Record(const char* call) {
    _lastCall = call;
    ++_callCount;
}

void MechanicStub::EnterState(Game::Managers::LevelManager& levelManager) {
    BuildBale(levelManager);
    Record("EnterState");
    _skipPending = true;
}

void MechanicStub::OnTouch(Game::Managers::TouchEventKind, const engine::Touch&) {
    Record("OnTouch");
}

void MechanicStub::Update() {
    if (!_skipPending || !_levelManager || _levelManager->LevelState != _state) return;
    // Cleared before the call, so an EnterState made during it can arm a new skip without this
    // line wiping it.
    _skipPending = false;
    engine::Log::Info(std::string(_machineName) + " machine is not built yet; skipping");
    _levelManager->StartNextMechanic();
}

}  // namespace Game::Controllers

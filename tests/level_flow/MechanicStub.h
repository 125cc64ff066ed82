#pragma once
#include <string>

#include "engine/core/Log.h"
#include "level/LevelManager.h"
#include "level/MechanicController.h"

namespace Game::Controllers {

/// A machine for flow tests that ends its state by itself. Entering it marks its state to be
/// skipped; the skip happens on the first frame the state is really live, so a first mechanic
/// waits behind the menu like a real machine and a skip never re-enters the state machine from
/// inside its own call.
class MechanicStub : public MechanicController {
public:
    System::LevelStates State() const override { return _state; }
    void OnInstaller(engine::Container& container) override {
        _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    }
    void EnterState(Game::Managers::LevelManager& levelManager) override {
        BuildBale(levelManager);
        Record("EnterState");
        _skipPending = true;
    }
    void OnTouch(Game::Managers::TouchEventKind, const engine::Touch&) override { Record("OnTouch"); }
    void Update() override {
        if (!_skipPending || !_levelManager || _levelManager->LevelState != _state) return;
        _skipPending = false;
        engine::Log::Info(std::string(_machineName) + " machine ends its state at once; skipping");
        _levelManager->StartNextMechanic();
    }

    /// The name of the last operation the flow called, for inspection.
    const std::string& LastCall() const { return _lastCall; }
    int CallCount() const { return _callCount; }
    bool IsSkipPending() const { return _skipPending; }

protected:
    MechanicStub(System::LevelStates state, const char* machineName)
        : _state(state), _machineName(machineName) {}
    void Record(const char* call) {
        _lastCall = call;
        ++_callCount;
    }
    /// The bale the real machine will work on, built as it will build it (same draws).
    virtual void BuildBale(Game::Managers::LevelManager& levelManager) {}

    engine::Ref<Game::Managers::LevelManager> _levelManager;

private:
    System::LevelStates _state;
    const char* _machineName;
    std::string _lastCall;
    int _callCount = 0;
    bool _skipPending = false;
};

}  // namespace Game::Controllers

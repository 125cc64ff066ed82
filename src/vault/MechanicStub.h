#pragma once
#include <string>

#include "level/MechanicController.h"

namespace Game::Managers {
class LevelManager;
}

namespace Game::Controllers {

/// Shared body of the machines that are not built yet. Entering one marks its state to be
/// skipped; the skip happens on the first frame the state is really live, so a first mechanic
/// waits behind the menu like a real machine and a skip never re-enters the state machine from
/// inside its own call.
class MechanicStub : public MechanicController {
public:
    System::LevelStates State() const override { return _state; }
    void OnInstaller(engine::Container& container) override;
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void Update() override;

    /// The name of the last operation the flow called, for inspection.
    const std::string& LastCall() const { return _lastCall; }
    int CallCount() const { return _callCount; }
    bool IsSkipPending() const { return _skipPending; }

protected:
    MechanicStub(System::LevelStates state, const char* machineName)
        : _state(state), _machineName(machineName) {}
    void Record(const char* call);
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

#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "model/LevelStates.h"

namespace Game::Managers {
class LevelManager;
}

namespace Game::Controllers {

/// Shared body of the controllers whose machines are not built yet. Initialising one marks
/// its state to be skipped; the skip happens on the first frame the state is really live,
/// so a first mechanic waits behind the menu like a real machine and a skip never re-enters
/// the state machine from inside its own call.
class MechanicStub : public engine::Component {
public:
    virtual void OnInstaller(engine::Container& container);
    void Update() override;

    /// The name of the last operation the flow called, for inspection.
    const std::string& LastCall() const { return _lastCall; }
    int CallCount() const { return _callCount; }
    bool IsSkipPending() const { return _skipPending; }

protected:
    MechanicStub(System::LevelStates state, const char* machineName) : _state(state), _machineName(machineName) {}
    void Record(const char* call);
    /// Ends the state as soon as it is live ("<machine> is not built yet; skipping").
    void SkipState();

    Game::Managers::LevelManager* _levelManager = nullptr;

private:
    System::LevelStates _state;
    const char* _machineName;
    std::string _lastCall;
    int _callCount = 0;
    bool _skipPending = false;
};

}  // namespace Game::Controllers

#pragma once
#include <cstdint>

#include "engine/core/Delegate.h"
#include "engine/core/Runtime.h"

namespace engine {

/// Joins the frame for the platform services: polls HTTP at the start of a frame, turns SDL's
/// focus and background events into Platform::OnPause, and saves changed preferences at the end
/// of a frame and whenever the app is paused. Registers itself with the current Runtime.
class PlatformSystem : public EngineSystem {
public:
    PlatformSystem();
    ~PlatformSystem() override;
    PlatformSystem(const PlatformSystem&) = delete;
    PlatformSystem& operator=(const PlatformSystem&) = delete;

    void BeginFrame() override;
    void EndFrame() override;

private:
    void SaveChangedPrefs();

    int _sdlHandler = 0;
    Delegate<bool> _onPause;
    uint64_t _failedRevision = 0;  // a failed save is retried only once something changes again
};

}  // namespace engine

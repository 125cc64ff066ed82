/*
 * Ties the platform services to the engine's frame loop and to SDL's events. HTTP is polled before
 * a frame's work and preferences are saved after it. Pause notices raised by the SDL handler come
 * back through the delegate to the same save step. The destructor undoes each registration made by
 * the constructor.
 */
#include "engine/platform/PlatformSystem.h"

#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SdlEvents.h"

namespace engine {

PlatformSystem::PlatformSystem() {
    Runtime::Get().AddSystem(this);
    _sdlHandler = SdlEvents::AddHandler([](const SDL_Event& e) {
        switch (e.type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_TERMINATING:
                Platform::NotifyPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Platform::NotifyPause(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    Platform::NotifyPause(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Platform::NotifyPause(false);
                break;
            default:
                break;
        }
    });
    _onPause = Delegate<bool>([this](bool paused) {
        if (paused) SaveChangedPrefs();
    });
    Platform::OnPause() += _onPause;
}

PlatformSystem::~PlatformSystem() {
    SdlEvents::RemoveHandler(_sdlHandler);
    Platform::OnPause() -= _onPause;
    if (Runtime* rt = Runtime::TryGet()) rt->RemoveSystem(this);
    // Calls Save directly, so changes whose save failed earlier get one more try at shutdown.
    if (Prefs::dirty()) Prefs::Save();
}

void PlatformSystem::BeginFrame() {
    Http::Poll();
}

void PlatformSystem::EndFrame() {
    SaveChangedPrefs();
}

void PlatformSystem::SaveChangedPrefs() {
    // Revisions start at 1, so 0 means no failed save. If saving fails at revision 7, later calls
    // return here until a change makes it 8.
    if (!Prefs::dirty() || Prefs::revision() == _failedRevision) return;
    _failedRevision = Prefs::Save() ? 0 : Prefs::revision();
}

}  // namespace engine

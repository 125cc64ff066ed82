/*
 * Supplies the default social service, which logs each call and appends it to an event file.
 */
#include "sdk/Social.h"

#include "engine/core/Log.h"
#include "sdk/EventFile.h"

namespace sdk {

template <>
std::shared_ptr<ISocial> MakeDesktopService<ISocial>() {
    return std::make_shared<DesktopSocial>();
}

void DesktopSocial::Initialize(std::function<void()> onComplete) {
    // Set before the callback runs, so a callback that checks IsInitialized sees true.
    _initialized = true;
    engine::Log::Info("[Social] initialised");
    AppendEventLine(kEventFile, {{"event", "initialize"}});
    if (onComplete) onComplete();
}

void DesktopSocial::ActivateApp() {
    engine::Log::Info("[Social] app activated");
    AppendEventLine(kEventFile, {{"event", "activate_app"}});
}

}  // namespace sdk

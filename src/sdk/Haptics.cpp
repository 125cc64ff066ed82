/*
 * Turns haptic requests into game controller rumble and counts them. Presets and continuous buzzes
 * both go through Rumble, which first looks for a controller, so the first request starts SDL's
 * controller subsystem, not the constructor. An SDL event handler shares _controller and _rescan
 * with that search: it drops an unplugged device and permits another look.
 */
#include "sdk/Haptics.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/SdlEvents.h"

namespace sdk {
namespace {

struct Pulse {
    uint16_t low, high;
    uint32_t ms;
};

// Short and distinct, roughly as a phone's presets feel: sharp ones on the high motor.
Pulse PulseFor(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return {0, 0x3000, 12};
        case HapticType::Success:
            return {0x4000, 0x6000, 60};
        case HapticType::Warning:
            return {0x6000, 0x4000, 80};
        case HapticType::Failure:
            return {0x9000, 0x6000, 120};
        case HapticType::LightImpact:
            return {0x2000, 0x2000, 20};
        case HapticType::MediumImpact:
            return {0x5000, 0x4000, 30};
        case HapticType::HeavyImpact:
            return {0x9000, 0x6000, 45};
        case HapticType::RigidImpact:
            return {0x3000, 0x8000, 20};
        case HapticType::SoftImpact:
            return {0x5000, 0x1000, 35};
    }
    // Reached only by a value outside the enum; Haptic has already turned those away.
    return {0, 0, 0};
}

}  // namespace

template <>
std::shared_ptr<IHaptics> MakeDesktopService<IHaptics>() {
    return std::make_shared<DesktopHaptics>();
}

DesktopHaptics::DesktopHaptics(bool useController) : _useController(useController) {
    if (!_useController) return;
    // The handler captures this, so the destructor has to remove it before the object goes.
    _sdlHandler = engine::SdlEvents::AddHandler([this](const SDL_Event& e) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) _rescan = true;
        // SDL gives an instance id in a removal event but a device index in an added one, so only
        // the removal can be matched to the open controller.
        if (e.type == SDL_CONTROLLERDEVICEREMOVED && _controller &&
            e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller))) {
            SDL_GameControllerClose(_controller);
            _controller = nullptr;
            _rescan = true;
        }
    });
}

DesktopHaptics::~DesktopHaptics() {
    if (_sdlHandler) engine::SdlEvents::RemoveHandler(_sdlHandler);
    // At exit SDL_Quit may already have closed everything; closing again would free twice.
    if (!(SDL_WasInit(SDL_INIT_GAMECONTROLLER) & SDL_INIT_GAMECONTROLLER)) return;
    if (_controller) SDL_GameControllerClose(_controller);
    // SDL counts subsystem starts, so only a successful start of our own is undone, and after the
    // controller is closed.
    if (_subsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopHaptics::FindController() {
    if (!_useController) return;
    if (!_initTried) {
        _initTried = true;
        _subsystemUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!_subsystemUp)
            engine::Log::Info(std::string("Haptics: no controller support (") + SDL_GetError() + ")");
    }
    if (!_subsystemUp || _controller || !_rescan) return;
    // Cleared before the scan: if no device can rumble, later pulses skip the search until a
    // controller event sets it again.
    _rescan = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            if (SDL_GameControllerHasRumble(c)) {
                _controller = c;
                engine::Log::Info(std::string("Haptics: rumbling ") +
                                  (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller"));
                return;
            }
            SDL_GameControllerClose(c);
        }
    }
}

void DesktopHaptics::Rumble(uint16_t low, uint16_t high, uint32_t ms) {
    FindController();
    if (_controller) SDL_GameControllerRumble(_controller, low, high, ms);
}

void DesktopHaptics::Haptic(HapticType type) {
    // A negative value wraps to a huge index, so the one comparison below covers both ends of the
    // range.
    auto index = static_cast<size_t>(type);
    if (index >= _counts.size()) return;
    ++_counts[index];
    ++_total;
    Pulse p = PulseFor(type);
    Rumble(p.low, p.high, p.ms);
}

void DesktopHaptics::PlayContinuous(float intensity, float sharpness, float duration, HapticType fallback) {
    ++_continuous;
    intensity = std::clamp(intensity, 0.0f, 1.0f);
    sharpness = std::clamp(sharpness, 0.0f, 1.0f);
    // Full scale is 65535 and fractions are cut off: intensity 1 with sharpness 0.25 gives low
    // 49151 and high 16383. A duration of 0.5 becomes 500 ms, a negative one 0.
    auto level = [](float v) { return static_cast<uint16_t>(v * 0xffff); };
    // Sharpness leans the buzz towards the small, fast motor.
    Rumble(level(intensity * (1.0f - sharpness)), level(intensity * sharpness),
           static_cast<uint32_t>(std::max(0.0f, duration) * 1000.0f));
    (void)fallback;
}

void DesktopHaptics::StopContinuous() {
    ++_stops;
    // No search here: without an open controller there is nothing to stop.
    if (_controller) SDL_GameControllerRumble(_controller, 0, 0, 0);
}

}  // namespace sdk

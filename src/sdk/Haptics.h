#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

#include "sdk/Service.h"

namespace sdk {

/// The haptics library's preset kinds.
enum class HapticType : int {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};
constexpr int kHapticTypeCount = 9;

/// The device's vibration: one-shot presets and a continuous buzz.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    /// One pulse of the preset kind.
    virtual void Haptic(HapticType type) = 0;
    virtual bool SupportsContinuous() const = 0;
    /// A continuous haptic (intensity and sharpness 0..1) for `duration` seconds; where continuous
    /// haptics are not available, one pulse of `fallback` instead.
    virtual void PlayContinuous(float intensity, float sharpness, float duration, HapticType fallback) = 0;
    virtual void StopContinuous() = 0;
};

using Haptics = Service<IHaptics>;

/// Rumbles the first connected game controller (when there is one) and counts every pulse, so
/// tests and players without a controller can still see what would have vibrated.
class DesktopHaptics : public IHaptics {
public:
    /// `useController` false keeps SDL's controller subsystem untouched (headless tools).
    explicit DesktopHaptics(bool useController = true);
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Haptic(HapticType type) override;
    bool SupportsContinuous() const override { return true; }
    void PlayContinuous(float intensity, float sharpness, float duration, HapticType fallback) override;
    void StopContinuous() override;

    int64_t pulseCount() const { return _total; }
    int64_t pulseCount(HapticType type) const { return _counts[static_cast<size_t>(type)]; }
    int64_t continuousCount() const { return _continuous; }
    int64_t continuousStops() const { return _stops; }
    bool hasController() const { return _controller != nullptr; }

private:
    void Rumble(uint16_t low, uint16_t high, uint32_t ms);
    void FindController();

    bool _useController;
    bool _initTried = false;
    bool _subsystemUp = false;
    bool _rescan = true;
    SDL_GameController* _controller = nullptr;
    int _sdlHandler = 0;
    std::array<int64_t, kHapticTypeCount> _counts{};
    int64_t _total = 0;
    int64_t _continuous = 0;
    int64_t _stops = 0;
};

}  // namespace sdk

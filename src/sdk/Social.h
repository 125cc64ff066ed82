#pragma once
#include <functional>

#include "sdk/Service.h"

namespace sdk {

/// The social SDK, of which the game only uses the start-up and the app-activation event.
class ISocial {
public:
    virtual ~ISocial() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts the SDK; `onComplete` runs once it has finished trying (check IsInitialized).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void ActivateApp() = 0;
};

using Social = Service<ISocial>;

/// Initialises at once (calling back before Initialize returns) and writes "social_events.jsonl".
class DesktopSocial : public ISocial {
public:
    static constexpr const char* kEventFile = "social_events.jsonl";
    bool IsInitialized() const override { return _initialized; }
    void Initialize(std::function<void()> onComplete) override;
    void ActivateApp() override;

private:
    bool _initialized = false;
};

}  // namespace sdk

#pragma once
#include <string>

#include "sdk/Service.h"

namespace sdk {

/// The attribution SDK: events identified by a short token.
class IAttribution {
public:
    virtual ~IAttribution() = default;
    /// `appToken` identifies the app to the attribution service; `sandbox` for non-production builds.
    virtual void Initialize(const std::string& appToken, bool sandbox) = 0;
    virtual void TrackEvent(const std::string& eventToken) = 0;
};

using Attribution = Service<IAttribution>;

/// Writes "attribution_events.jsonl" in the data directory and logs a line per event.
class DesktopAttribution : public IAttribution {
public:
    static constexpr const char* kEventFile = "attribution_events.jsonl";
    void Initialize(const std::string& appToken, bool sandbox) override;
    void TrackEvent(const std::string& eventToken) override;
    bool initialized() const { return _initialized; }

private:
    bool _initialized = false;
};

}  // namespace sdk

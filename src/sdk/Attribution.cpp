#include "sdk/Attribution.h"

#include "engine/core/Log.h"
#include "sdk/EventFile.h"

namespace sdk {

template <>
std::shared_ptr<IAttribution> MakeDesktopService<IAttribution>() {
    return std::make_shared<DesktopAttribution>();
}

void DesktopAttribution::Initialize(const std::string& appToken, bool sandbox) {
    _initialized = true;
    // The app token is a credential of the publisher's account: it is not written anywhere.
    engine::Log::Info(std::string("[Attribution] initialised (") + (sandbox ? "sandbox" : "production") +
                      (appToken.empty() ? ", no app token" : "") + ")");
    AppendEventLine(kEventFile, {{"event", "initialize"}, {"sandbox", sandbox}});
}

void DesktopAttribution::TrackEvent(const std::string& eventToken) {
    engine::Log::Info("[Attribution] event " + eventToken);
    AppendEventLine(kEventFile, {{"event", "track"}, {"token", eventToken}});
}

}  // namespace sdk

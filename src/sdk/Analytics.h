#pragma once
#include <optional>
#include <string>

#include "sdk/Service.h"

namespace sdk {

/// The publisher's analytics SDK: progress events and its remote key-value settings.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LevelStarted(int level) = 0;
    virtual void LevelCompleted(int level) = 0;
    virtual void LevelFailed(int level) = 0;
    virtual void CustomEvent(const std::string& name, int level) = 0;

    /// The remote integer for `key`, or `def` when absent or not an integer.
    virtual int GetRemoteInt(const std::string& key, int def) = 0;
    virtual std::string GetRemoteString(const std::string& key, const std::string& def) = 0;
    /// Empty when the key is absent.
    virtual std::optional<std::string> TryGetRemoteString(const std::string& key) = 0;
};

using Analytics = Service<IAnalytics>;

}  // namespace sdk

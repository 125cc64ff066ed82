#pragma once

namespace DefaultNamespace {

/// Starts the social SDK at launch and reports the app's activation to it.
class FacebookInitializer {
public:
    static constexpr const char* kLogName = "DefaultNamespace.FacebookInitializer";

    /// Called first thing by the opening scene's installer. A failed start is only logged.
    void OnInitialize();
};

}  // namespace DefaultNamespace

#include "services/analytics/FacebookInitializer.h"

#include "core/LogManager.h"
#include "sdk/Social.h"

namespace DefaultNamespace {

using LogSystem::LogManager;

void FacebookInitializer::OnInitialize() {
    sdk::ISocial& social = sdk::Social::Get();
    if (social.IsInitialized()) {
        LogManager::Log(kLogName, "Facebook Initialized!");
        social.ActivateApp();
        return;
    }
    // The SDK calls back later; look it up again then, in case a test or the launcher swapped it.
    social.Initialize([] {
        sdk::ISocial& s = sdk::Social::Get();
        if (s.IsInitialized()) {
            LogManager::Log(kLogName, "Facebook Initialize Completed!");
            s.ActivateApp();
        } else {
            LogManager::LogError(kLogName, "Facebook Initialize Failed!");
        }
    });
}

}  // namespace DefaultNamespace

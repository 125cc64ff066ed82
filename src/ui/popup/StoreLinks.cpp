/*
 * Builds the store address for the current platform, lets environment variables replace the
 * defaults, and opens addresses through either the replaceable Opener or the platform layer.
 * Overrides change only the object they are read into, so they must be read before that object is
 * copied elsewhere.
 */
#include "ui/popup/StoreLinks.h"

#include <cstdlib>

#include "core/LogManager.h"
#include "core/TavoUtils.h"
#include "engine/platform/Platform.h"

namespace Game::UI::Popup {

std::string StoreLinks::StorePageUrl() const {
    return StorePageUrl(::Helpers::Utils::TavoUtils::GetPlatformType() ==
                        ::Helpers::Utils::PlatformType::Andorid);
}

std::string StoreLinks::StorePageUrl(bool android) const {
    // The parts are joined with nothing between them, so a prefix must end exactly where the id
    // begins.
    return android ? AndroidStorePrefix + ApplicationId : IosStorePrefix + AppStoreId;
}

void StoreLinks::ReadEnvironment() {
    auto read = [](const char* name, std::string& into) {
        // A variable set to an empty string counts as unset, so it cannot blank out an address.
        if (const char* v = std::getenv(name); v && *v) into = v;
    };
    read("MINTLINE_ANDROID_STORE_URL", AndroidStorePrefix);
    read("MINTLINE_IOS_STORE_URL", IosStorePrefix);
    read("MINTLINE_APP_ID", ApplicationId);
    read("MINTLINE_APP_STORE_ID", AppStoreId);
    read("MINTLINE_TERMS_URL", TermsOfUseUrl);
    read("MINTLINE_PRIVACY_URL", PrivacyPolicyUrl);
}

bool StoreLinks::Open(const std::string& url) {
    // A set Opener replaces the platform call entirely, including the warning on failure.
    if (Opener) return Opener(url);
    const bool ok = engine::Platform::OpenUrl(url);
    if (!ok) LogSystem::LogManager::LogWarning(kLogName, "Could not open " + url);
    return ok;
}

}  // namespace Game::UI::Popup

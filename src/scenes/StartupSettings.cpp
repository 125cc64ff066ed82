/*
 * Overrides the legal addresses and attribution token from the environment, and checks a token's
 * shape as a separate step.
 */
#include "scenes/StartupSettings.h"

#include <algorithm>
#include <cstdlib>

namespace Game::App {

void StartupSettings::ReadEnvironment() {
    // An unset or empty variable keeps the current value, so a default is not blanked.
    if (const char* v = std::getenv("MINTLINE_TERMS_URL"); v && *v) TermsOfUseUrl = v;
    if (const char* v = std::getenv("MINTLINE_PRIVACY_URL"); v && *v) PrivacyPolicyUrl = v;
    if (const char* v = std::getenv("MINTLINE_ATTRIBUTION_TOKEN"); v && *v) AttributionAppToken = v;
}

bool StartupSettings::IsValidAppToken(const std::string& token) {
    return token.size() == 12 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

}  // namespace Game::App

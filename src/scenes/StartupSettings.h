#pragma once
#include <string>

#include "config/EnvironmentType.h"
#include "ui/popup/StoreLinks.h"

namespace Game::App {

/// What a run starts with: the client environment, where configuration and record come from,
/// and the publisher's addresses and attribution token, which are settings rather than code.
struct StartupSettings {
    static constexpr const char* kLogName = "Game.App.StartupSettings";
    // One source for the legal addresses: the settings popup opens the same ones.
    static constexpr const char* kDefaultTermsOfUseUrl = Game::UI::Popup::StoreLinks::kDefaultTermsOfUseUrl;
    static constexpr const char* kDefaultPrivacyPolicyUrl =
        Game::UI::Popup::StoreLinks::kDefaultPrivacyPolicyUrl;

    Helpers::Config::EnvironmentType Environment = Helpers::Config::EnvironmentType::Local;
    /// Base address of the configuration server; empty keeps the built-in one.
    std::string ConfigUrl;
    /// Where the player record lives; empty is the platform's data directory.
    std::string DataDirectory;
    std::string TermsOfUseUrl = kDefaultTermsOfUseUrl;
    std::string PrivacyPolicyUrl = kDefaultPrivacyPolicyUrl;
    /// The attribution SDK's app token; empty starts the SDK without one.
    std::string AttributionAppToken;

    /// Overrides the addresses and token from MINTLINE_TERMS_URL, MINTLINE_PRIVACY_URL and
    /// MINTLINE_ATTRIBUTION_TOKEN when they are set.
    void ReadEnvironment();
    /// Twelve lowercase letters or digits.
    static bool IsValidAppToken(const std::string& token);
};

}  // namespace Game::App

#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Game::UI::Popup {

/// The user agreement: records that it was shown, folds away and opens the opening scene. Its
/// two buttons open the terms of use and the privacy policy in the browser.
class UserAgreementPopup : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.UserAgreementPopup";
    static constexpr const char* kPrefsKey = "user_agreement";
    /// The closing animation's time before the opening scene loads.
    static constexpr float kLeaveDelay = 0.3f;

    /// Addresses from the settings.
    std::string TermsOfUseUrl;
    std::string PrivacyPolicyUrl;

    void Start() override;
    void OnTermsOfUseClicked();
    void OnPrivacyPolicyClicked();
};

}  // namespace Game::UI::Popup

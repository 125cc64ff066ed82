#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Game::UI::Popup {

/// The user agreement: on the first run it waits for the player to accept, records the
/// acceptance, folds away and opens the opening scene; once accepted, later runs pass straight
/// through. Its two links open the terms of use and the privacy policy in the browser.
class UserAgreementPopup : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.UserAgreementPopup";
    static constexpr const char* kPrefsKey = "user_agreement";
    /// The closing animation's time before the opening scene loads.
    static constexpr float kLeaveDelay = 0.3f;

    /// Addresses from the settings.
    std::string TermsOfUseUrl;
    /// The button that accepts (authored), for whoever needs to find it on screen.
    engine::Ref<engine::GameObject> AcceptButton;
    std::string PrivacyPolicyUrl;

    void Start() override;
    /// The player agreed: stores the marker and moves on. Only the first call counts.
    void Accept();
    void OnTermsOfUseClicked();
    void OnPrivacyPolicyClicked();

    /// Shown and waiting for the player's answer.
    bool IsWaitingForPlayer() const { return _waiting; }
    /// Whether an earlier run stored the acceptance.
    static bool WasAccepted();

private:
    bool _waiting = false;
};

}  // namespace Game::UI::Popup

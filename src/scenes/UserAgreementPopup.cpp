#include "scenes/UserAgreementPopup.h"

#include <limits>

#include "core/LogManager.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"

namespace Game::UI::Popup {

bool UserAgreementPopup::WasAccepted() {
    return engine::Prefs::GetInt(kPrefsKey, 0) == 1;
}

void UserAgreementPopup::Start() {
    if (WasAccepted()) {
        // Accepted on an earlier run: nothing to ask, and nothing drawn.
        gameObject().SetActive(false);
        SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Opening);
        return;
    }
    // The time the player takes to read is not start-up work, however long it is.
    SceneUtils::StartupClock::BeginFixedWait(std::numeric_limits<double>::infinity());
    _waiting = true;
}

void UserAgreementPopup::Accept() {
    if (!_waiting) return;
    _waiting = false;
    engine::Prefs::SetInt(kPrefsKey, 1);
    // On its way to the disk now rather than at the frame's end, so a crash during start-up keeps
    // the answer; the sync happens off the frame that answers the tap.
    engine::Prefs::SaveLater();
    engine::tween::Scale(transform(), 0.0f, 0.2f).SetEase(engine::Ease::InBack);
    SceneUtils::StartupClock::WaitEndsWith(engine::tween::DelayedCall(
        kLeaveDelay,
        [] {
            SceneUtils::StartupClock::EndFixedWait();
            SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Opening);
        },
        this));
}

void UserAgreementPopup::OnTermsOfUseClicked() {
    LogSystem::LogManager::Log(this, "terms of use");
    if (!engine::Platform::OpenUrl(TermsOfUseUrl))
        LogSystem::LogManager::LogWarning(this, "Cannot open the terms of use");
}

void UserAgreementPopup::OnPrivacyPolicyClicked() {
    if (!engine::Platform::OpenUrl(PrivacyPolicyUrl))
        LogSystem::LogManager::LogWarning(this, "Cannot open the privacy policy");
}

}  // namespace Game::UI::Popup

#include "scenes/UserAgreementPopup.h"

#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"
#include "core/LogManager.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace Game::UI::Popup {

void UserAgreementPopup::Start() {
    SceneUtils::StartupClock::BeginFixedWait(kLeaveDelay);
    engine::Prefs::SetInt(kPrefsKey, 1);
    // Written now rather than at the frame's end, so a crash during start-up keeps the marker.
    if (!engine::Prefs::Save()) LogSystem::LogManager::LogWarning(this, "The agreement marker could not be saved yet");
    engine::tween::Scale(transform(), 0.0f, 0.2f).SetEase(engine::Ease::InBack);
    engine::tween::DelayedCall(kLeaveDelay, [] {
        SceneUtils::StartupClock::EndFixedWait();
        SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Opening);
    }, this);
}

void UserAgreementPopup::OnTermsOfUseClicked() {
    LogSystem::LogManager::Log(this, "terms of use");
    if (!engine::Platform::OpenUrl(TermsOfUseUrl)) LogSystem::LogManager::LogWarning(this, "Cannot open the terms of use");
}

void UserAgreementPopup::OnPrivacyPolicyClicked() {
    if (!engine::Platform::OpenUrl(PrivacyPolicyUrl))
        LogSystem::LogManager::LogWarning(this, "Cannot open the privacy policy");
}

}  // namespace Game::UI::Popup

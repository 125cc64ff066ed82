/*
 * Drives the settings dialog from set-up to closing. The installer looks up the services and wires
 * the buttons, and opening the dialog scales the controls in. The change handlers are attached
 * only when that animation completes, and hiding takes them off again. While attached, a handler
 * passes its switch's new state to the service concerned, writes it into the shared progress
 * record and saves; turning notifications on may first wait for permission. Services are optional,
 * so their pointers are tested before use.
 */
#include "ui/popup/SettingsPopup.h"

#include "config/GameConfigManager.h"
#include "core/LogManager.h"
#include "core/TavoUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "feedback/AudioManager.h"
#include "services/notifications/NotificationManager.h"
#include "ui/messages/InfoText.h"
#include "ui/popup/PopupController.h"
#include "userdata/UserDataManager.h"

namespace Game::UI::Popup {

namespace {
const char* Word(bool b) {
    return b ? "True" : "False";
}
}  // namespace

// The click handlers are assigned rather than added, so running the installer again replaces them
// instead of making one tap act twice.
void SettingsPopup::OnInstaller(engine::Container& container) {
    _userDataManager = container.TryResolve<Game::User::UserDataManager>();
    _notificationManager = container.TryResolve<::Helpers::MobileNotification::NotificationManager>();
    _gameConfigManager = container.TryResolve<::Helpers::Config::GameConfigManager>();
    _audioManager = container.TryResolve<Game::Audio::AudioManager>();
    // The addresses are copied, so later changes to the container's StoreLinks do not reach this
    // dialog until the installer runs again. With none registered, the built-in defaults stay.
    if (StoreLinks* links = container.TryResolve<StoreLinks>()) _links = *links;
    // This overwrites the flag, so SetNeedsNotificationPermission has an effect only when called
    // after the installer.
    _needsPermission =
        ::Helpers::Utils::TavoUtils::GetPlatformType() == ::Helpers::Utils::PlatformType::Apple;
    if (ButtonBase* b = _closeButton.Get())
        b->OnClickEvent = engine::Delegate<>::Bind(this, &SettingsPopup::Close);
    if (ButtonBase* b = _rateUsButton.Get())
        b->OnClickEvent = engine::Delegate<>::Bind(this, &SettingsPopup::Rate);
    if (ButtonBase* b = _privacyButton.Get())
        b->OnClickEvent = engine::Delegate<>::Bind(this, &SettingsPopup::OpenPrivacy);
    if (ButtonBase* b = _termsOfUseButton.Get())
        b->OnClickEvent = engine::Delegate<>::Bind(this, &SettingsPopup::OpenTermsOfUse);
    if (_versionText && _gameConfigManager) _versionText->text = _gameConfigManager->GameVersion;
    _infoText = container.TryResolve<Game::UI::InfoText>();
    _replayExport = container.TryResolve<ReplayExport>();
    // An export object with no function in it counts as not bound. Dropping the pointer here lets
    // one null test decide whether the button shows, whether it is animated and whether
    // ExportReplay does anything.
    if (_replayExport && !_replayExport->ExportRun) _replayExport = nullptr;
    if (ButtonBase* b = _exportReplayButton.Get()) {
        b->OnClickEvent = engine::Delegate<>::Bind(this, &SettingsPopup::ExportReplay);
        b->gameObject().SetActive(_replayExport != nullptr);
    }
}

void SettingsPopup::OnInitialize() {
    PopupBase::OnInitialize();
    ShowStoredSwitches();
}

// Copies the record into the switches and never the other way. Without a progress record the
// switches keep whatever state they have.
void SettingsPopup::ShowStoredSwitches() {
    if (!_userDataManager || !_userDataManager->Progress) return;
    const auto& p = *_userDataManager->Progress;
    if (auto* t = _musicToggle.Get()) t->Set(p.Music, false);
    if (auto* t = _effectsToggle.Get()) t->Set(p.Effects, false);
    if (auto* t = _notificationToggle.Get()) t->Set(p.Notification, false);
    if (auto* t = _vibrationToggle.Get()) t->Set(p.Vibration, false);
}

// Removal works by building the same object and method pair again, so each line must match its
// partner in BindHandlers; a new switch needs a line in both. It also runs on the first opening,
// when nothing has been attached yet.
void SettingsPopup::UnbindHandlers() {
    if (auto* t = _musicToggle.Get())
        t->OnStateChanged -= engine::Delegate<bool>::Bind(this, &SettingsPopup::OnMusicChanged);
    if (auto* t = _effectsToggle.Get())
        t->OnStateChanged -= engine::Delegate<bool>::Bind(this, &SettingsPopup::OnEffectsChanged);
    if (auto* t = _notificationToggle.Get())
        t->OnStateChanged -= engine::Delegate<bool>::Bind(this, &SettingsPopup::OnNotificationChanged);
    if (auto* t = _vibrationToggle.Get())
        t->OnStateChanged -= engine::Delegate<bool>::Bind(this, &SettingsPopup::OnVibrationChanged);
}

// Removing first keeps exactly one handler per switch however often the dialog opens.
void SettingsPopup::BindHandlers() {
    UnbindHandlers();
    if (auto* t = _musicToggle.Get())
        t->OnStateChanged += engine::Delegate<bool>::Bind(this, &SettingsPopup::OnMusicChanged);
    if (auto* t = _effectsToggle.Get())
        t->OnStateChanged += engine::Delegate<bool>::Bind(this, &SettingsPopup::OnEffectsChanged);
    if (auto* t = _notificationToggle.Get())
        t->OnStateChanged += engine::Delegate<bool>::Bind(this, &SettingsPopup::OnNotificationChanged);
    if (auto* t = _vibrationToggle.Get())
        t->OnStateChanged += engine::Delegate<bool>::Bind(this, &SettingsPopup::OnVibrationChanged);
}

// Collects the controls that exist, shrinks them to nothing and scales them back up in one
// sequence. The dialog counts as active, and its switches take effect, only when that sequence
// completes.
void SettingsPopup::Show(Callback callback, const Parameters&) {
    if (PopupSystem::PopupController* controller = popupController())
        if (auto* canvas = controller->gameObject().GetComponentInParent<engine::ui::Canvas>())
            canvas->planeDistance = 1.0f;
    // Logged before the scales are reset below, so it shows the scale the button was left with.
    if (ButtonBase* close = _closeButton.Get())
        LogSystem::LogManager::Log(this,
                                   "close button:  " + std::to_string(close->transform().localScale().x));
    FitBackground();
    IsHideAnimationStarted = false;
    transform().SetLocalScale(glm::vec3(1.0f));
    gameObject().SetActive(true);

    std::vector<engine::Transform*> items;
    auto add = [&items](engine::Component* c) {
        if (c) items.push_back(&c->transform());
    };
    add(_closeButton.Get());
    add(_rateUsButton.Get());
    add(_musicToggle.Get());
    add(_effectsToggle.Get());
    add(_notificationToggle.Get());
    add(_vibrationToggle.Get());
    add(_privacyButton.Get());
    // Where no export is bound the installer has already hidden this button, so it is left out of
    // the animation.
    if (_replayExport) add(_exportReplayButton.Get());
    // Kept out of the list because it starts without the delay: it grows from 0 to 0.2 s, while
    // the listed controls grow from 0.02 to 0.22 s.
    engine::Transform* terms = _termsOfUseButton ? &_termsOfUseButton->transform() : nullptr;
    // The tweens run from the current scale to 1, so without this reset a control already at full
    // size would show no growth.
    for (engine::Transform* t : items) t->SetLocalScale(glm::vec3(0.0f));
    if (terms) terms->SetLocalScale(glm::vec3(0.0f));

    // Ends an opening still in progress, so that two sequences do not drive the same scales.
    _animationTween.Kill();
    _animationTween = engine::tween::NewSequence(this);
    // Everything is inserted at time 0 with the same delay, so the controls pop in together and
    // their order in the list does not matter.
    for (engine::Transform* t : items)
        _animationTween.Insert(0.0f, engine::tween::Scale(*t, 1.0f, kItemDuration)
                                         .SetDelay(kItemDelay)
                                         .SetEase(engine::Ease::OutBack));
    if (terms)
        _animationTween.Insert(
            0.0f, engine::tween::Scale(*terms, 1.0f, kItemDuration).SetEase(engine::Ease::OutBack));
    // With no controls the sequence would have no length. A 0.22 s wait keeps the completion step,
    // and so the callback, at its usual time.
    if (items.empty() && !terms) _animationTween.AppendInterval(kItemDuration + kItemDelay);
    // The sequence may outlive the dialog, so it holds a Ref and tests it. The caller's callback
    // runs either way.
    engine::Ref<SettingsPopup> self = this;
    _animationTween.OnComplete([self, callback = std::move(callback)] {
        if (SettingsPopup* p = self.Get()) {
            // The switches are brought up to date before the handlers are attached, so that after
            // a Hide this refresh is not taken for a change by the player. IsActive is set before
            // the callback, which therefore finds the dialog ready.
            p->ShowStoredSwitches();
            p->BindHandlers();
            p->IsActive = true;
        }
        if (callback) callback();
    });
}

void SettingsPopup::Hide(Callback callback) {
    // Detached before the base class starts hiding, so a switch touched while the dialog closes is
    // neither stored nor acted on.
    UnbindHandlers();
    PopupBase::Hide(std::move(callback));
}

// Gives false when there is no data manager, otherwise whatever SaveUserData reports.
bool SettingsPopup::Save() {
    return _userDataManager && _userDataManager->SaveUserData();
}

// Without an audio manager from the container this searches on every call and does not keep the
// result, so one created later is still found. It can return null, which callers test for.
Game::Audio::AudioManager* SettingsPopup::Audio() const {
    if (_audioManager) return _audioManager;
    return engine::FindObjectOfType<Game::Audio::AudioManager>();
}

// The record is changed before Save, or the old value would be written. Without a record the audio
// manager is still told.
void SettingsPopup::OnMusicChanged(bool s) {
    LogSystem::LogManager::Log(this, std::string("Music :") + Word(s));
    if (_userDataManager && _userDataManager->Progress) _userDataManager->Progress->Music = s;
    if (auto* audio = Audio()) audio->MuteMusic(s);
    Save();
}

void SettingsPopup::OnEffectsChanged(bool s) {
    LogSystem::LogManager::Log(this, std::string("Effects :") + Word(s));
    if (_userDataManager && _userDataManager->Progress) _userDataManager->Progress->Effects = s;
    if (auto* audio = Audio()) audio->MuteEffects(s);
    Save();
}

void SettingsPopup::OnVibrationChanged(bool s) {
    // Listeners are told before the record changes, so one that reads the stored setting during
    // this call still sees the old value.
    VibrationSettingsChanged.Invoke(s);
    LogSystem::LogManager::Log(this, std::string("Vibration :") + Word(s));
    if (_userDataManager && _userDataManager->Progress) _userDataManager->Progress->Vibration = s;
    Save();
}

// Turning off takes effect and is stored at once. Turning on is stored at once where no permission
// is needed; elsewhere it is stored only after the player grants it.
void SettingsPopup::OnNotificationChanged(bool s) {
    LogSystem::LogManager::Log(this, std::string("Notification :") + Word(s));
    auto store = [this](bool value) {
        if (_userDataManager && _userDataManager->Progress) _userDataManager->Progress->Notification = value;
        Save();
    };
    if (!s) {
        if (_notificationManager) _notificationManager->DisableNotification();
        store(false);
        return;
    }
    if (_needsPermission) {
        if (!_notificationManager) return;
        // The answer may arrive after the dialog has been destroyed, so the callback holds a Ref
        // and does nothing if the dialog is gone.
        engine::Ref<SettingsPopup> self = this;
        _notificationManager->EnableNotificationsForIos([self](bool granted) {
            SettingsPopup* p = self.Get();
            if (!p) return;
            if (granted) {
                if (p->_userDataManager && p->_userDataManager->Progress)
                    p->_userDataManager->Progress->Notification = true;
                p->Save();
            } else if (auto* t = p->_notificationToggle.Get()) {
                // A refusal puts the switch back to off. Nothing was written while waiting, so the
                // record needs no undoing.
                t->Set(false, false);
            }
        });
        return;
    }
    store(true);
    if (_notificationManager) _notificationManager->EnableNotification();
}

// Where there is a controller, closing goes through it; a dialog without one hides itself, with no
// callback.
void SettingsPopup::Close() {
    if (PopupSystem::PopupController* c = popupController())
        c->HidePopup(PopupSystem::PopupType::Settings);
    else
        Hide(nullptr);
}

void SettingsPopup::Rate() {
    StoreLinks::Open(_links.StorePageUrl());
    // Records that the player has been to the rating page and saves at once. Without a record the
    // page still opens.
    if (_userDataManager && _userDataManager->Progress) {
        _userDataManager->Progress->IsRateUsShowed = true;
        Save();
    }
}

void SettingsPopup::OpenPrivacy() {
    StoreLinks::Open(_links.PrivacyPolicyUrl);
}
void SettingsPopup::OpenTermsOfUse() {
    StoreLinks::Open(_links.TermsOfUseUrl);
}

void SettingsPopup::ExportReplay() {
    if (!_replayExport) return;
    // The outcome arrives later, when the dialog may no longer exist, so the callback tests its
    // Ref before reading the message widget.
    engine::Ref<SettingsPopup> self = this;
    _replayExport->ExportRun([self](const ReplayExport::Outcome& outcome) {
        std::string message =
            outcome.Saved ? "Replay saved to " + outcome.Text : "Replay not saved: " + outcome.Text;
        // A saved copy with text "run1" and note "cut short" reads "Replay saved to run1 (cut
        // short)". A failed one shows only its reason, and its note is dropped.
        if (outcome.Saved && !outcome.Note.empty()) message += " (" + outcome.Note + ")";
        // Logged under the class's name rather than through the object, which may be gone by now.
        if (outcome.Saved)
            LogSystem::LogManager::Log(kLogName, message);
        else
            LogSystem::LogManager::LogWarning(kLogName, message);
        // The message is the player's whether or not the dialog is still open.
        Game::UI::InfoText* info = self && self->_infoText ? self->_infoText : Game::UI::InfoText::Instance();
        if (info) info->ShowMessage(message);
    });
}

}  // namespace Game::UI::Popup

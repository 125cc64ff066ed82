#pragma once
#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Text.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/ReplayExport.h"
#include "ui/popup/StoreLinks.h"
#include "ui/widgets/ButtonBase.h"
#include "ui/widgets/Toggle.h"

namespace Game::User {
class UserDataManager;
}
namespace Helpers::MobileNotification {
class NotificationManager;
}
namespace Helpers::Config {
class GameConfigManager;
}
namespace Game::Audio {
class AudioManager;
}
namespace Game::UI {
class InfoText;
}

namespace Game::UI::Popup {

/// The settings dialog: the four switches, the rate button, the export of the run being played,
/// the legal pages and the version. Each switch change is stored and saved at once.
class SettingsPopup : public PopupSystem::PopupBase {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.SettingsPopup";
    static constexpr float kItemDuration = 0.2f;
    static constexpr float kItemDelay = 0.02f;

    PopupSystem::PopupType PopupType() const override { return PopupSystem::PopupType::Settings; }

    engine::Ref<ButtonBase> _closeButton;
    engine::Ref<ButtonBase> _rateUsButton;
    engine::Ref<ButtonBase> _privacyButton;
    engine::Ref<ButtonBase> _termsOfUseButton;
    /// Shown only where runs are recorded (a ReplayExport is bound).
    engine::Ref<ButtonBase> _exportReplayButton;
    engine::Ref<Game::UI::Helpers::Toggle> _musicToggle;
    engine::Ref<Game::UI::Helpers::Toggle> _effectsToggle;
    engine::Ref<Game::UI::Helpers::Toggle> _notificationToggle;
    engine::Ref<Game::UI::Helpers::Toggle> _vibrationToggle;
    engine::Ref<engine::ui::Text> _versionText;

    /// The vibration switch changed (true = on); the haptics service listens here.
    engine::Multicast<bool> VibrationSettingsChanged;

    /// Takes the player record, notifications, configuration, audio, the controller and the
    /// addresses (StoreLinks) from the container; a missing one is skipped where it is used.
    void OnInstaller(engine::Container& container);
    /// Also shows the stored switches at once, so the dialog agrees with what start-up applied.
    void OnInitialize() override;
    void Show(Callback callback, const Parameters& parameters) override;
    void Hide(Callback callback) override;

    // The change handlers, one per switch.
    void OnMusicChanged(bool s);
    void OnEffectsChanged(bool s);
    void OnVibrationChanged(bool s);
    void OnNotificationChanged(bool s);

    void Close();
    void Rate();
    void OpenPrivacy();
    void OpenTermsOfUse();
    /// Hands over this run as a replay up to now and says in an in-game message, once it is
    /// written, where it went or why it could not.
    void ExportReplay();

    /// Overrides whether turning notifications on must first ask the player (the iPhone does).
    void SetNeedsNotificationPermission(bool needs) { _needsPermission = needs; }

private:
    void ShowStoredSwitches();
    void BindHandlers();
    void UnbindHandlers();
    bool Save();
    Game::Audio::AudioManager* Audio() const;

    Game::User::UserDataManager* _userDataManager = nullptr;
    ::Helpers::MobileNotification::NotificationManager* _notificationManager = nullptr;
    ::Helpers::Config::GameConfigManager* _gameConfigManager = nullptr;
    Game::Audio::AudioManager* _audioManager = nullptr;
    Game::UI::InfoText* _infoText = nullptr;
    ReplayExport* _replayExport = nullptr;
    StoreLinks _links;
    bool _needsPermission = false;
};

}  // namespace Game::UI::Popup

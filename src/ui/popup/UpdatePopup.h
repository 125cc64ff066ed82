#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/ui/RectTransform.h"
#include "ui/popup/StoreLinks.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::User {
class UserDataManager;
}
namespace Helpers::Config {
class GameConfigManager;
}

namespace Helpers::UI::UpdatePopup {

/// Offers a newer version of the game at most once a run. A necessary update has no "later";
/// a declined optional version is never offered again.
class UpdatePopup : public engine::Component {
public:
    static constexpr const char* kLogName = "Helpers.UI.UpdatePopup.UpdatePopup";
    /// The button row's width when only the update button is left.
    static constexpr float kNecessaryRowWidth = -450.0f;

    engine::Ref<ButtonBase> _updateButton;
    engine::Ref<ButtonBase> _laterButton;
    engine::Ref<engine::ui::RectTransform> _horizontalLayoutGroup;
    /// The visible panel, hidden until an update is offered.
    engine::Ref<engine::ui::RectTransform> _interactionArea;
    std::string _appStoreId;

    void OnInstaller(engine::Container& container);
    void Start() override;

    /// The check at scene start (also callable again by tests).
    void CheckForUpdate();
    void Decline();
    /// The update button: opens the store page; the request stays on screen.
    void OpenStorePage();

    const std::string& appUrl() const { return _appUrl; }
    bool isOffered() const;

private:
    Game::User::UserDataManager* _userDataManager = nullptr;
    Helpers::Config::GameConfigManager* _gameConfigManager = nullptr;
    Game::UI::Popup::StoreLinks _links;
    std::string _appUrl;
};

}  // namespace Helpers::UI::UpdatePopup

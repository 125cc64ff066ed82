#pragma once
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"

class ButtonBase;
namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui
namespace Game::Audio {
class AudioManager;
}
namespace Game::UI {
class TransitionCanvas;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Map {

class MapMoneyDisplay;
class MapPriceTag;

/// The map's interface: the money counter, the close button of the running A/B variant, the
/// banner backdrop, and the templates every item's floating price tag or advert button comes
/// from. Floating elements live on a screen layer and are kept over their world anchors.
class MapCanvasManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Map.MapCanvasManager";

    /// The floating layer (it carries MapUi) that holds price tags and advert buttons.
    engine::Ref<engine::ui::RectTransform> _worldCanvas;
    /// Builds one advert button (an object with a ButtonBase).
    engine::Prefab _adButton;
    engine::Ref<engine::GameObject> _lockedImg;
    /// Builds one price tag (an object with a MapPriceTag and a ButtonBase).
    engine::Prefab _priceTag;
    engine::Ref<ButtonBase> _closeButtonBack;
    engine::Ref<ButtonBase> _closeButtonX;
    engine::Ref<MapMoneyDisplay> _moneyText;
    engine::Ref<engine::ui::RectTransform> _bannerWhiteBack;
    engine::Ref<engine::ui::Canvas> _mainCanvas;
    engine::Ref<engine::Camera> _camera;
    /// Goes back to the game scene behind the transition; the scene's installer provides it.
    std::function<void()> LoadGameScene;

    void OnInject(Game::UI::TransitionCanvas* transitionCanvas, Game::User::UserDataManager* userDataManager);
    void Start() override;
    void OnDestroy() override;

    void SetMoneyText(int64_t amount, bool animate);
    /// A new, visible advert button on the floating layer.
    ButtonBase* GetAdButton();
    /// A new, visible price tag on the floating layer.
    MapPriceTag* GetPriceTag();
    /// Keeps a floating element over a world point, at the size it has at the first zoom.
    void PlaceOnWorldCanvas(engine::ui::RectTransform& element, const glm::vec3& world) const;
    /// The audio manager found when the scene was created, or null.
    Game::Audio::AudioManager* audioManager() const;
    /// Leaves the map: the close event, the ambience off, then the game scene. Once.
    void Close();
    bool closing() const { return _closing; }

private:
    engine::GameObject* Clone(const engine::Prefab& prefab);

    engine::Ref<Game::UI::TransitionCanvas> _transitionCanvas;
    Game::User::UserDataManager* _userDataManager = nullptr;
    engine::Ref<Game::Audio::AudioManager> _audioManager;
    engine::Delegate<> _onClose;
    bool _closing = false;
};

}  // namespace Game::Map

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "map/data/MapItemData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}

namespace Game::Map {

class MapCanvasManager;

/// One unlockable object of the map: its owned and not-owned looks, its unlock effect, and the
/// price tag or advert button that floats over it.
class MapItem : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Map.MapItem";

    /// Where the floating price tag or advert button sits, above the object.
    engine::Ref<engine::Transform> _uiPosition;
    std::string _id;
    /// Raised with the item's record when its floating element is tapped.
    engine::Multicast<const std::shared_ptr<MapItemData>&> Clicked;

    const std::string& Id() const { return _id; }

    /// Takes the canvas manager and finds the looks and the effect among the direct children.
    void OnInject(MapCanvasManager* canvasManager);
    void Start() override;
    void LateUpdate() override;

    void UpdateState(std::shared_ptr<MapItemData> mapItemData, int64_t currentMoney);
    /// The unlock feedback: sound, effect, owned look, a light haptic.
    void Unlock();

    bool hasUi() const { return _hasUi; }
    engine::ui::RectTransform* ui() const { return _ui.Get(); }
    engine::GameObject* activeModel() const { return _activeModel.Get(); }
    engine::GameObject* inactiveModel() const { return _inactiveModel.Get(); }
    engine::GameObject* particle() const { return _particle.Get(); }
    const std::shared_ptr<MapItemData>& data() const { return _data; }

private:
    void UpdateUi();
    void UpdateModel();
    void RaiseClicked();

    engine::Ref<MapCanvasManager> _canvasManager;
    engine::Ref<engine::ui::RectTransform> _ui;
    bool _hasUi = false;
    enum class UiKind { None, AdButton, PriceTag };
    UiKind _uiKind = UiKind::None;
    std::shared_ptr<MapItemData> _data;
    int64_t _currentMoney = 0;
    bool _started = false;
    engine::Ref<engine::GameObject> _particle;
    engine::Ref<engine::GameObject> _activeModel;
    engine::Ref<engine::GameObject> _inactiveModel;
};

}  // namespace Game::Map

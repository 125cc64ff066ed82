#include "map/MapItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "map/MapCanvasManager.h"
#include "map/MapItemModel.h"
#include "map/MapItemParticle.h"
#include "map/MapPriceTag.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::Map {

void MapItem::OnInject(MapCanvasManager* canvasManager) {
    _canvasManager = canvasManager;
    for (engine::Transform* child : transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (auto* model = go.GetComponent<MapItemModel>())
            (model->IsActive ? _activeModel : _inactiveModel) = &go;
        if (go.GetComponent<MapItemParticle>()) _particle = &go;
    }
}

void MapItem::Start() {
    UpdateUi();
    _started = true;
}

void MapItem::LateUpdate() {
    engine::ui::RectTransform* ui = _ui.Get();
    MapCanvasManager* canvas = _canvasManager.Get();
    if (!ui || !canvas) return;
    engine::Transform* anchor = _uiPosition ? _uiPosition.Get() : &transform();
    canvas->PlaceOnWorldCanvas(*ui, anchor->position());
}

void MapItem::UpdateState(std::shared_ptr<MapItemData> mapItemData, int64_t currentMoney) {
    _data = std::move(mapItemData);
    _currentMoney = currentMoney;
    if (_started) UpdateUi();
    UpdateModel();
}

void MapItem::UpdateModel() {
    if (!_data) return;
    const bool owned = _data->Owned;
    if (auto* model = _activeModel.Get()) model->SetActive(owned);
    if (auto* model = _inactiveModel.Get()) model->SetActive(!owned);
}

void MapItem::RaiseClicked() {
    // A copy: a handler may replace this item's record while the event runs.
    std::shared_ptr<MapItemData> data = _data;
    if (data) Clicked.Invoke(data);
}

void MapItem::UpdateUi() {
    MapCanvasManager* canvas = _canvasManager.Get();
    const UiKind want = !_data || !canvas   ? UiKind::None
                        : _data->IsRewarded ? UiKind::AdButton
                        : _data->ForSale    ? UiKind::PriceTag
                                            : UiKind::None;
    // Every item is refreshed after each purchase: a price tag that stays a price tag is
    // repriced in place rather than built again (it keeps its tap handler).
    if (want == UiKind::PriceTag && _uiKind == UiKind::PriceTag && _ui) {
        if (auto* tag = _ui->gameObject().GetComponent<MapPriceTag>(); tag && !tag->isDestroying()) {
            tag->Initialize(_currentMoney >= _data->Price, _data->Price);
            LateUpdate();
            return;
        }
    }
    // An advert button carries no price, so one that stays an advert button is kept as it is.
    if (want == UiKind::AdButton && _uiKind == UiKind::AdButton && _ui) {
        if (auto* button = _ui->gameObject().GetComponent<ButtonBase>(); button && !button->isDestroying()) {
            LateUpdate();
            return;
        }
    }
    if (engine::ui::RectTransform* old = _ui.Get()) engine::Destroy(&old->gameObject());
    _ui.Reset();
    _hasUi = false;
    _uiKind = UiKind::None;
    if (want == UiKind::None) return;
    engine::Ref<MapItem> self = this;
    if (_data->IsRewarded) {
        if (ButtonBase* button = canvas->GetAdButton()) {
            button->OnClickEvent = [self] {
                if (MapItem* item = self.Get()) item->RaiseClicked();
            };
            _ui = button->gameObject().GetComponent<engine::ui::RectTransform>();
        }
    } else if (_data->ForSale) {
        if (MapPriceTag* tag = canvas->GetPriceTag()) {
            tag->Initialize(_currentMoney >= _data->Price, _data->Price);
            tag->Clicked += [self] {
                if (MapItem* item = self.Get()) item->RaiseClicked();
            };
            _ui = tag->gameObject().GetComponent<engine::ui::RectTransform>();
        }
    }
    _hasUi = static_cast<bool>(_ui);
    if (_hasUi) _uiKind = want;
    // Placed at once, so a new tag never shows a frame at the layer's centre.
    if (_hasUi) LateUpdate();
}

void MapItem::Unlock() {
    if (MapCanvasManager* canvas = _canvasManager.Get())
        if (auto* audio = canvas->audioManager()) audio->Play(Game::Audio::AudioType::BuyItem);
    if (auto* particle = _particle.Get()) {
        particle->SetActive(true);
        for (auto* system : particle->GetComponentsInChildren<engine::ParticleSystem>()) system->Play();
    }
    if (auto* model = _activeModel.Get()) {
        model->SetActive(true);
        // A little pop, so the new look reads as just built rather than swapped in.
        engine::tween::Kill(&model->transform(), true);
        engine::tween::PunchScale(model->transform(), glm::vec3(0.25f), 0.5f, 6, 0.8f);
    }
    if (auto* model = _inactiveModel.Get()) model->SetActive(false);
    Game::Managers::HapticManager::LightImpact(0.3f, false);
}

}  // namespace Game::Map

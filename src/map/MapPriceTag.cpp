/*
 * Shows an item's price in an affordable or unaffordable look and passes taps of the button on its
 * object on to Clicked.
 */
#include "map/MapPriceTag.h"

#include "core/CurrencyTyper.h"
#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::Map {

namespace {
constexpr const char* kLogName = "Game.Map.MapPriceTag";
}

void MapPriceTag::Start() {
    // Guards against a second handler, which would raise Clicked twice per tap.
    if (_listening) return;
    auto* button = gameObject().GetComponent<ButtonBase>();
    if (!button) {
        LogSystem::LogManager::LogError(kLogName, "A price tag without a button cannot be tapped");
        return;
    }
    engine::Ref<MapPriceTag> self = this;
    button->OnClickEvent += [self] {
        if (MapPriceTag* tag = self.Get()) tag->Clicked.Invoke();
    };
    _listening = true;
}

// Touches only images and text, never handlers, so MapItem can call it again to reprice a live
// tag.
void MapPriceTag::Initialize(bool active, int64_t price) {
    if (auto* image = _activeImage.Get()) image->gameObject().SetActive(active);
    if (auto* image = _inactiveImage.Get()) image->gameObject().SetActive(!active);
    if (auto* text = _moneyText.Get()) text->text = Helpers::Utils::CurrencyTyper::FormatNumber(price);
}

}  // namespace Game::Map

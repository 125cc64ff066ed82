#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Game::Map {

/// The floating price of an item for sale; bright when the player can afford it. It sits on an
/// object that also carries a ButtonBase.
class MapPriceTag : public engine::Component {
public:
    engine::Ref<engine::ui::Image> _activeImage;
    engine::Ref<engine::ui::Image> _inactiveImage;
    engine::Ref<engine::ui::Text> _moneyText;
    /// Raised when the tag is tapped, affordable or not (the buy reports a shortfall).
    engine::Multicast<> Clicked;

    void Start() override;
    void Initialize(bool active, int64_t price);

private:
    bool _listening = false;
};

}  // namespace Game::Map

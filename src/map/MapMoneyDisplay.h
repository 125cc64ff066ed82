#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Text;
}

namespace Game::Map {

/// The map's money counter; a change can count over a second from the old amount.
class MapMoneyDisplay : public engine::Component {
public:
    static constexpr float kCountDuration = 1.0f;

    engine::Ref<engine::ui::Text> _moneyText;

    /// The stored amount becomes `money` at once; the text follows at once or counts to it.
    void SetMoney(int64_t money, bool animate);
    int64_t currentMoney() const { return _currentMoney; }

private:
    engine::Routine Count(int64_t from, int64_t to);
    void Show(int64_t amount);

    int64_t _currentMoney = 0;
};

}  // namespace Game::Map

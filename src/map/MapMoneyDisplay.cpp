/*
 * Keeps the map's money amount and writes it as formatted text, either at once or through a
 * coroutine that counts there. The stored amount changes immediately, so only the text lags
 * behind.
 */
#include "map/MapMoneyDisplay.h"

#include "core/CurrencyTyper.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace Game::Map {

void MapMoneyDisplay::SetMoney(int64_t money, bool animate) {
    const int64_t from = _currentMoney;
    _currentMoney = money;
    if (animate)
        StartCoroutine(Count(from, money));
    else
        Show(money);
}

void MapMoneyDisplay::Show(int64_t amount) {
    if (engine::ui::Text* text = _moneyText.Get())
        text->text = Helpers::Utils::CurrencyTyper::FormatNumber(amount);
}

engine::Routine MapMoneyDisplay::Count(int64_t from, int64_t to) {
    co_await engine::NextFrame{};
    const float start = static_cast<float>(from), end = static_cast<float>(to);
    const float duration = kCountDuration;
    float elapsed = 0.0f;
    // A newer count started meanwhile keeps writing after this one ends, so it has the last word.
    while (elapsed <= duration) {
        // Linear and cut to whole units: from 100 to 50, a quarter of the way gives 87.
        Show(static_cast<int64_t>(start + (end - start) * (elapsed / duration)));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // Ends on the exact amount, free of float rounding.
    Show(to);
}

}  // namespace Game::Map

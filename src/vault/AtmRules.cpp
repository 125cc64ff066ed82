/*
 * Works out the ATM amounts, the state of a payment, the bale positions and the note values. Apart
 * from AmountEntry, which remembers its amounts between calls, results depend only on the
 * arguments and the supplied random index.
 */
#include "vault/AtmRules.h"

#include <algorithm>
#include <cmath>

namespace Game::Controllers::AtmRules {

int AmountFor(int completedLevel) {
    // Negative levels count as 0. Level 7 gives 7 * 5 + 250 = 285.
    return std::max(0, completedLevel) * 5 + 250;
}

PayResult Classify(int amount) {
    if (amount == 0) return PayResult::Paid;
    return amount < 0 ? PayResult::Overpaid : PayResult::Continue;
}

void AmountEntry::Start(int amount) {
    _amount = amount;
    _startAmount = amount;
}

PayResult AmountEntry::Pay(int value) {
    // A locked entry repeats its last result. Paying 50 against 30 leaves -20, and later payments
    // still report Overpaid at -20.
    if (IsLocked()) return Classify(_amount);
    _amount -= value;
    return Classify(_amount);
}

void AmountEntry::Reset() {
    _amount = _startAmount;
}

std::vector<glm::vec3> BalePoints(const glm::vec3& left, const glm::vec3& right, int n) {
    std::vector<glm::vec3> points;
    if (n <= 0) return points;
    // n points leave n + 1 gaps: borders at x 0 and 4 with n = 3 give a step of 1 and points at 1,
    // 2 and 3. The step is never negative, so `left` must have the smaller x.
    const float step = std::abs(right.x - left.x) / static_cast<float>(n + 1);
    for (int i = 0; i < n; ++i) points.push_back({left.x + step * static_cast<float>(i + 1), left.y, left.z});
    return points;
}

int SortAtmTarget(const std::vector<int>& baleValues) {
    int sum = 0;
    for (int v : baleValues) sum += v;
    return kNotesPaidPerBale * sum;
}

const std::vector<int>& BuiltInNoteValues() {
    static const std::vector<int> values{1, 2, 5, 10, 20, 50, 100};
    return values;
}

ValueDraw DrawBaleValues(const std::vector<int>& offered, int n, const std::function<int(int)>& randomIndex) {
    ValueDraw draw;
    std::vector<int> distinct = offered;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // Draws from the list with its duplicates, so a value offered twice is twice as likely;
    // `distinct` serves only for counting.
    const std::vector<int>* pool = &offered;
    if (static_cast<int>(distinct.size()) < n) {
        draw.FellBack = true;
        pool = &BuiltInNoteValues();
    }
    // Even the built-in list has its limit: never ask for more values than exist.
    const int count = std::min<int>(n, static_cast<int>(pool == &offered ? distinct.size() : pool->size()));
    // Ends only because count never exceeds the different values in the pool. Asking for 9 from
    // the seven built-in values yields 7.
    while (static_cast<int>(draw.Values.size()) < count) {
        const int v = (*pool)[static_cast<size_t>(randomIndex(static_cast<int>(pool->size())))];
        if (std::find(draw.Values.begin(), draw.Values.end(), v) == draw.Values.end())
            draw.Values.push_back(v);
    }
    return draw;
}

}  // namespace Game::Controllers::AtmRules

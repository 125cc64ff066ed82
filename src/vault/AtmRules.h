#pragma once
#include <array>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

/// The ATM machines' arithmetic, kept apart from their scene objects.
namespace Game::Controllers::AtmRules {

/// The note buttons of the ATM screen, left to right.
inline constexpr std::array<int, 4> kNoteButtonValues{5, 10, 20, 50};
/// Notes of every sort-ATM bale that make up the target.
inline constexpr int kNotesPaidPerBale = 3;
/// Notes in one sort-ATM bale.
inline constexpr int kNotesPerSortAtmBale = 5;

/// The amount the ATM asks for after `completedLevel` finished days: always a multiple of 5,
/// so the note buttons can pay it exactly.
int AmountFor(int completedLevel);

enum class PayResult { Continue, Paid, Overpaid };

/// What a payment did to the amount.
PayResult Classify(int amount);

/// The amount still to pay on an ATM screen: started once per card, paid down by note
/// presses, and put back to the start amount by the reset after an overpayment.
class AmountEntry {
public:
    void Start(int amount);
    /// Pays `value`; once the amount is 0 or below, further payments change nothing until Reset.
    PayResult Pay(int value);
    /// Back to the start amount, payable again.
    void Reset();
    int Amount() const { return _amount; }
    int StartAmount() const { return _startAmount; }
    bool IsLocked() const { return _amount <= 0; }

private:
    int _amount = 0;
    int _startAmount = 0;
};

/// `n` points evenly spaced between the two borders along x, none on a border; y and z are
/// the left border's.
std::vector<glm::vec3> BalePoints(const glm::vec3& left, const glm::vec3& right, int n);

/// Three notes of every bale.
int SortAtmTarget(const std::vector<int>& baleValues);

/// Note values the game ships with, used when the configuration offers too few.
const std::vector<int>& BuiltInNoteValues();

struct ValueDraw {
    std::vector<int> Values;  // one per bale, all different, in the order drawn
    bool FellBack = false;    // the offered values were too few and the built-in ones were used
};

/// Draws `n` different values for the bales, each a uniformly drawn entry of `offered`
/// (redrawn while it repeats an earlier value). `randomIndex(count)` returns 0..count-1.
/// When `offered` has fewer than `n` different values the built-in values are drawn from
/// instead, since the draw could never finish.
ValueDraw DrawBaleValues(const std::vector<int>& offered, int n, const std::function<int(int)>& randomIndex);

}  // namespace Game::Controllers::AtmRules

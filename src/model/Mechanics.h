#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace System {

/// The kind of a machine mini-game. A mechanic code in a level plan has the same value.
enum class Mechanics : int32_t {
    None = 0,
    Color = 1,
    Print = 2,
    Cut = 3,
    Fligran = 4,
    Separate = 5,
    Counter = 6,
    Sort = 7,
    Atm = 8,
    SortAtm = 9,
    MoneyCatch = 10,
};

/// The member name ("Color"); the number as text for a value outside the enumeration.
std::string MechanicsName(Mechanics mechanic);
/// A member name (any letter case, as the configuration reader allows), or nothing.
std::optional<Mechanics> TryParseMechanics(std::string_view name);

}  // namespace System

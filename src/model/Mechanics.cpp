/*
 * Converts mechanics to names and back through one shared table, whose index is the enum value in
 * both directions.
 */
#include "model/Mechanics.h"

#include <array>
#include <cctype>

namespace System {
namespace {

constexpr std::array<const char*, 11> kNames = {"None",    "Color",    "Print",     "Cut",
                                                "Fligran", "Separate", "Counter",   "Sort",
                                                "Atm",     "SortAtm",  "MoneyCatch"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char matter because std::tolower is undefined for negative values
    // other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string MechanicsName(Mechanics mechanic) {
    auto v = static_cast<int32_t>(mechanic);
    if (v >= 0 && v < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(v)];
    return std::to_string(v);
}

std::optional<Mechanics> TryParseMechanics(std::string_view name) {
    // "sort" matches index 7 and gives Mechanics::Sort; "None" parses as a value, and numeric text
    // such as "7" gives nothing.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<Mechanics>(i);
    return std::nullopt;
}

}  // namespace System

/*
 * Converts environment types to their names and back, ignoring letter case when parsing.
 */
#include "config/EnvironmentType.h"

#include <cctype>

namespace Helpers::Config {

std::string EnvironmentTypeName(EnvironmentType type) {
    switch (type) {
        case EnvironmentType::Local:
            return "Local";
        case EnvironmentType::Development:
            return "Development";
        case EnvironmentType::Production:
            return "Production";
    }
    // Reached only by a value outside the enumerators: 7 gives "7", which TryParseEnvironmentType
    // does not read back.
    return std::to_string(static_cast<int32_t>(type));
}

std::optional<EnvironmentType> TryParseEnvironmentType(std::string_view text) {
    std::string lower;
    // The unsigned char cast matters, since tolower is undefined for negative char values.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "local") return EnvironmentType::Local;
    if (lower == "development") return EnvironmentType::Development;
    if (lower == "production") return EnvironmentType::Production;
    return std::nullopt;
}

}  // namespace Helpers::Config

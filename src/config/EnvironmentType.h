#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Helpers::Config {

/// Which configuration URL, plan key and progress file a client uses.
enum class EnvironmentType : int32_t { Local = 0, Development = 1, Production = 2 };

/// "Local", "Development" or "Production" (the save file name uses it).
std::string EnvironmentTypeName(EnvironmentType type);
/// Accepts the member names in any letter case ("local", "Production").
std::optional<EnvironmentType> TryParseEnvironmentType(std::string_view text);

}  // namespace Helpers::Config

#pragma once

namespace Helpers::Utils {

// The member name is spelled as the stored values and analytics expect.
enum class PlatformType { Editor = 0, Andorid = 1, Apple = 2, Unknown = 3 };

}  // namespace Helpers::Utils

#pragma once
#include <cstdint>
#include <string>

namespace Helpers::Utils {

/// Money as players read it: three significant digits, truncated, with K, M and B.
/// 999 → "999", 1999 → "1.99K", 1234567 → "1.23M", -1234 → "-1,234".
class CurrencyTyper {
public:
    static std::string FormatNumber(int64_t num);
};

}  // namespace Helpers::Utils

/*
 * Shortens money amounts for display. FormatNumber first cuts the low digits in integer
 * arithmetic, then picks a unit by size; TwoDecimals prints the scaled value, and Grouped prints
 * amounts that get no suffix.
 */
#include "core/CurrencyTyper.h"

#include <cmath>
#include <cstdio>

namespace Helpers::Utils {
namespace {

// "0.##": at most two decimals, rounded half away from zero, trailing zeros dropped.
std::string TwoDecimals(double value) {
    // Working in whole hundredths avoids stray floating-point digits: 1.05 becomes 105, then 1 and
    // 5, printed as "1.05", while 1.5 gives "1.5".
    long long hundredths = std::llround(value * 100.0);
    long long whole = hundredths / 100;
    int frac = static_cast<int>(hundredths % 100);
    std::string out = std::to_string(whole);
    if (frac != 0) {
        char buf[8];
        if (frac % 10 == 0)
            std::snprintf(buf, sizeof buf, ".%d", frac / 10);
        else
            std::snprintf(buf, sizeof buf, ".%02d", frac);
        out += buf;
    }
    return out;
}

// "#,0": thousands grouping, no decimals.
std::string Grouped(int64_t num) {
    bool negative = num < 0;
    // Work in unsigned so the most negative value still prints.
    uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
    std::string digits = std::to_string(magnitude);
    std::string out;
    // Length of the short first group: "1234567" has 7 digits, so lead is 1 and commas go before
    // indexes 1 and 4.
    int lead = static_cast<int>(digits.size() % 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    if (negative) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string CurrencyTyper::FormatNumber(int64_t num) {
    int p = 0;
    // Counts the digits to zero out: 1999 gives 1, so it becomes 1990. Zero and negatives skip the
    // logarithm and end up in Grouped.
    if (num > 0) p = static_cast<int>(std::max(0.0, std::log10(static_cast<double>(num)) - 2.0));
    if (p > 0) {
        int64_t scale = 1;
        for (int i = 0; i < p; ++i) scale *= 10;
        num = (num / scale) * scale;
    }
    if (num >= 1000000000LL) return TwoDecimals(static_cast<double>(num) / 1e9) + "B";
    if (num >= 1000000LL) return TwoDecimals(static_cast<double>(num) / 1e6) + "M";
    if (num >= 1000LL) return TwoDecimals(static_cast<double>(num) / 1e3) + "K";
    return Grouped(num);
}

}  // namespace Helpers::Utils

/*
 * Checks the short money text, which CurrencyTyper and Extensions must produce alike. Positive
 * amounts keep at most three leading digits and cut the rest off, so 1999 gives 1.99K, while
 * negative ones are written in full with commas.
 */
#include <gtest/gtest.h>

#include "core/CurrencyTyper.h"
#include "core/Extensions.h"

using Helpers::Utils::CurrencyTyper;
using Helpers::Utils::Extensions;

TEST(FormatNumberTest, MatchesTheMoneyTable) {
    struct Case {
        int64_t in;
        const char* out;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1K"},
        {1999, "1.99K"},
        {1990, "1.99K"},
        {12345, "12.3K"},
        {100500, "100K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1234567, "1.23M"},
        {999999999, "999M"},
        {1000000000, "1B"},
        {2500000000, "2.5B"},
        {1010, "1.01K"},
        {7500, "7.5K"},
        {-1, "-1"},
        {-1234, "-1,234"},
        {-1234567, "-1,234,567"},
    };
    for (auto c : cases) {
        EXPECT_EQ(CurrencyTyper::FormatNumber(c.in), c.out) << c.in;
        EXPECT_EQ(Extensions::FormatNumber(c.in), c.out) << c.in;
    }
}

TEST(FormatNumberTest, ExtremesDoNotOverflow) {
    EXPECT_EQ(CurrencyTyper::FormatNumber(INT64_MIN), "-9,223,372,036,854,775,808");
    // There is no unit above B: 9,223,372,036 billions are cut to three leading digits,
    // 9,220,000,000, and printed without commas.
    EXPECT_EQ(CurrencyTyper::FormatNumber(INT64_MAX), "9220000000B");
}

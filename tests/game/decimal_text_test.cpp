// The score's text: plain decimal, a minus sign where negative, at every size a 64-bit score has.
#include "board/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace porukane {
namespace {

TEST(DecimalText, WritesWholeNumbersAsTheScoreBoxShowsThem) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {10, "10"},
        {-5, "-5"},
        {100, "100"},
        {-105, "-105"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(decimalText(n), text);
}

}  // namespace
}  // namespace porukane

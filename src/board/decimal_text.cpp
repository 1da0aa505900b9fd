// Plain decimal text (decimal_text.h).
#include "board/decimal_text.h"

namespace porukane {

std::string decimalText(std::int64_t n) {
    char digits[20];
    int count = 0;
    // The magnitude as unsigned, so that the most negative number has one too.
    std::uint64_t u = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    do {
        digits[count++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    std::string text(n < 0 ? "-" : "");
    while (count) text += digits[--count];
    return text;
}

}  // namespace porukane

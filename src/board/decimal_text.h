// Whole numbers as plain decimal text, as the score box shows them and the board's dumps write
// them: a minus sign where negative, no leading zeros. Written out here rather than through
// std::to_string, whose formatting the page's core would otherwise carry.
#pragma once

#include <cstdint>
#include <string>

namespace porukane {

std::string decimalText(std::int64_t n);

}  // namespace porukane

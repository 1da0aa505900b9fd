// What a click on a card does: turning, matching, scoring.
#pragma once

#include <cstdint>

#include "board/board_window.h"

namespace porukane {

// Index: the clicked card, 0..19; only visible, enabled cards are ever clicked.
void box_Click(BoardWindow& form, std::int16_t Index);

}  // namespace porukane

// The start of play: music, seed, scatter, score.
#pragma once

#include "board/board_window.h"
#include "board/services.h"

namespace porukane {

void Form_Load(BoardWindow& form, Services& services);

}  // namespace porukane

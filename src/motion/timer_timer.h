// What a tick does: the cards drift, then the end of the game is checked.
#pragma once

#include "board/board_window.h"
#include "board/services.h"

namespace porukane {

void Timer_Timer(BoardWindow& form, Services& services);

}  // namespace porukane

// The program's description handed to the platform: the one window's layout and its handlers.
#pragma once

#include <cstdint>

#include "board/board_window.h"
#include "platform/services.h"

namespace porukane {

struct Handlers {
    void (*Form_Load)(BoardWindow& form, Services& services);
    void (*box_Click)(BoardWindow& form, std::int16_t Index);
    void (*Timer_Timer)(BoardWindow& form, Services& services);
};

// Builds the window from the layout, runs Form_Load, shows the window and delivers clicks and
// ticks until the window is closed. Returns the process's exit status.
int runBoardWindow(const Layout& layout, const Handlers& handlers);

} // namespace porukane

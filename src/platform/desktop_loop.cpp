// The desktop's outer loop: waits for an event or the next tick, whichever comes first, and
// repeats the board window's steps until the window is closed.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/board_app.h"

namespace porukane {

namespace {

constexpr int kFallbackRefreshHz = 60;

double refreshPeriodMs(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int hz = kFallbackRefreshHz;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
        mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    return 1000.0 / hz;
}

}  // namespace

void BoardApp::run() {
    // The loop wakes for each tick, so one tick per wake-up; drawing at most once a refresh.
    const Pacing pacing{refreshPeriodMs(window()), 1};
    for (;;) {
        // Clicks and ticks, one at a time, in the order they arrive.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, msUntilDue(pacing)) && !handle(event)) return;
        if (!handleWaiting()) return;
        advance(pacing);
    }
}

int runBoardWindow(const Layout& layout, const Handlers& handlers) {
    std::unique_ptr<BoardApp> app = BoardApp::open(layout, handlers);
    if (!app) return 1;
    app->run();
    return 0;
}

}  // namespace porukane

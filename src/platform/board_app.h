// The program's description handed to the platform: the one window's layout and its handlers.
#pragma once

#include <cstdint>
#include <memory>

#include "board/board_window.h"
#include "board/services.h"

union SDL_Event;
struct SDL_Window;

namespace porukane {

struct Handlers {
    void (*Form_Load)(BoardWindow& form, Services& services);
    void (*box_Click)(BoardWindow& form, std::int16_t Index);
    void (*Timer_Timer)(BoardWindow& form, Services& services);
};

// How an outer loop drives the steps: how often it may draw, and how many due ticks one wake-up
// may run (older ones are dropped, as after a stall).
struct Pacing {
    double framePeriodMs;  // between two drawings; 0: any wake-up
    int ticksPerWake;
};

// The running board window. Tests drive it event by event; the game's outer loop (the desktop's
// run()) repeats the same steps: handle the events waiting,
// then advance() the timer and draw.
class BoardApp {
  public:
    // Builds the window from the layout, runs Form_Load and shows the window with the board drawn.
    // Null, after one line on stderr, when there is no display.
    static std::unique_ptr<BoardApp> open(const Layout& layout, const Handlers& handlers);
    ~BoardApp();

    // The desktop's loop: delivers clicks and ticks until the window is closed.
    void run();

    // One event; false when it closes the window.
    bool handle(const SDL_Event& event);
    // Every event waiting, one at a time in the order they came; false when one closes the window.
    bool handleWaiting();
    // The ticks due by now, at most pacing.ticksPerWake of them (a second's worth on a cleared
    // board), missed ones dropped; then, when something changed and the last drawing is at least
    // a frame period old, the drawing.
    void advance(const Pacing& pacing);
    // Milliseconds until advance() has something to do: how long a loop may wait for events.
    int msUntilDue(const Pacing& pacing) const;
    // One tick of the timer.
    void tick();
    // Paints and shows what changed.
    void present();

    const BoardWindow& form() const;
    SDL_Window* window() const;

  private:
    struct Impl;
    explicit BoardApp(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Builds the window from the layout, runs Form_Load, shows the window and delivers clicks and
// ticks until the window is closed. Returns the process's exit status.
int runBoardWindow(const Layout& layout, const Handlers& handlers);

}  // namespace porukane

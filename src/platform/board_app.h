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

// The running board window. Tests drive it event by event; the game's outer loop (the desktop's
// run(), desktop_loop.cpp) repeats the same steps: handle the events waiting, run the ticks due,
// and present what changed.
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
    // One tick of the timer.
    void tick();
    // Paints and shows what changed.
    void present();
    // Whether anything may show otherwise than at the last present: a tick or a click since, or
    // the window exposed.
    bool changed() const;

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

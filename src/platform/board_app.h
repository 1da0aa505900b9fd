// The desktop's front end: the board's window on SDL. It turns SDL's events into the game's
// session's calls (board_session.h) and paints the session's frames on the window surface; the
// board itself, its clicks, ticks and drawing are the session's.
#pragma once

#include <memory>

#include "board/layout.h"
#include "session/board_session.h"

union SDL_Event;
struct SDL_Window;

namespace porukane {

// The running board window. Tests drive it event by event; the game's loop (run()) repeats the
// same steps: handle the events waiting, run the ticks due, and present what changed.
class BoardApp {
  public:
    // Builds the window from the layout, runs the start of play and shows the window with the
    // board drawn. Null, after one line on stderr, when there is no display.
    static std::unique_ptr<BoardApp> open(const Layout& layout, const Handlers& handlers);
    ~BoardApp();

    // The desktop's loop: delivers clicks and ticks until the window is closed.
    void run();

    // One event; false when it closes the window.
    bool handle(const SDL_Event& event);
    // Every event waiting, one at a time in the order they came; false when one closes the window.
    bool handleWaiting();
    // One tick of the timer, now.
    void tick();
    // Paints and shows what changed.
    void present();

    const BoardSession& session() const;
    const BoardWindow& form() const { return session().form(); }
    SDL_Window* window() const;

  private:
    struct Impl;
    explicit BoardApp(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Builds the window from the layout, runs the start of play, shows the window and delivers clicks
// and ticks until the window is closed. Returns the process's exit status.
int runBoardWindow(const Layout& layout, const Handlers& handlers);

}  // namespace porukane

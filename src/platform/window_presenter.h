// The board's window on the screen: where it opens, and how the board is shown in it (the
// session's frames executed by the painter on the window surface, letterboxed and scaled as the
// drawing model places the board).
#pragma once

#include <SDL.h>

#include "platform/sdl_painter.h"
#include "session/board_session.h"

namespace porukane {

// Opens the window at the laid-out size (times the display's scale) where that fits the screen's
// usable area, else at the largest size of its aspect that fits, centred there (window_fit.h).
// The window was made at the laid-out size; SDL's figures are the display's pixels.
void fitToScreen(SDL_Window* window);

// Shows the board in the window at the window surface's own resolution. The surface may have more
// pixels than the window has points (a display scaled by the system): the pointer's positions
// come in points.
class Presenter {
  public:
    Presenter(SDL_Window* window, BoardPainter painter);

    // The window was exposed, resized or moved to another display: its surface is measured again
    // at the next present.
    void remeasure() { measured_ = false; }

    // A pointer position in the window's points, in the window surface's pixels (the session's
    // target).
    PointPx toTarget(int x, int y) const { return {x * pixelsPerPoint_, y * pixelsPerPoint_}; }

    // Places the board on the window surface, paints the session's frame and shows it; nothing at
    // all when nothing visible changed.
    void present(BoardSession& session);

  private:
    SDL_Window* window_;
    BoardPainter painter_;
    double pixelsPerPoint_ = 1;
    int surfaceW_ = 0;
    bool measured_ = false;  // pixelsPerPoint_ is the window's as it is now
};

}  // namespace porukane

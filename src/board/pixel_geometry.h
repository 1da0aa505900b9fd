// Where the board's elements lie in pixels: the client area's pixels at the laid-out size, which
// hit testing, the drawing and the tests all measure in.
#pragma once

#include "board/board_window.h"

namespace porukane {

// Client-area pixels at the laid-out size.
struct PointPx {
    double x;
    double y;
};

struct RectPx {
    double x, y, w, h;
    bool contains(PointPx p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// Where an element is drawn: its top-left corner rounded to a whole pixel, at its size in pixels.
// A click hits exactly the pixels that are drawn.
RectPx elementRectPx(const PictureElement& e);
RectPx elementRectPx(const TextElement& e);

}  // namespace porukane

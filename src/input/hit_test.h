// Turns mouse positions into clicks on cards: stacking, hit testing and the classic click.
#pragma once

#include <optional>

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
RectPx elementRectPx(const PictureElement& e);
RectPx elementRectPx(const TextElement& e);

enum class HitKind { Nothing, Card, Banner, Label, Score };

struct Hit {
    HitKind kind = HitKind::Nothing;
    int card = -1;  // for HitKind::Card
};

// The topmost visible element under the point, in the stacking order bottom to top:
// background, Label, SCORE, box(19) .. box(0), Clear. Hidden elements let the click through.
Hit topmostAt(const BoardWindow& form, PointPx p);

// A click: the left button goes down on an enabled card and comes up within that card's current
// rectangle. The second press of a double-click has no handler, so it starts no click.
class ClickTracker {
  public:
    // clickCount: 1 for a single press, 2 for the second press of a double-click, and so on.
    void press(const BoardWindow& form, PointPx p, int clickCount);
    // The card to hand to box_Click, if the release completes a click.
    std::optional<int> release(const BoardWindow& form, PointPx p);

  private:
    std::optional<int> pressed_;
};

}  // namespace porukane

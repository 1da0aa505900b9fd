// Turns mouse positions into clicks on cards: stacking, hit testing and the classic click.
#pragma once

#include <cstdint>
#include <optional>

#include "board/board_window.h"
#include "board/pixel_geometry.h"

namespace porukane {

enum class HitKind { Nothing, Card, Banner, Label, Score };

struct Hit {
    HitKind kind = HitKind::Nothing;
    int card = -1;  // for HitKind::Card
};

// The topmost visible element under the point, in the stacking order (board/stacking.h). Hidden
// elements let the click through.
Hit topmostAt(const BoardWindow& form, PointPx p);

// How the system tells a double-click: the second press on the same card within timeMs of the
// press before it and inside a width x height rectangle centred on that press, in the pointer's
// own pixels (window pixels on the desktop, CSS pixels on the page). The classic desktop's
// figures by default: 500 ms, 4 x 4 px.
struct DoubleClickRule {
    std::uint32_t timeMs = 500;
    double width = 4;
    double height = 4;
};

// A click: the left button goes down on an enabled card and comes up within that card's current
// rectangle (it may have drifted meanwhile). Each card is a control of its own: the second press
// of a double-click on one card has no handler, so it starts no click; a third press counts again,
// and a press on another element is always a press of its own, however quick and near.
class ClickTracker {
  public:
    explicit ClickTracker(DoubleClickRule rule = {});
    // client: the point in client pixels at the laid-out size (hit testing);
    // pointer: the same point in the pointer's own pixels (the double-click rectangle);
    // timeMs: when the press happened, any monotonic millisecond clock.
    void press(const BoardWindow& form, PointPx client, PointPx pointer, std::uint64_t timeMs);
    // The card to hand to box_Click, if the release completes a click.
    std::optional<int> release(const BoardWindow& form, PointPx client);

  private:
    // The press before: what it fell on, where and when, and whether it could begin a
    // double-click (the second press of one cannot).
    struct LastPress {
        Hit on;
        PointPx pointer;
        std::uint64_t timeMs;
        bool opensDoubleClick;
    };

    bool secondOfDoubleClick(const Hit& on, PointPx pointer, std::uint64_t timeMs) const;

    DoubleClickRule rule_;
    std::optional<LastPress> last_;
    std::optional<int> pressed_;
};

}  // namespace porukane

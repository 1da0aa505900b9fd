// From mouse press and release, in client pixels, to the card that box_Click is given, if any:
// stacking, hidden and disabled elements, the star's smaller size, drift and double-clicks.
#include "input/hit_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_dump.h"

namespace porukane {
namespace {

// Elements store their place in board units, while the cases are written in client pixels, so the
// corner is converted and then narrowed to float.
void placeAtPx(BoardWindow& form, int card, double xPx, double yPx) {
    form.box[card].left = static_cast<float>(pixelsToBoardX(xPx));
    form.box[card].top = static_cast<float>(pixelsToBoardY(yPx));
}

// Every card face down in play, piled in the bottom-right corner (from 963 px across and 579 px
// down), out of the way of the points below; each case brings out the cards it needs.
BoardWindow parkedBoard() {
    // These are board units, not pixels. Clearing the area matters because a card left at its
    // layout position could lie under a tested point and take the click.
    BoardWindow form(boardLayout());
    for (int i = 0; i < kCardCount; ++i) {
        form.box[i].left = 1000;
        form.box[i].top = 600;
    }
    return form;
}

using Setup = std::function<void(BoardWindow&)>;

// The two points are in client pixels. A clickCount of 1 is a plain press, 2 the second press of a
// double-click and 3 a third press. The result is empty when no card gets the click.
struct ClickCase {
    std::string what;
    Setup setUp;
    PointPx press;
    int clickCount;
    Setup betweenPressAndRelease;  // may be empty
    PointPx release;
    std::optional<int> clicked;
};

// Captures by value, because the returned function runs later, when the case is replayed and the
// arguments are gone.
Setup cardAt(int card, double xPx, double yPx) {
    return [=](BoardWindow& f) { placeAtPx(f, card, xPx, yPx); };
}

// Runs a before b, so where both write the same field, b wins. Calls can be nested to combine
// three steps.
Setup both(Setup a, Setup b) {
    return [=](BoardWindow& f) {
        a(f);
        b(f);
    };
}

// Clears both flags, as for a card out of play. Clearing enabled alone gives a different result: a
// card still shown keeps blocking whatever lies beneath it.
Setup taken(int card) {
    return [=](BoardWindow& f) { f.box[card].visible = f.box[card].enabled = false; };
}

TEST(HitTest, PressAndReleaseReachTheTopmostEnabledCardOrNothing) {
    const PointPx p{150, 150};
    // A 150 px card placed at 100 covers 100 to 250, so p lies inside it. The star case at 400
    // ends at 500: 495 hits and 520 misses, while a 150 px picture there still takes 520. In the
    // small drift, the card moves to 105 and ends at 255, so a release at 252 counts although it
    // is beyond the old edge of 250. In the other drift, the card moves to 110 and leaves the
    // release at 105 outside.
    const std::vector<ClickCase> cases = {
        {"a card under the point", cardAt(3, 100, 100), p, 1, {}, p, 3},
        {"a press on the bare board",
         cardAt(3, 100, 100),
         {600, 50},
         1,
         {},
         {600, 50},
         std::nullopt},
        {"of two cards on one spot the lower index lies on top",
         both(cardAt(1, 100, 100), cardAt(0, 100, 100)),
         p,
         1,
         {},
         p,
         0},
        {"card 7 lies over card 12",
         both(cardAt(12, 100, 100), cardAt(7, 100, 100)),
         p,
         1,
         {},
         p,
         7},
        {"where only the lower card lies it gets the click",
         both(cardAt(1, 100, 100), cardAt(0, 200, 100)),
         {180, 150},
         1,
         {},
         {180, 150},
         1},
        {"a shown Clear over a card takes the click",
         both(cardAt(4, 300, 300), [](BoardWindow& f) { f.Clear.visible = true; }),
         {350, 350},
         1,
         {},
         {350, 350},
         std::nullopt},
        {"the hidden Clear lets the click through to a card beneath",
         cardAt(4, 300, 300),
         {350, 350},
         1,
         {},
         {350, 350},
         4},
        {"a hidden Item box lets the click through",
         cardAt(6, 60, 20),
         {100, 60},
         1,
         {},
         {100, 60},
         6},
        {"a click on Label does nothing",
         [](BoardWindow&) {},
         {100, 720},
         1,
         {},
         {100, 720},
         std::nullopt},
        {"a click on SCORE does nothing",
         [](BoardWindow&) {},
         {150, 760},
         1,
         {},
         {150, 760},
         std::nullopt},
        {"a card lying over Label takes the click",
         cardAt(9, 60, 650),
         {100, 720},
         1,
         {},
         {100, 720},
         9},
        {"a card showing the star ends 100 px from its corner",
         both(cardAt(16, 400, 100), [](BoardWindow& f) { f.box[16].picture = Picture::Star; }),
         {520, 150},
         1,
         {},
         {520, 150},
         std::nullopt},
        {"a card showing the star is hit within its 100 px",
         both(cardAt(16, 400, 100), [](BoardWindow& f) { f.box[16].picture = Picture::Star; }),
         {495, 195},
         1,
         {},
         {495, 195},
         16},
        {"a card showing a 150 px picture is hit 120 px from its corner",
         cardAt(15, 400, 100),
         {520, 150},
         1,
         {},
         {520, 150},
         15},
        {"a shown but disabled card on top takes the click and has no handler",
         both(both(cardAt(3, 500, 100), cardAt(2, 500, 100)),
              [](BoardWindow& f) { f.box[2].enabled = false; }),
         {550, 150},
         1,
         {},
         {550, 150},
         std::nullopt},
        {"a hidden card lets the click through to the card beneath",
         both(both(cardAt(3, 500, 100), cardAt(2, 500, 100)), taken(2)),
         {550, 150},
         1,
         {},
         {550, 150},
         3},
        {"a release off the pressed card is no click",
         cardAt(3, 100, 100),
         p,
         1,
         {},
         {300, 300},
         std::nullopt},
        {"a release on another card is no click",
         both(cardAt(3, 100, 100), cardAt(5, 400, 100)),
         p,
         1,
         {},
         {450, 150},
         std::nullopt},
        {"a card that drifts a little still takes a release within its new place",
         cardAt(3, 100, 100),
         {245, 150},
         1,
         cardAt(3, 105, 100),
         {252, 150},
         3},
        {"a card that drifts away from under the release takes no click",
         cardAt(3, 100, 100),
         {105, 150},
         1,
         cardAt(3, 110, 100),
         {105, 150},
         std::nullopt},
        {"the second press of a double-click is no click",
         cardAt(3, 100, 100),
         p,
         2,
         {},
         p,
         std::nullopt},
        {"a third press clicks again", cardAt(3, 100, 100), p, 3, {}, p, 3},
    };

    for (const ClickCase& c : cases) {
        BoardWindow form = parkedBoard();
        c.setUp(form);
        // A new tracker for each case, so a press left over from one cannot turn into a click in
        // the next.
        ClickTracker tracker;
        tracker.press(form, c.press, c.clickCount);
        // The move falls between the two calls, so press sees the old place and release the new
        // one. An empty std::function throws when called, hence the test first.
        if (c.betweenPressAndRelease) c.betweenPressAndRelease(form);
        const std::optional<int> clicked = tracker.release(form, c.release);
        EXPECT_EQ(clicked, c.clicked) << c.what;
    }
}

TEST(HitTest, ReleaseWithoutAPressIsNoClickAndAPressCountsOnlyOnce) {
    BoardWindow form = parkedBoard();
    placeAtPx(form, 3, 100, 100);
    ClickTracker tracker;
    // Card 3 does lie under this point, so the empty result comes from the absent press and not
    // from a missed card.
    EXPECT_EQ(tracker.release(form, {150, 150}), std::nullopt);

    // The same tracker goes on after the lone release, which shows that such a release does not
    // spoil the next proper click.
    tracker.press(form, {150, 150}, 1);
    EXPECT_EQ(tracker.release(form, {150, 150}), 3);
    EXPECT_EQ(tracker.release(form, {150, 150}), std::nullopt);  // one press, one click
}

}  // namespace
}  // namespace porukane

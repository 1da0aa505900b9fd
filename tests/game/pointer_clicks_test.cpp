// From mouse press and release, in client pixels, to the card that box_Click is given, if any:
// stacking, hidden and disabled elements, the star's smaller size, drift, and the double-click
// rule: a second press counts only on the same card, quick and near.
#include "input/pointer_clicks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_dump.h"

namespace porukane {
namespace {

// Plays presses and releases into a ClickTracker and compares the card index that release returns,
// or nullopt, with the expected one. Boards start from parkedBoard, and small Setup functions then
// bring cards to pixel positions, which are converted here to the board units that left and top
// hold. The HitTest cases look at which element a single press and release reach; the ClickRule
// cases send several presses through one tracker, because the outcome of a press depends on the
// one before it. A release only means something after its press.
void placeAtPx(BoardWindow& form, int card, double xPx, double yPx) {
    form.box[card].left = static_cast<float>(pixelsToBoardX(xPx));
    form.box[card].top = static_cast<float>(pixelsToBoardY(yPx));
}

// Every card face down in play, piled in the bottom-right corner (from 963 px across and 579 px
// down), out of the way of the points below; each case brings out the cards it needs.
BoardWindow parkedBoard() {
    BoardWindow form(boardLayout());
    // The loop stops before box 20, which stays where the layout put it; it is hidden and disabled
    // there, so it takes no clicks.
    for (int i = 0; i < kCardCount; ++i) {
        // These are board units. A face-down card is 150 px square, so the pile reaches to about
        // 1113 px across and 729 px down.
        form.box[i].left = 1000;
        form.box[i].top = 600;
    }
    return form;
}

using Setup = std::function<void(BoardWindow&)>;

// One press and one release on a board of its own, with an optional change to the board in
// between.
struct ClickCase {
    std::string what;
    // Must hold a function: it is called without a check, and calling an empty std::function
    // throws.
    Setup setUp;
    PointPx press;
    Setup betweenPressAndRelease;  // may be empty
    PointPx release;
    // The card index release should return; nullopt when no card is clicked.
    std::optional<int> clicked;
};

// Returns a function that moves the card later, once the case has its board. The values are
// captured by copy, so it can outlive this call. Only the position changes; picture and flags stay
// as they were.
Setup cardAt(int card, double xPx, double yPx) {
    return [=](BoardWindow& f) { placeAtPx(f, card, xPx, yPx); };
}

// Runs a and then b, so b wins where both write the same field. Nesting it chains three or more
// steps. Neither may be empty.
Setup both(Setup a, Setup b) {
    return [=](BoardWindow& f) {
        a(f);
        b(f);
    };
}

// Clears both flags and leaves the card in place. Clearing enabled alone is a different case: a
// card still shown goes on covering what lies beneath it.
Setup taken(int card) {
    return [=](BoardWindow& f) { f.box[card].visible = f.box[card].enabled = false; };
}

TEST(HitTest, PressAndReleaseReachTheTopmostEnabledCardOrNothing) {
    // 50 px inside a card whose corner is at 100, 100.
    const PointPx p{150, 150};
    // A 150 px card at 100 spans 100 to 250 px. With card 0 at 200, a press at 180 therefore meets
    // only card 1. The star at 400 ends at 500, so 495 hits and 520 misses, while card 15 in the
    // same place reaches 550. In the drift cases a card moved from 100 to 105 ends at 255 and
    // takes a release at 252, outside its old place; one moved to 110 no longer covers 105.
    const std::vector<ClickCase> cases = {
        {"a card under the point", cardAt(3, 100, 100), p, {}, p, 3},
        {"a press on the bare board", cardAt(3, 100, 100), {600, 50}, {}, {600, 50}, std::nullopt},
        {"of two cards on one spot the lower index lies on top",
         both(cardAt(1, 100, 100), cardAt(0, 100, 100)),
         p,
         {},
         p,
         0},
        {"card 7 lies over card 12", both(cardAt(12, 100, 100), cardAt(7, 100, 100)), p, {}, p, 7},
        {"where only the lower card lies it gets the click",
         both(cardAt(1, 100, 100), cardAt(0, 200, 100)),
         {180, 150},
         {},
         {180, 150},
         1},
        {"a shown Clear over a card takes the click",
         both(cardAt(4, 300, 300), [](BoardWindow& f) { f.Clear.visible = true; }),
         {350, 350},
         {},
         {350, 350},
         std::nullopt},
        {"the hidden Clear lets the click through to a card beneath",
         cardAt(4, 300, 300),
         {350, 350},
         {},
         {350, 350},
         4},
        {"a hidden Item box lets the click through",
         cardAt(6, 60, 20),
         {100, 60},
         {},
         {100, 60},
         6},
        {"a click on Label does nothing",
         [](BoardWindow&) {},
         {100, 720},
         {},
         {100, 720},
         std::nullopt},
        {"a click on SCORE does nothing",
         [](BoardWindow&) {},
         {150, 760},
         {},
         {150, 760},
         std::nullopt},
        {"a card lying over Label takes the click",
         cardAt(9, 60, 650),
         {100, 720},
         {},
         {100, 720},
         9},
        {"a card showing the star ends 100 px from its corner",
         both(cardAt(16, 400, 100), [](BoardWindow& f) { f.box[16].picture = Picture::Star; }),
         {520, 150},
         {},
         {520, 150},
         std::nullopt},
        {"a card showing the star is hit within its 100 px",
         both(cardAt(16, 400, 100), [](BoardWindow& f) { f.box[16].picture = Picture::Star; }),
         {495, 195},
         {},
         {495, 195},
         16},
        {"a card showing a 150 px picture is hit 120 px from its corner",
         cardAt(15, 400, 100),
         {520, 150},
         {},
         {520, 150},
         15},
        {"a shown but disabled card on top takes the click and has no handler",
         both(both(cardAt(3, 500, 100), cardAt(2, 500, 100)),
              [](BoardWindow& f) { f.box[2].enabled = false; }),
         {550, 150},
         {},
         {550, 150},
         std::nullopt},
        {"a hidden card lets the click through to the card beneath",
         both(both(cardAt(3, 500, 100), cardAt(2, 500, 100)), taken(2)),
         {550, 150},
         {},
         {550, 150},
         3},
        {"a release off the pressed card is no click",
         cardAt(3, 100, 100),
         p,
         {},
         {300, 300},
         std::nullopt},
        {"a release on another card is no click",
         both(cardAt(3, 100, 100), cardAt(5, 400, 100)),
         p,
         {},
         {450, 150},
         std::nullopt},
        {"a card that drifts a little still takes a release within its new place",
         cardAt(3, 100, 100),
         {245, 150},
         cardAt(3, 105, 100),
         {252, 150},
         3},
        {"a card that drifts away from under the release takes no click",
         cardAt(3, 100, 100),
         {105, 150},
         cardAt(3, 110, 100),
         {105, 150},
         std::nullopt},
    };

    for (const ClickCase& c : cases) {
        BoardWindow form = parkedBoard();
        c.setUp(form);
        // A new tracker for each case, so no earlier press can turn this one into a double-click.
        ClickTracker tracker;
        // Client and pointer pixels are the same here, and with a single press the time has no
        // bearing, so 0 will do.
        tracker.press(form, c.press, c.press, 0);
        // Most cases leave this empty, and calling an empty std::function would throw.
        if (c.betweenPressAndRelease) c.betweenPressAndRelease(form);
        // The release gets the board as it is now, after any drift, not as it was at the press.
        const std::optional<int> clicked = tracker.release(form, c.release);
        EXPECT_EQ(clicked, c.clicked) << c.what;
    }
}

// One press, released where it was pressed, in a sequence of presses; the board may change just
// before it (a card drifts).
struct Press {
    // Where the press lands on the board; it decides which card is hit.
    PointPx client;
    // The same press in the pointer's own pixels, in which the double-click rectangle is measured.
    PointPx pointer;
    // A clock reading rather than a gap; one case lets it run backwards.
    std::uint64_t timeMs;
    // What the release after this press returns; nullopt both for a double-click and for a press
    // that meets no card.
    std::optional<int> clicked;
    // Runs just ahead of the press, so that the press already meets the moved cards; may be empty.
    Setup before = {};
};

// In a window at the laid-out size the pointer's pixels are the client's.
Press at(double x, double y, std::uint64_t timeMs, std::optional<int> clicked, Setup before = {}) {
    return {{x, y}, {x, y}, timeMs, clicked, std::move(before)};
}

struct RuleCase {
    std::string what;
    Setup setUp;
    std::vector<Press> presses;
    // Left out, it takes the rule's default figures, which the cases hold to 500 ms and 2 px
    // either way.
    DoubleClickRule rule = {};
};

// Card 3 from 100 to 250 px across and card 5 from 250 to 400, both from 100 to 250 px down.
TEST(ClickRule, ASecondPressIsADoubleClickOnlyOnTheSameCardQuickAndNear) {
    // The cards meet at 250 px: 249 belongs to card 3 and 250 to card 5. A card's right edge is
    // thus outside it, or card 3, with the lower index, would take the press at 250.
    const auto twoCards = both(cardAt(3, 100, 100), cardAt(5, 250, 100));
    // Time limits are inclusive: 1000 to 1500 is a double-click, 1000 to 1501 is not. A press used
    // up as a double-click starts no new pair, so presses at 1000, 1100, 1200 and 1300 give click,
    // none, click, none. The rule's sizes are full width and height around the first press: with
    // 10 px, 155 against 150 is inside and 156 is outside. A press on the bare board breaks the
    // pair even when the next one on the card is quick and near.
    const std::vector<RuleCase> cases = {
        {"a second press on the same spot within the time is a double-click",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 150, 1120, std::nullopt)}},
        {"2 px off each way and 500 ms later is still inside the rectangle and the time",
         twoCards,
         {at(150, 150, 1000, 3), at(152, 148, 1500, std::nullopt)}},
        {"3 px across is outside the rectangle",
         twoCards,
         {at(150, 150, 1000, 3), at(153, 150, 1100, 3)}},
        {"3 px down is outside the rectangle",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 153, 1100, 3)}},
        {"501 ms later is outside the time",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 150, 1501, 3)}},
        {"a third press clicks again, a fourth is the second of a new double-click",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 150, 1100, std::nullopt), at(150, 150, 1200, 3),
          at(150, 150, 1300, std::nullopt)}},
        {"another card 1 px away is a click",
         twoCards,
         {at(249, 150, 1000, 3), at(250, 150, 1120, 5)}},
        {"another card 20 px away is a click",
         twoCards,
         {at(240, 150, 1000, 3), at(260, 150, 1120, 5)}},
        {"another card 40 px away is a click",
         twoCards,
         {at(230, 150, 1000, 3), at(270, 150, 1120, 5)}},
        {"quick presses to and fro between two cards are all clicks",
         twoCards,
         {at(249, 150, 1000, 3), at(250, 150, 1050, 5), at(249, 150, 1100, 3),
          at(250, 150, 1150, 5)}},
        {"a press on the bare board in between: the next press on the card is a click",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 90, 1050, std::nullopt), at(150, 150, 1100, 3)}},
        {"a card that drifted a little between the presses, still under the spot",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 150, 1100, std::nullopt, cardAt(3, 105, 102))}},
        {"cards that drifted: the card now under the spot takes a click",
         twoCards,
         {at(245, 150, 1000, 3),
          at(245, 150, 1100, 5, both(cardAt(3, 90, 100), cardAt(5, 240, 100)))}},
        {"a press following a drifted card 10 px is outside the rectangle",
         twoCards,
         {at(150, 150, 1000, 3), at(160, 150, 1100, 3, cardAt(3, 110, 100))}},
        {"a clock that went back makes no double-click",
         twoCards,
         {at(150, 150, 1000, 3), at(150, 150, 900, 3)}},
        {"the system's own figures: 900 ms and 10 x 10 px",
         twoCards,
         {at(150, 150, 1000, 3), at(155, 145, 1900, std::nullopt), at(150, 150, 3000, 3),
          at(156, 150, 3100, 3)},
         {900, 10, 10}},
    };

    for (const RuleCase& c : cases) {
        BoardWindow form = parkedBoard();
        c.setUp(form);
        // One tracker for the whole sequence, since it has to remember the previous press.
        ClickTracker tracker(c.rule);
        for (std::size_t n = 0; n < c.presses.size(); ++n) {
            const Press& p = c.presses[n];
            if (p.before) p.before(form);
            tracker.press(form, p.client, p.pointer, p.timeMs);
            // Presses are counted from 1 in the message, as in the case names.
            EXPECT_EQ(tracker.release(form, p.client), p.clicked) << c.what << ", press " << n + 1;
        }
    }
}

// The rectangle is the pointer's own: in a window scaled to twice the laid-out size, 3 window
// pixels are 1.5 client pixels; in one at half the size, 2 window pixels are 4 client pixels.
TEST(ClickRule, TheRectangleIsMeasuredInThePointersPixels) {
    BoardWindow form = parkedBoard();
    // Card 3 spans 100 to 250 px, so all the client points below land on it and only the distance
    // decides.
    placeAtPx(form, 3, 100, 100);
    struct Case {
        std::string what;
        PointPx firstPointer, secondPointer, firstClient, secondClient;
        std::optional<int> secondClicked;
    };
    // The two measures disagree in both rows: 3 window px are too far though 1.5 client px would
    // be near enough, and 2 window px are near though 4 client px would be too far. Measuring in
    // client pixels would fail both.
    const std::vector<Case> cases = {
        {"twice the size, 3 window px apart", {300, 300}, {303, 300}, {150, 150}, {151.5, 150}, 3},
        {"half the size, 2 window px apart",
         {75, 75},
         {77, 75},
         {150, 150},
         {154, 150},
         std::nullopt},
    };
    for (const Case& c : cases) {
        ClickTracker tracker;
        tracker.press(form, c.firstClient, c.firstPointer, 1000);
        EXPECT_EQ(tracker.release(form, c.firstClient), 3) << c.what;
        // 100 ms after the first press, well within the time.
        tracker.press(form, c.secondClient, c.secondPointer, 1100);
        EXPECT_EQ(tracker.release(form, c.secondClient), c.secondClicked) << c.what;
    }
}

TEST(HitTest, ReleaseWithoutAPressIsNoClickAndAPressCountsOnlyOnce) {
    BoardWindow form = parkedBoard();
    placeAtPx(form, 3, 100, 100);
    ClickTracker tracker;
    // Nothing has been pressed yet, though the point lies on card 3.
    EXPECT_EQ(tracker.release(form, {150, 150}), std::nullopt);

    tracker.press(form, {150, 150}, {150, 150}, 0);
    EXPECT_EQ(tracker.release(form, {150, 150}), 3);
    EXPECT_EQ(tracker.release(form, {150, 150}), std::nullopt);  // one press, one click
}

}  // namespace
}  // namespace porukane

// The session as the desktop's app and the page's core drive it: the held music, clicks at a
// target's pixels through the board's placement and the front end's double-click figures, the
// ticks one wake-up runs, what the next frame may draw, and the board's text dump.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board_dump.h"
#include "board/form_load.h"
#include "game/placing.h"
#include "game/test_doubles.h"
#include "motion/timer_timer.h"
#include "rules/box_click.h"
#include "session/board_session.h"

namespace porukane {
namespace {

using test::RecordingSound;

// The cards on a grid, none over another: card i's top-left corner at these laid-out pixels.
PointPx gridCorner(int card) {
    return {10.0 + (card % 5) * 240, 10.0 + (card / 5) * 180};
}

void loadOnGrid(BoardWindow& form, Services& services) {
    Form_Load(form, services);
    for (int i = 0; i < kCardCount; ++i)
        test::placeAtPx(form.box[i], int(gridCorner(i).x), int(gridCorner(i).y));
}

// Every card already taken: the board as it stands after the last pair.
void loadCleared(BoardWindow& form, Services& services) {
    Form_Load(form, services);
    for (int i = 0; i < kCardCount; ++i) form.box[i].visible = form.box[i].enabled = false;
    form.Clear.visible = true;
}

int ticksRun = 0;
void countTick(BoardWindow&, Services&) {
    ++ticksRun;
}
void stopMusicOnTick(BoardWindow&, Services& services) {
    services.sound.playSound(nullptr, 0);
}

struct Session {
    explicit Session(Handlers handlers = {loadOnGrid, box_Click, countTick},
                     DoubleClickRule rule = {})
        : session(boardLayout(), handlers, {sound, rule}) {
        ticksRun = 0;
        session.start();
    }
    // Where a laid-out client point lands on the target as the board is placed there.
    PointPx onTarget(PointPx client) const {
        const Placement& p = session.placement();
        return {p.board.x + client.x * p.scale, p.board.y + client.y * p.scale};
    }
    PointPx cardCentre(int card) const {
        return onTarget({gridCorner(card).x + 75, gridCorner(card).y + 75});
    }
    bool click(PointPx at, std::uint64_t timeMs) {
        session.press(at.x, at.y, at, timeMs);
        return session.release(at.x, at.y);
    }

    RecordingSound sound;
    BoardSession session;
};

TEST(BoardSession, HoldsTheStartOfPlaysMusicUntilTheBoardShowsThenPassesCallsAtOnce) {
    Session s({loadOnGrid, box_Click, stopMusicOnTick});
    EXPECT_TRUE(s.sound.calls.empty()) << "the music started before the board showed";
    s.session.boardShown();
    ASSERT_EQ(s.sound.calls.size(), 1u);
    EXPECT_EQ(s.sound.calls[0].name, "musicbox.wav");
    EXPECT_EQ(s.sound.calls[0].flags, SND_ASYNC | SND_LOOP);
    s.session.tick();
    ASSERT_EQ(s.sound.calls.size(), 2u) << "a call after the board showed was held";
    EXPECT_FALSE(s.sound.calls[1].name);
}

// On the laid-out target, one twice as large, and one letterboxed, a click lands on the card
// drawn under it, and a release on another card or a press in the letterbox turns nothing.
TEST(BoardSession, ClicksAtTargetPixelsTurnTheCardDrawnThere) {
    struct Target {
        int w, h;
    };
    for (const Target t : {Target{kClientWidthPx, kClientHeightPx},
                           Target{2 * kClientWidthPx, 2 * kClientHeightPx}, Target{1000, 1000}}) {
        SCOPED_TRACE(std::to_string(t.w) + "x" + std::to_string(t.h));
        Session s;
        s.session.placeOn(t.w, t.h);
        const PointPx seven = s.cardCentre(7), eight = s.cardCentre(8);
        s.session.press(seven.x, seven.y, seven, 0);
        EXPECT_FALSE(s.session.release(eight.x, eight.y)) << "released on another card";
        EXPECT_EQ(s.session.form().flag, 0);
        if (s.session.placement().letterboxed()) {
            EXPECT_FALSE(s.click({1, 1}, 1000)) << "a press in the letterbox";
        }
        EXPECT_TRUE(s.click(seven, 2000));
        EXPECT_EQ(dumpPlay(s.session.form()), "flag=1 sel1=7 sel2=0 scr=0 SCORE='0' cards=" +
                                                  std::string(7, '.') + "U" + std::string(12, '.'));
    }
}

// The second press on one card within the front end's double-click time starts no click; a third
// press counts again.
TEST(BoardSession, TheFrontEndsDoubleClickTimeDecidesWhetherASecondPressIsAClick) {
    struct Case {
        std::uint32_t ruleMs;
        std::uint64_t gapMs;
        std::vector<bool> clicks;  // of three presses on one card, gapMs apart
    };
    for (const Case& c : {Case{500, 200, {true, false, true}}, Case{100, 200, {true, true, true}},
                          Case{500, 600, {true, true, true}}}) {
        SCOPED_TRACE(std::to_string(c.ruleMs) + " ms rule, presses " + std::to_string(c.gapMs) +
                     " ms apart");
        Session s({loadOnGrid, box_Click, countTick}, {c.ruleMs, 4, 4});
        for (std::size_t n = 0; n < c.clicks.size(); ++n)
            EXPECT_EQ(s.click(s.cardCentre(3), n * c.gapMs), c.clicks[n]) << "press " << n;
    }
}

TEST(BoardSession, AWakeUpRunsTheTicksDueAtMostFourAndOnAClearedBoardASecondsWorth) {
    constexpr double kP = TickPacer::kGranularityMs;
    {
        SCOPED_TRACE("in play");
        Session s;
        EXPECT_EQ(s.session.advanceTo(1000), 0) << "the first reading starts the clock";
        EXPECT_DOUBLE_EQ(s.session.nextWakeMs(), 1000 + kP);
        EXPECT_EQ(s.session.advanceTo(1000 + kP), 1);
        EXPECT_EQ(s.session.advanceTo(1000 + 12 * kP), BoardSession::kMostTicksAWake)
            << "a stall of ten ticks";
        EXPECT_DOUBLE_EQ(s.session.nextWakeMs(), 1000 + 13 * kP) << "the rest dropped";
        s.session.pause();
        EXPECT_EQ(s.session.advanceTo(60'000), 0) << "a paused clock catches nothing up";
        EXPECT_EQ(s.session.advanceTo(60'000 + kP), 1);
        EXPECT_EQ(ticksRun, 6);
        EXPECT_EQ(s.session.ticks(), 6u);
    }
    {
        SCOPED_TRACE("cleared");
        Session s({loadCleared, box_Click, countTick});
        ASSERT_TRUE(s.session.settled());
        s.session.advanceTo(0);
        EXPECT_DOUBLE_EQ(s.session.nextWakeMs(), 64 * kP) << "a cleared board wakes once a second";
        EXPECT_EQ(s.session.advanceTo(1000), 64);
        EXPECT_EQ(ticksRun, 64);
    }
}

TEST(BoardSession, ChangedSaysWhetherTheNextFrameMayDrawAnything) {
    Session s;
    EXPECT_TRUE(s.session.changed()) << "the first frame is owed";
    EXPECT_FALSE(s.session.frame().regions.empty());
    EXPECT_FALSE(s.session.changed());
    EXPECT_TRUE(s.session.frame().regions.empty()) << "nothing changed, yet something is drawn";

    const PointPx beside = s.onTarget({5, 5});  // the board between the cards
    EXPECT_FALSE(s.click(beside, 0));
    EXPECT_FALSE(s.session.changed()) << "a click on no card changed the board";

    s.session.placeOn(kClientWidthPx, kClientHeightPx);
    EXPECT_FALSE(s.session.changed()) << "the same target again";
    s.session.placeOn(800, 600);
    EXPECT_TRUE(s.session.changed()) << "a new target";
    s.session.frame();

    EXPECT_TRUE(s.click(s.cardCentre(2), 1000));
    EXPECT_TRUE(s.session.changed()) << "a card turned";
    EXPECT_FALSE(s.session.frame().regions.empty());

    s.session.invalidate();
    EXPECT_TRUE(s.session.changed()) << "a repaint asked for";
}

// A card a test puts somewhere lies there to the pixel, the next frame draws it there, and a
// click there turns it; the next tick holds it within the drift limits as ever.
TEST(BoardSession, AMovedCardLiesWhereItWasPutAndIsClickedThere) {
    Session s;
    s.session.frame();
    s.session.moveCard(4, 100, 578);
    EXPECT_EQ(wholePixels(elementRectPx(s.session.form().box[4])),
              (TargetRect{100, 578, 150, 150}));
    EXPECT_TRUE(s.session.changed()) << "the move is owed a frame";
    bool drawn = false;
    for (const Draw& d : s.session.frame().draws)
        drawn |= d.kind == DrawKind::Picture && d.rect == TargetRect{100, 578, 150, 150};
    EXPECT_TRUE(drawn) << "no draw of the card where it was put";
    EXPECT_TRUE(s.click(s.onTarget({175, 653}), 0));
    EXPECT_EQ(s.session.form().sel1, 4);

    s.session.moveCard(4, 100, 700);  // below the lowest a card drifts
    Session drifting({loadOnGrid, box_Click, Timer_Timer});
    drifting.session.moveCard(4, 100, 700);
    drifting.session.tick();
    EXPECT_LE(wholePixels(elementRectPx(drifting.session.form().box[4])).y, 579);
    s.session.moveCard(kCardCount, 0, 0);  // no such card: nothing moves
    EXPECT_EQ(wholePixels(elementRectPx(s.session.form().box[4])).y, 700);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(BoardSession, DumpTellsTheWholeBoardOneThingALine) {
    Session s;
    s.session.placeOn(2 * kClientWidthPx, 2 * kClientHeightPx);
    s.session.setPictureReady(Picture::Star, false);
    ASSERT_TRUE(s.click(s.cardCentre(9), 0));
    s.session.tick();
    const std::vector<std::string> lines = linesOf(s.session.dump());
    ASSERT_EQ(lines.size(), 6u + kCardCount) << s.session.dump();
    EXPECT_EQ(lines[0], dumpPlay(s.session.form()));
    EXPECT_EQ(lines[1], "banner=hidden ticks=1");
    EXPECT_EQ(lines[2], "placed 0 0 2466 1544");
    EXPECT_EQ(lines[3], "label 72 704 105 49");
    EXPECT_EQ(lines[4], "score-box 40 736 161 33");
    EXPECT_EQ(lines[5], "pictures 0 1 2 3 4 5 6 8");
    EXPECT_EQ(lines[6], "card 0 motif 0 picture 2 shown enabled 10 10 150 150");
    EXPECT_EQ(lines[6 + 9], "card 9 motif 2 picture 5 shown enabled 970 190 150 150");
}

}  // namespace
}  // namespace porukane

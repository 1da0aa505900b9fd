// A tick: every card drifts by r1 + 6 r2 - 7 r3 on each axis, held within 0..600 down and
// 0..1000 across; once no card is in play the banner shows and the music stops, on every tick.
#include "motion/timer_timer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board_dump.h"
#include "test_doubles.h"

namespace porukane {
namespace {

using test::describe;
using test::kLargestDrawBelowOne;
using test::RecordingSound;
using test::ScriptedRandom;

// Runs Timer_Timer on prepared boards with scripted draws, then compares card places, the banner
// and the recorded sound calls. A tick takes its draws in card order, six for each card, so the
// position of a draw in the script decides which card and axis it moves. quietBoard supplies a
// start from which no single step reaches a limit, and tickWith wraps one tick for tests that
// ignore sound. A script needs kDrawsPerTick draws for each tick: too few fail inside
// ScriptedRandom, and too many show up in drawsLeft.
constexpr int kDrawsPerCard = 6;
// 120 for the 20 cards. Card i's draws start at 6 * i: three for top, then three for left.
constexpr int kDrawsPerTick = kDrawsPerCard * kCardCount;

// A board with every card face down in the middle of the drift area.
BoardWindow quietBoard() {
    // A step is shorter than 7 units, so from 300 and 500 a single tick cannot touch the limits
    // and a card's move is its plain drift.
    BoardWindow form(boardLayout());
    for (int i = 0; i < kCardCount; ++i) {
        form.box[i].top = 300;
        form.box[i].left = 500;
    }
    return form;
}

// Runs one tick on form with the random source giving these draws; returns the draws it left.
std::size_t tickWith(BoardWindow& form, std::vector<float> draws) {
    ScriptedRandom random(std::move(draws));
    // Its record is dropped on return; tests that check sound build their own services.
    RecordingSound sound;
    Services services{random, sound};
    Timer_Timer(form, services);
    // 0 means the tick used up the script; running short is reported by the random source itself.
    return random.drawsLeft();
}

// Both ends are included.
struct Range {
    float lo;
    float hi;
};

// With both ends equal, the pair of comparisons in the test demands equality.
Range exactly(float v) {
    return {v, v};
}

// Start place, draws and expected place for one card; the draws are listed in the order they are
// taken.
struct DriftCase {
    std::string what;
    float startTop;
    float startLeft;
    std::array<float, 3> topDraws;
    std::array<float, 3> leftDraws;
    Range top;
    Range left;
};

TEST(TimerTimer, DriftStepsAndLimits) {
    // With this draw a step comes as near to 7 as a draw below 1 allows.
    constexpr float kMax = kLargestDrawBelowOne;
    // The weights case works out as 0.5 + 6 * 0.25 - 7 * 0.125 = 1.125, so top goes from 300 to
    // 301.125, and 0.75 - 7 * 0.5 = -2.75 takes left to 497.25. Such binary fractions are exact in
    // float, which permits equality. The nextafter bounds express "below 7" and "above 0" as
    // inclusive ends. From 1014 even the largest step down leaves about 1007, so the limit has to
    // apply after any step, whatever its direction.
    const std::vector<DriftCase> cases = {
        {"zero draws leave the card where it is",
         123.5f,
         456.25f,
         {0, 0, 0},
         {0, 0, 0},
         exactly(123.5f),
         exactly(456.25f)},
        {"each draw has its own weight: +1, +6, -7",
         300,
         500,
         {0.5f, 0.25f, 0.125f},
         {0.75f, 0, 0.5f},
         exactly(301.125f),
         exactly(497.25f)},
        {"a step below 0 is held at 0", 2, 2, {0, 0, 0.5f}, {0, 0, 0.5f}, exactly(0), exactly(0)},
        {"a step onto 0 stays at 0",
         3.5f,
         3.5f,
         {0, 0, 0.5f},
         {0, 0, 0.5f},
         exactly(0),
         exactly(0)},
        {"a step onto the limit stays at the limit",
         597,
         997,
         {0, 0.5f, 0},
         {0, 0.5f, 0},
         exactly(600),
         exactly(1000)},
        {"a quarter past the limit is held at the limit",
         600,
         1000,
         {0.25f, 0, 0},
         {0.25f, 0, 0},
         exactly(600),
         exactly(1000)},
        {"the largest step up stays short of +7",
         0,
         0,
         {kMax, kMax, 0},
         {kMax, kMax, 0},
         {6.999f, std::nextafter(7.0f, 0.0f)},
         {6.999f, std::nextafter(7.0f, 0.0f)}},
        {"the largest step down stays short of -7",
         7,
         7,
         {0, 0, kMax},
         {0, 0, kMax},
         {std::nextafter(0.0f, 1.0f), 0.001f},
         {std::nextafter(0.0f, 1.0f), 0.001f}},
        {"a card that starts beyond the left limit is brought back in one tick",
         515,
         1014,
         {0, 0, 0},
         {0, 0, 0},
         exactly(515),
         exactly(1000)},
        {"a card far beyond the left limit is brought back even on the largest step down",
         300,
         1014,
         {0, 0, 0},
         {0, 0, kMax},
         exactly(300),
         exactly(1000)},
    };

    // A card with neighbours on both sides, so draws that slip either way would show.
    constexpr int kCard = 7;
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWindow form = quietBoard();
        form.box[kCard].top = c.startTop;
        form.box[kCard].left = c.startLeft;
        // Zero draws for every other card, so a card that took another's draws would move.
        std::vector<float> draws(kDrawsPerTick, 0.0f);
        for (int k = 0; k < 3; ++k) {
            // For card 7 the top draws are 42 to 44 and the left draws 45 to 47.
            draws[kCard * kDrawsPerCard + k] = c.topDraws[k];
            draws[kCard * kDrawsPerCard + 3 + k] = c.leftDraws[k];
        }
        const std::size_t drawsLeft = tickWith(form, draws);

        const PictureElement& card = form.box[kCard];
        EXPECT_GE(card.top, c.top.lo) << describe(card);
        EXPECT_LE(card.top, c.top.hi) << describe(card);
        EXPECT_GE(card.left, c.left.lo) << describe(card);
        EXPECT_LE(card.left, c.left.hi) << describe(card);
        // The other cards had zero draws and must stand exactly where quietBoard put them.
        for (int i = 0; i < kCardCount; ++i) {
            if (i == kCard) continue;
            EXPECT_EQ(form.box[i].top, 300.0f) << "card " << i;
            EXPECT_EQ(form.box[i].left, 500.0f) << "card " << i;
        }
        EXPECT_EQ(drawsLeft, 0u);
    }
}

TEST(TimerTimer, DrawsGoCardByCardTopsThreeThenLeftsThree) {
    // 120 distinct draws: the way each card moved tells which draws it took.
    std::vector<float> draws;
    // 127 is prime, so k * 53 leaves a different remainder for each k below 127. The draws are
    // distinct multiples of 1/128 between 0 and 1, beginning 1/128, 54/128, 107/128.
    for (int k = 0; k < kDrawsPerTick; ++k) draws.push_back(float((k * 53) % 127 + 1) / 128.0f);
    BoardWindow form = quietBoard();
    // The source gets a copy, since draws is needed again below to work out the expected steps.
    ScriptedRandom random(draws);
    RecordingSound sound;
    Services services{random, sound};
    Timer_Timer(form, services);

    EXPECT_EQ(random.drawsLeft(), 0u);
    // The expected step from three draws in a row. Card 0's top gets (1 + 6 * 54 - 7 * 107) / 128
    // = -3.3125 and ends at 296.6875.
    auto step = [&](int first) {
        return double(draws[first]) + 6 * double(draws[first + 1]) - 7 * double(draws[first + 2]);
    };
    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_NEAR(form.box[i].top, 300 + step(kDrawsPerCard * i), 1e-3) << "card " << i;
        EXPECT_NEAR(form.box[i].left, 500 + step(kDrawsPerCard * i + 3), 1e-3) << "card " << i;
    }
}

TEST(TimerTimer, TakenCardStillMovesAndUsesItsSixDraws) {
    BoardWindow form = quietBoard();
    // The two flags of a taken card; neither may keep it from drifting.
    form.box[5].visible = false;
    form.box[5].enabled = false;
    std::vector<float> draws(kDrawsPerTick, 0.0f);
    draws[5 * kDrawsPerCard] = 0.5f;       // card 5's top: +0.5
    draws[5 * kDrawsPerCard + 3] = 0.25f;  // card 5's left: +0.25
    const std::size_t drawsLeft = tickWith(form, draws);

    EXPECT_EQ(form.box[5].top, 300.5f);
    EXPECT_EQ(form.box[5].left, 500.25f);
    // Had card 5 been skipped, card 6 would have taken its draws.
    EXPECT_EQ(form.box[6].top, 300.0f);
    EXPECT_EQ(form.box[6].left, 500.0f);
    EXPECT_EQ(drawsLeft, 0u);
}

TEST(TimerTimer, EveryCardEndsTheTickWithinTheLimitsAndBox20NeverMoves) {
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 engine(777);
    // Keeps 24 of the 32 bits, which a float holds exactly, and divides by 2 to the 24th. The
    // result lies from 0 up to kLargestDrawBelowOne; converting all 32 bits could round up to 1.
    auto draw24 = [&] { return float(engine() >> 8) / 16777216.0f; };
    // Reaches well past both limits, further than a step of 7 could make good, so only the limit
    // itself can bring a card back in one tick.
    std::uniform_real_distribution<float> anywhere(-20.0f, 1100.0f);
    BoardWindow form(boardLayout());
    const std::string holder = describe(form.box[20]);

    for (int tick = 0; tick < 500; ++tick) {
        // Every few ticks throw the cards anywhere, in bounds or not.
        if (tick % 10 == 0) {
            for (int i = 0; i < kCardCount; ++i) {
                form.box[i].top = anywhere(engine);
                form.box[i].left = anywhere(engine);
            }
        }
        std::vector<float> draws;
        for (int k = 0; k < kDrawsPerTick; ++k) draws.push_back(draw24());
        tickWith(form, draws);

        for (int i = 0; i < kCardCount; ++i) {
            const PictureElement& card = form.box[i];
            // ASSERT ends the test at the first stray card instead of reporting it again over
            // hundreds of ticks.
            ASSERT_TRUE(card.top >= 0 && card.top <= 600 && card.left >= 0 && card.left <= 1000)
                << "card " << i << " at " << describe(card) << " on tick " << tick;
        }
        ASSERT_EQ(describe(form.box[20]), holder) << "on tick " << tick;
    }
}

struct CompletionCase {
    std::string what;
    std::function<void(BoardWindow&)> setUp;
    bool complete;
};

// Stops before box 20, which has no part in whether the board is complete.
void takeAllCards(BoardWindow& form) {
    for (int i = 0; i < kCardCount; ++i) {
        form.box[i].visible = false;
        form.box[i].enabled = false;
    }
}

TEST(TimerTimer, BannerAndSilenceOnlyWhenNoCardIsEnabled) {
    // The enabled flag alone decides, which is why the hidden and shown cases set just one flag.
    // Cards 0 and 19 are the two ends of the range, where a loop that is one short would miss a
    // card.
    const std::vector<CompletionCase> cases = {
        {"every card in play", [](BoardWindow&) {}, false},
        {"every card taken", takeAllCards, true},
        {"only card 0 left",
         [](BoardWindow& f) {
             takeAllCards(f);
             f.box[0].visible = f.box[0].enabled = true;
         },
         false},
        {"only card 19 left",
         [](BoardWindow& f) {
             takeAllCards(f);
             f.box[19].visible = f.box[19].enabled = true;
         },
         false},
        {"a hidden card still enabled counts as in play",
         [](BoardWindow& f) {
             takeAllCards(f);
             f.box[11].enabled = true;
         },
         false},
        {"a shown card that is disabled does not count",
         [](BoardWindow& f) {
             takeAllCards(f);
             f.box[11].visible = true;
         },
         true},
        {"box(20) is no card of play",
         [](BoardWindow& f) {
             takeAllCards(f);
             f.box[20].enabled = true;
         },
         true},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWindow form = quietBoard();
        c.setUp(form);
        // Zero draws keep the cards still, but all 120 are needed because the tick takes them even
        // on a completed board.
        ScriptedRandom random(std::vector<float>(kDrawsPerTick, 0.0f));
        RecordingSound sound;
        Services services{random, sound};
        Timer_Timer(form, services);

        // The built board starts with Clear hidden, so false here means the tick left it so.
        EXPECT_EQ(form.Clear.visible, c.complete);
        if (c.complete) {
            // ASSERT, because the next lines index into calls and must not run when it is empty.
            ASSERT_EQ(sound.calls.size(), 1u);
            // A null name is the request to stop.
            EXPECT_FALSE(sound.calls[0].name.has_value());
            EXPECT_EQ(sound.calls[0].flags, 0u);
        } else {
            EXPECT_TRUE(sound.calls.empty());
        }
    }
}

TEST(TimerTimer, CompletedBoardShowsBannerAndStopsMusicOnEveryTickWhileCardsMoveOn) {
    BoardWindow form = quietBoard();
    takeAllCards(form);
    // Starts empty; each round below adds the draws for its own tick.
    ScriptedRandom random;
    RecordingSound sound;
    Services services{random, sound};

    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        std::vector<float> draws(kDrawsPerTick, 0.0f);
        // Steps of 3 land on the first draw of each axis, the one with weight 1.
        for (int k = 0; k < kDrawsPerTick; k += 3) draws[k] = 0.5f;  // every axis steps +0.5
        random.script(draws);
        form.Clear.visible = false;  // so that this tick's own write is seen
        Timer_Timer(form, services);

        EXPECT_TRUE(form.Clear.visible);
        // One more stop call on each tick, so the total equals the tick number; a stop made only
        // on completion would fail at tick 2.
        ASSERT_EQ(sound.calls.size(), std::size_t(tick));
        EXPECT_FALSE(sound.calls.back().name.has_value());
        // The steps add up from tick to tick: 300.5, 301, 301.5, all exact in float.
        EXPECT_EQ(form.box[0].top, 300.0f + 0.5f * float(tick));
        EXPECT_EQ(form.box[19].left, 500.0f + 0.5f * float(tick));
    }
}

}  // namespace
}  // namespace porukane

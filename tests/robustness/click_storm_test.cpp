// A minute of clicking at 100 clicks a second, played through the window's event path in
// simulated time (64 ticks a second in between, a paint each display refresh): every click that
// the player completes on a card reaches box_Click once, no other does, and the pick invariants
// hold after each one. Runs with SDL's offscreen video and dummy audio drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

#include "input/pointer_clicks.h"
#include "watched_handlers.h"

namespace porukane::robustness {
namespace {

class StormTest : public ::testing::Test {
  protected:
    void SetUp() override { newGame(); }

    // A new run: a fresh window, and the score and misses start from nothing.
    void newGame() {
        app.reset();
        seen.clicks = 0;
        seen.misses = 0;
        seen.soundCalls.clear();
        watch = &seen;
        app = BoardApp::open(boardLayout(), kWatchedHandlers);
        ASSERT_TRUE(app);
    }
    void TearDown() override {
        app.reset();
        watch = nullptr;
    }

    void mouse(Uint32 type, PointPx p, Uint32 timeMs) {
        SDL_Event e{};
        e.type = type;
        e.button.timestamp = timeMs;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = int(p.x);
        e.button.y = int(p.y);
        ASSERT_TRUE(app->handle(e));
    }

    Watch seen;
    std::unique_ptr<BoardApp> app;
};

TEST_F(StormTest, AMinuteOfClicksAtAHundredASecondReachesBoxClickExactlyAsCompleted) {
    constexpr int kClicksPerSecond = 100;
    constexpr int kSeconds = 60;
    std::mt19937 rng(20241224);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };

    int expected = 0;  // completed clicks on cards, over all games
    int reachedBoxClick = 0;
    int misses = 0;
    int games = 0;
    int doubleClicks = 0;
    // The press before, as the classic desktop's double-click rule sees it: 500 ms, 4 x 4 px.
    struct {
        Hit on;
        PointPx at{-100, -100};
        Uint32 timeMs = 0;
        bool opensDoubleClick = false;
    } last;
    double ticksDue = 0;
    double paintsDue = 0;
    for (int n = 0; n < kClicksPerSecond * kSeconds; ++n) {
        // A cleared board: the player starts the next game.
        if (app->form().Clear.visible) {
            ++games;
            reachedBoxClick += seen.clicks;
            misses += seen.misses;
            newGame();
            ASSERT_FALSE(HasFatalFailure());
            last = {};  // the new window has seen no press yet
        }
        const BoardWindow& form = app->form();
        // Mostly at a card, some anywhere in the window (the banner, the texts, the board).
        PointPx at{uniform(0, kClientWidthPx), uniform(0, kClientHeightPx)};
        if (n % 4 != 0) {
            const RectPx r =
                elementRectPx(form.box[std::uniform_int_distribution<int>(0, kCardCount - 1)(rng)]);
            at = {uniform(r.x, r.x + r.w), uniform(r.y, r.y + r.h)};
        }
        at = {double(int(at.x)), double(int(at.y))};
        // Now and then a second press on the spot just pressed: the second press of a
        // double-click when it falls on the same element, which starts no click.
        if (n % 7 == 3) at = last.at;
        const Uint32 pressMs = Uint32(n * 1000 / kClicksPerSecond);

        const Hit pressedOn = topmostAt(form, at);
        const bool secondOfDoubleClick =
            last.opensDoubleClick && pressedOn.kind == last.on.kind &&
            pressedOn.card == last.on.card && pressMs - last.timeMs <= 500 &&
            std::abs(at.x - last.at.x) <= 2 && std::abs(at.y - last.at.y) <= 2;
        last = {pressedOn, at, pressMs, !secondOfDoubleClick};
        if (secondOfDoubleClick && pressedOn.kind == HitKind::Card) ++doubleClicks;
        std::optional<int> pressed;
        if (!secondOfDoubleClick && pressedOn.kind == HitKind::Card &&
            form.box[pressedOn.card].enabled)
            pressed = pressedOn.card;
        mouse(SDL_MOUSEBUTTONDOWN, at, pressMs);

        // Ticks due by now run between the press and the release: the card may drift away.
        for (ticksDue += 64.0 / kClicksPerSecond; ticksDue >= 1; --ticksDue) app->tick();
        PointPx releaseAt = at;
        if (n % 11 == 5)
            releaseAt = {double(kClientWidthPx - 1), double(kClientHeightPx - 1)};  // slid off
        bool completes = false;
        if (pressed) {
            const PictureElement& card = form.box[*pressed];
            completes = card.visible && card.enabled && elementRectPx(card).contains(releaseAt);
        }
        const int before = seen.clicks;
        mouse(SDL_MOUSEBUTTONUP, releaseAt, pressMs + 5);
        if (completes) {
            ++expected;
            ASSERT_EQ(seen.clicks, before + 1)
                << "click " << n << " on card " << *pressed << " was lost";
            EXPECT_EQ(seen.lastIndex, *pressed) << "click " << n;
        } else {
            ASSERT_EQ(seen.clicks, before)
                << "click " << n << " reached box_Click though not completed";
        }
        expectPickInvariants(form, seen.misses);
        if (HasFatalFailure() || HasFailure()) return;

        for (paintsDue += 60.0 / kClicksPerSecond; paintsDue >= 1; --paintsDue) app->present();
    }
    reachedBoxClick += seen.clicks;
    misses += seen.misses;
    EXPECT_EQ(reachedBoxClick, expected);
    EXPECT_GT(expected, 1000) << "the storm hardly ever hit a card";
    EXPECT_GT(misses, 0);
    EXPECT_GT(games, 0) << "no board was cleared in a minute of clicking";
    EXPECT_GT(doubleClicks, 0) << "no double-click on a card in the storm";
    std::printf("%d clicks on cards, %d games cleared, %d misses, %d double-clicks on cards\n",
                expected, games, misses, doubleClicks);
}

TEST_F(StormTest, ClosingTheWindowMidPickCallsNoSound) {
    for (int t = 0; t < 3; ++t) app->tick();
    const PointPx centre{elementRectPx(app->form().box[0]).x + 75,
                         elementRectPx(app->form().box[0]).y + 75};
    const Hit hit = topmostAt(app->form(), centre);
    ASSERT_EQ(hit.kind, HitKind::Card);
    mouse(SDL_MOUSEBUTTONDOWN, centre, 1000);
    mouse(SDL_MOUSEBUTTONUP, centre, 1050);
    ASSERT_EQ(app->form().flag, 1) << "the click did not turn a card";
    ASSERT_EQ(seen.soundCalls, std::vector<std::string>{"musicbox.wav"});

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(app->handle(quit)) << "closing the window did not end the loop";
    EXPECT_EQ(seen.soundCalls, std::vector<std::string>{"musicbox.wav"})
        << "closing made a sound call";
    app.reset();
    EXPECT_EQ(seen.soundCalls, std::vector<std::string>{"musicbox.wav"})
        << "closing made a sound call";
}

}  // namespace
}  // namespace porukane::robustness

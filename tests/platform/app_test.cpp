// The whole game through the platform, headless: mouse events in, pixels and captured audio out.
// Runs with SDL's offscreen video driver and its disk audio driver (see CMakeLists.txt).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "board/form_load.h"
#include "input/pointer_clicks.h"
#include "motion/timer_timer.h"
#include "platform/board_app.h"
#include "platform/picture_decoding.h"
#include "rules/box_click.h"

namespace porukane {
namespace {

std::vector<unsigned char> regionBytes(SDL_Surface* s, const SDL_Rect& r) {
    std::vector<unsigned char> bytes;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + r.x * 4;
        bytes.insert(bytes.end(), row, row + r.w * 4);
    }
    return bytes;
}

std::vector<unsigned char> capturedAudio() {
    std::ifstream in(std::getenv("SDL_DISKAUDIOFILE"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool allZero(const unsigned char* begin, const unsigned char* end) {
    return std::all_of(begin, end, [](unsigned char b) { return b == 0; });
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class BoardAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = BoardApp::open(boardLayout(), {Form_Load, box_Click, Timer_Timer});
        ASSERT_TRUE(app);
    }

    SDL_Surface* screen() { return SDL_GetWindowSurface(app->window()); }

    // An event afterMs after the one before, by SDL's event clock: by default long enough for no
    // two presses to make a double-click.
    void mouse(Uint32 type, int x, int y, Uint32 afterMs = 600) {
        eventMs += afterMs;
        SDL_Event e{};
        e.type = type;
        e.button.timestamp = eventMs;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_TRUE(app->handle(e));
    }

    // A whole pixel where the card is the topmost element, drifting the board until there is one.
    std::optional<SDL_Point> visiblePointOf(int card) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const RectPx r = elementRectPx(app->form().box[card]);
            for (int y = int(r.y) + 1; y < int(r.y + r.h); y += 5)
                for (int x = int(r.x) + 1; x < int(r.x + r.w); x += 5) {
                    const Hit hit = topmostAt(app->form(), {double(x), double(y)});
                    if (hit.kind == HitKind::Card && hit.card == card) return SDL_Point{x, y};
                }
            app->tick();
        }
        return std::nullopt;
    }

    void click(int card) {
        const auto p = visiblePointOf(card);
        ASSERT_TRUE(p) << "card " << card << " stays covered";
        mouse(SDL_MOUSEBUTTONDOWN, p->x, p->y);
        mouse(SDL_MOUSEBUTTONUP, p->x, p->y);
        app->tick();
        app->present();
    }

    std::unique_ptr<BoardApp> app;
    Uint32 eventMs = 0;
};

TEST_F(BoardAppTest, WholeGamePlayedWithTheMouseEndsWithTheBannerAndSilence) {
    const SDL_Rect scoreBox{40, 736, 161, 33};
    const SDL_Rect banner{232, 272, 796, 150};
    app->present();
    const auto scoreZero = regionBytes(screen(), scoreBox);
    sleepMs(400);  // let the music play a while
    ASSERT_FALSE(capturedAudio().empty()) << "the disk audio driver captured nothing";

    // Cards 0 and 1 form a pair; clicking 2 settles them and turns 2; 3 is its partner, and so on.
    for (int card = 0; card < kCardCount; ++card) {
        click(card);
        if (card == 2) {
            EXPECT_EQ(app->form().SCORE.text, "10");
            EXPECT_NE(regionBytes(screen(), scoreBox), scoreZero) << "the score box still shows 0";
        }
    }
    ASSERT_EQ(app->form().flag, 2);
    // The last pair is settled by clicking one of its own cards: both go, no pick is left.
    click(kCardCount - 1);
    EXPECT_EQ(app->form().SCORE.text, "100");
    for (int i = 0; i < kCardCount; ++i) EXPECT_FALSE(app->form().box[i].enabled) << i;
    // click() ticked once after that last click: the banner shows and the music stopped.
    EXPECT_TRUE(app->form().Clear.visible);
    const auto bannerShown = regionBytes(screen(), banner);

    const auto atStop = capturedAudio().size();
    sleepMs(500);
    const auto audio = capturedAudio();
    ASSERT_GT(audio.size(), atStop + 8192) << "the audio device stopped running";
    EXPECT_TRUE(allZero(audio.data() + atStop + 4096, audio.data() + audio.size()))
        << "music still heard";
    EXPECT_FALSE(allZero(audio.data(), audio.data() + atStop))
        << "no music was heard before the end";

    // Later ticks move hidden cards only: nothing on the screen changes.
    for (int t = 0; t < 10; ++t) app->tick();
    app->present();
    EXPECT_EQ(regionBytes(screen(), banner), bannerShown);
}

TEST_F(BoardAppTest, DoubleClickTurnsOnlyOnceAndAReleaseOffTheCardIsNoClick) {
    const auto p = visiblePointOf(5);
    ASSERT_TRUE(p);
    mouse(SDL_MOUSEBUTTONDOWN, p->x, p->y);
    mouse(SDL_MOUSEBUTTONUP, p->x, p->y, 80);
    mouse(SDL_MOUSEBUTTONDOWN, p->x, p->y, 80);
    mouse(SDL_MOUSEBUTTONUP, p->x, p->y, 80);
    EXPECT_EQ(app->form().flag, 1);
    EXPECT_EQ(app->form().sel1, 5);

    const auto q = visiblePointOf(9);
    ASSERT_TRUE(q);
    mouse(SDL_MOUSEBUTTONDOWN, q->x, q->y);
    mouse(SDL_MOUSEBUTTONUP, kClientWidthPx - 1, 0);
    EXPECT_EQ(app->form().flag, 1) << "a press on a card released elsewhere turned it";
}

// A player who knows where a pair lies clicks both cards within half a second: a press 20 px from
// the one before, on another card, is a click of its own.
TEST_F(BoardAppTest, TwoQuickClicksOnTwoNeighbouringCardsTurnBoth) {
    constexpr int kApartPx = 20;
    std::optional<std::pair<SDL_Point, Hit>> first;
    std::optional<Hit> second;
    for (int attempt = 0; attempt < 200 && !second; ++attempt) {
        for (int y = 1; y < kClientHeightPx && !second; y += 3)
            for (int x = 1; x + kApartPx < kClientWidthPx && !second; x += 3) {
                const Hit a = topmostAt(app->form(), {double(x), double(y)});
                const Hit b = topmostAt(app->form(), {double(x + kApartPx), double(y)});
                if (a.kind == HitKind::Card && b.kind == HitKind::Card && a.card != b.card) {
                    first = {SDL_Point{x, y}, a};
                    second = b;
                }
            }
        if (!second) app->tick();
    }
    ASSERT_TRUE(second) << "no two cards ever lay side by side";
    const SDL_Point p = first->first;
    mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
    mouse(SDL_MOUSEBUTTONUP, p.x, p.y, 40);
    mouse(SDL_MOUSEBUTTONDOWN, p.x + kApartPx, p.y, 80);
    mouse(SDL_MOUSEBUTTONUP, p.x + kApartPx, p.y, 40);
    EXPECT_EQ(app->form().flag, 2) << "the second card did not turn";
    EXPECT_EQ(app->form().sel1, first->second.card);
    EXPECT_EQ(app->form().sel2, second->card);
}

// In a window twice the laid-out size (a 200 % display) the board is drawn from the twice-as-dense
// pictures as they are, and a whole game plays by clicks at the window's pixels: the banner
// at the end is the dense banner, pixel for pixel.
TEST_F(BoardAppTest, WholeGamePlaysInAWindowOfTwiceTheSizeDrawnFromTheDenserPictures) {
    SDL_SetWindowSize(app->window(), 2 * kClientWidthPx, 2 * kClientHeightPx);
    SDL_PumpEvents();
    for (SDL_Event e; SDL_PollEvent(&e);) ASSERT_TRUE(app->handle(e));
    app->present();
    ASSERT_EQ(screen()->w, 2 * kClientWidthPx);
    ASSERT_EQ(screen()->h, 2 * kClientHeightPx);
    const auto clickAtTwice = [this](int card) {
        const auto p = visiblePointOf(card);
        ASSERT_TRUE(p) << "card " << card << " stays covered";
        mouse(SDL_MOUSEBUTTONDOWN, 2 * p->x + 1, 2 * p->y + 1);
        mouse(SDL_MOUSEBUTTONUP, 2 * p->x + 1, 2 * p->y + 1);
        app->tick();
        app->present();
    };
    for (int card = 0; card < kCardCount; ++card) clickAtTwice(card);
    clickAtTwice(kCardCount - 1);
    EXPECT_EQ(app->form().SCORE.text, "100");
    ASSERT_TRUE(app->form().Clear.visible);

    const Surface banner = decodePicture(Picture::Banner, screen()->format->format, 2);
    ASSERT_TRUE(banner);
    const RectPx at = elementRectPx(app->form().Clear);
    const SDL_Rect shown{2 * int(std::lround(at.x)), 2 * int(std::lround(at.y)), banner->w,
                         banner->h};
    EXPECT_EQ(regionBytes(screen(), shown),
              regionBytes(banner.get(), {0, 0, banner->w, banner->h}));
}

// A resized window shows the whole board scaled uniformly, centred between black bars, and a
// click lands on the card drawn under the pointer.
TEST_F(BoardAppTest, ResizedWindowScalesTheBoardAndItsClicks) {
    SDL_SetWindowSize(app->window(), 1000, 1000);
    SDL_PumpEvents();
    for (SDL_Event e; SDL_PollEvent(&e);) ASSERT_TRUE(app->handle(e));
    app->present();
    SDL_Surface* s = screen();
    ASSERT_EQ(s->w, 1000);
    ASSERT_EQ(s->h, 1000);
    const double scale = 1000.0 / kClientWidthPx;
    const int barPx = (1000 - int(kClientHeightPx * scale)) / 2;
    const auto colourAt = [&](int x, int y) {
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
        SDL_Color c{};
        SDL_GetRGB(p, s->format, &c.r, &c.g, &c.b);
        return c;
    };
    for (const auto& [x, y] : {std::pair{500, barPx / 2}, std::pair{10, 1000 - barPx / 2}}) {
        const SDL_Color c = colourAt(x, y);
        EXPECT_EQ(c.r + c.g + c.b, 0) << "letterbox at " << x << "," << y;
    }
    // The board's blue fills the scaled area's corner.
    const SDL_Color corner = colourAt(2, barPx + 2);
    EXPECT_GT(corner.b, 150);

    // A window pixel whose point on the board lies on card 11, on top.
    ASSERT_TRUE(visiblePointOf(11));
    const RectPx card = elementRectPx(app->form().box[11]);
    int x = -1, y = -1;
    for (int wy = barPx + int(card.y * scale); wy < barPx + int((card.y + card.h) * scale) && x < 0;
         ++wy)
        for (int wx = int(card.x * scale); wx < int((card.x + card.w) * scale); ++wx) {
            const Hit hit = topmostAt(app->form(), {wx / scale, (wy - barPx) / scale});
            if (hit.kind == HitKind::Card && hit.card == 11) {
                x = wx;
                y = wy;
                break;
            }
        }
    ASSERT_GE(x, 0) << "card 11 is covered";
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
    EXPECT_EQ(app->form().flag, 1);
    EXPECT_EQ(app->form().sel1, 11);
}

TEST_F(BoardAppTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(app->handle(quit));
}

}  // namespace
}  // namespace porukane

// The desktop's outer loop: waits for an event or the next tick, whichever comes first, and
// repeats the board window's steps until the window is closed. The ticks are paced by the core's
// clock (motion/tick_pacer.h); the drawing follows the display's refresh.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "motion/tick_pacer.h"
#include "platform/board_app.h"

namespace porukane {

namespace {

constexpr int kFallbackRefreshHz = 60;
// The loop wakes for each tick in play, so one tick a wake-up.
constexpr int kPlayTicksPerWake = 1;
// Once the board is cleared, a second's worth of ticks is run at each wake-up.
constexpr int kSettledTicksPerWake = static_cast<int>(TickPacer::kTicksPerSecond);

// The performance counter in milliseconds, counted from the first call.
double nowMs() {
    static const Uint64 origin = SDL_GetPerformanceCounter();
    static const double msPerCount = 1000.0 / double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter() - origin) * msPerCount;
}

double refreshPeriodMs(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int hz = kFallbackRefreshHz;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
        mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    return 1000.0 / hz;
}

// The board is cleared: the banner shows and no card does. A tick then moves hidden cards only,
// and no click can reach a card: nothing on the screen can change any more.
bool settled(const BoardWindow& form) {
    if (!form.Clear.visible) return false;
    for (int i = 0; i < kCardCount; ++i)
        if (form.box[i].visible) return false;
    return true;
}

// When the loop wakes, and what it does then: the ticks due, and the drawing, at most once per
// display refresh and nothing when nothing visible changed. Time is cut into refresh periods; at
// most one present falls in each.
class LoopSteps {
  public:
    LoopSteps(BoardApp& app, double refreshPeriodMs) : app_(app), refreshMs_(refreshPeriodMs) {
        // Ticks are due from the moment the board shows.
        pacer_.start(nowMs());
    }

    // Milliseconds until advance() has something to do: how long the loop may wait for events.
    int msUntilDue() const {
        const double now = nowMs();
        double deadline = pacer_.nextDueMs();
        // On a cleared board the ticks change nothing that shows: they are run a second's worth
        // at a time, and the loop sleeps in between instead of waking 64 times a second.
        if (settled(app_.form())) {
            deadline = pacer_.nextDueMs(kSettledTicksPerWake - 1);
            // A repaint asked for (the window was exposed) waits for the next refresh only.
            if (app_.changed()) deadline = std::min(deadline, (slot(now) + 1) * refreshMs_);
        }
        // In play, what changed is drawn at the next tick's wake-up: it comes sooner than the
        // next refresh, and a tick more to draw by then changes nothing. Waking once a tick, not
        // once a tick and once a refresh, halves the wake-ups.
        return deadline > now ? int(deadline - now) + 1 : 0;
    }

    // The ticks due by now (missed ones dropped, as after a stall), then the drawing when
    // something changed and no present fell in this refresh period yet.
    void advance() {
        const double now = nowMs();
        const int most = settled(app_.form()) ? kSettledTicksPerWake : kPlayTicksPerWake;
        for (int n = pacer_.due(now, most); n > 0; --n) app_.tick();
        if (app_.changed() && slot(now) != lastPresentSlot_) {
            app_.present();
            lastPresentSlot_ = slot(now);
        }
    }

  private:
    double slot(double ms) const { return std::floor(ms / refreshMs_); }

    BoardApp& app_;
    double refreshMs_;
    TickPacer pacer_;
    double lastPresentSlot_ = -1;
};

}  // namespace

void BoardApp::run() {
    LoopSteps steps(*this, refreshPeriodMs(window()));
    for (;;) {
        // Clicks and ticks, one at a time, in the order they arrive.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, steps.msUntilDue()) && !handle(event)) return;
        if (!handleWaiting()) return;
        steps.advance();
    }
}

int runBoardWindow(const Layout& layout, const Handlers& handlers) {
    std::unique_ptr<BoardApp> app = BoardApp::open(layout, handlers);
    if (!app) return 1;
    app->run();
    return 0;
}

}  // namespace porukane

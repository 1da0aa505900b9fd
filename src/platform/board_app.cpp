// The desktop's front end on SDL: the window built from the layout, SDL's events turned into the
// session's calls, the session's frames painted, and the loop that waits for an event or the
// next tick, whichever comes first.
#include "platform/board_app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "platform/desktop_session.h"
#include "platform/double_click_rule.h"
#include "platform/host.h"
#include "platform/painter_setup.h"
#include "platform/system_sound.h"
#include "platform/window_presenter.h"

namespace porukane {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using Window = std::unique_ptr<SDL_Window, WindowDeleter>;

constexpr int kFallbackRefreshHz = 60;

// SDL falls back to an invisible window when there is no display. Unless a driver was asked
// for by name (tests do), only drivers that show something are tried, and wayland only where it
// could connect: without a runtime folder libwayland would print its own complaint.
void limitToVisibleDrivers() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return;
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    const bool waylandReachable =
        SDL_getenv("XDG_RUNTIME_DIR") || (waylandDisplay && waylandDisplay[0] == '/');
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !waylandReachable) continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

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

}  // namespace

struct BoardApp::Impl {
    Impl(const Layout& layout, const Handlers& handlers, Window w, BoardPainter painter)
        : sound(makeSystemSound()),
          session(layout, handlers, {*sound, systemDoubleClickRule()}),
          window(std::move(w)),
          presenter(window.get(), std::move(painter)) {}

    std::unique_ptr<SoundService> sound;
    BoardSession session;
    Window window;
    Presenter presenter;
    // SDL's event times are milliseconds in 32 bits: counted on here past their wrap (49 days).
    Uint32 lastEventMs = 0;
    std::uint64_t eventClockMs = 0;

    std::uint64_t eventTimeMs(Uint32 timestamp) {
        eventClockMs += Uint32(timestamp - lastEventMs);
        lastEventMs = timestamp;
        return eventClockMs;
    }
};

BoardApp::BoardApp(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BoardApp::~BoardApp() {
    impl_.reset();
    TTF_Quit();
    SDL_Quit();
}

std::unique_ptr<BoardApp> BoardApp::open(const Layout& layout, const Handlers& handlers) {
    // Before any other thread runs: it changes this process's environment.
    quietDesktopSession();
    // The fonts and the pictures are made meanwhile, each on a worker thread. The pictures are
    // decoded into the window surface's likely format before the window exists, and decoded
    // again should its format turn out to be another.
    PreparedText text;
    PreparedPictures pictures;
    const std::function<void()> textMade =
        startBeside([&text, &layout] { text = prepareText(layout); });
    const std::function<void()> picturesMade =
        startBeside([&pictures] { pictures = preparePictures(likelyWindowPixelFormat()); });
    auto giveUp = [&textMade, &picturesMade, &text] {
        textMade();
        picturesMade();
        text = PreparedText{};  // its fonts close before TTF_Quit
        TTF_Quit();
    };

    // The window surface as the X server's shared image: no OpenGL between the game and the screen.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click that activates the window also counts, as on the classic desktop.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Windows: the game draws at each monitor's own resolution, so the system never stretches it
    // (its manifest says the same to Windows itself). SDL's scaling to points stays off: SDL 2.26
    // makes the window surface the size of the window in points and copies it to the screen pixel
    // for pixel, so with it a 150 % display would show the board in the top-left two-thirds.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
    limitToVisibleDrivers();
    // main() is the game's own, not SDL_main: SDL is told so (it matters on Windows only).
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "porukane: no display to open the window on (is DISPLAY set?): %s\n",
                     SDL_GetError());
        giveUp();
        return nullptr;
    }

    // 1. Build the window from its layout, hidden until the start of play is done. It may be
    // resized: the board scales within it.
    Window window(SDL_CreateWindow(
        std::string(layout.caption).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        layout.clientPx.width, layout.clientPx.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (window) fitToScreen(window.get());
    SDL_Surface* screen = window ? SDL_GetWindowSurface(window.get()) : nullptr;
    if (!screen) {
        std::fprintf(stderr, "porukane: cannot open the window: %s\n", SDL_GetError());
        window.reset();
        giveUp();
        SDL_Quit();
        return nullptr;
    }
    watchForWindowDestroyed(window.get());
    titleForEveryWindowManager(window.get());
    // The window's pixels are new memory (on X, the server's shared image): touching them now,
    // while the pictures are still being decoded, spares the first paint that cost.
    // A window larger than the laid-out board (a scaled display) draws from a denser set of
    // pictures: decoded beside too, now that the window's size and format are known.
    const Uint32 screenFormat = screen->format->format;
    const double boardScale = placementOn(screen->w, screen->h).scale;
    PreparedDenseSet dense;
    std::function<void()> denseMade = [] {};
    if (pictureDensityFor(boardScale) > 1)
        denseMade = startBeside([&dense, boardScale, screenFormat] {
            dense = prepareDenseSet(boardScale, screenFormat);
        });
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    picturesMade();
    textMade();
    denseMade();
    if (pictures.icon) SDL_SetWindowIcon(window.get(), pictures.icon.get());
    BoardPainter painter =
        makePainter(std::move(text), std::move(pictures), screenFormat, std::move(dense));
    std::unique_ptr<BoardApp> app(new BoardApp(
        std::make_unique<Impl>(layout, handlers, std::move(window), std::move(painter))));
    Impl& a = *app->impl_;

    // 2. The start of play, before the first click or tick. Its music starts once the board shows.
    a.session.start();

    // 3. Show the window with the board drawn: painted before it is mapped, and the same pixels
    // pushed again once it is (an unmapped X window keeps none of them).
    a.presenter.present(a.session);
    SDL_ShowWindow(a.window.get());
    SDL_UpdateWindowSurface(a.window.get());
    a.session.boardShown();
    return app;
}

const BoardSession& BoardApp::session() const {
    return impl_->session;
}
SDL_Window* BoardApp::window() const {
    return impl_->window.get();
}

bool BoardApp::handle(const SDL_Event& event) {
    Impl& a = *impl_;
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_SYSWMEVENT:  // the window destroyed by another program ends the game as closing
            return !windowDestroyedFromOutside(event);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                a.presenter.remeasure();
                a.session.invalidate();
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // SDL's own click count is the window's, within 32 px: a quick press on a neighbouring
            // card would count as a double-click. The session's click rule tells them apart per
            // card, in the window's points.
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const PointPx at = a.presenter.toTarget(event.button.x, event.button.y);
            a.session.press(at.x, at.y, {double(event.button.x), double(event.button.y)},
                            a.eventTimeMs(event.button.timestamp));
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const PointPx at = a.presenter.toTarget(event.button.x, event.button.y);
            a.session.release(at.x, at.y);
            break;
        }
        default:
            break;
    }
    return true;
}

void BoardApp::tick() {
    impl_->session.tick();
}

void BoardApp::present() {
    impl_->presenter.present(impl_->session);
}

bool BoardApp::handleWaiting() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!handle(event)) return false;
    return true;
}

// Time is cut into display refresh periods, and at most one present falls in each: the drawing
// follows the display, at most once a refresh and nothing when nothing visible changed.
void BoardApp::run() {
    BoardSession& session = impl_->session;
    const double refreshMs = refreshPeriodMs(window());
    const auto slot = [refreshMs](double ms) { return std::floor(ms / refreshMs); };
    double lastPresentSlot = -1;
    for (;;) {
        // In play, what changed is drawn at the next tick's wake-up: it comes sooner than the
        // next refresh, and a tick more to draw by then changes nothing. Waking once a tick, not
        // once a tick and once a refresh, halves the wake-ups. On a cleared board the session
        // wakes the loop once a second; a repaint asked for (the window exposed) waits for the
        // next refresh only.
        const double now = nowMs();
        double wake = session.nextWakeMs();
        if (session.settled() && session.changed())
            wake = std::min(wake, (slot(now) + 1) * refreshMs);
        const int waitMs = wake > now ? int(wake - now) + 1 : 0;
        // Clicks and ticks, one at a time, in the order they arrive.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs) && !handle(event)) return;
        if (!handleWaiting()) return;
        const double at = nowMs();
        session.advanceTo(at);
        if (session.changed() && slot(at) != lastPresentSlot) {
            present();
            lastPresentSlot = slot(at);
        }
    }
}

int runBoardWindow(const Layout& layout, const Handlers& handlers) {
    std::unique_ptr<BoardApp> app = BoardApp::open(layout, handlers);
    if (!app) return 1;
    app->run();
    return 0;
}

}  // namespace porukane

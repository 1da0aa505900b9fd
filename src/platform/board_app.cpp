// The SDL side of the board window: building it and the steps of its loop (the events, a tick,
// presenting). The outer loop that repeats them is desktop_loop.cpp.
#include "platform/board_app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "board/clock_random.h"
#include "drawing/board_drawing.h"
#include "input/pointer_clicks.h"
#include "platform/desktop_session.h"
#include "platform/double_click_rule.h"
#include "platform/held_sound.h"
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

}  // namespace

struct BoardApp::Impl {
    Impl(const Layout& layout, const Handlers& h, Window w, BoardPainter painter)
        : handlers(h),
          window(std::move(w)),
          presenter(window.get(), layout, std::move(painter)),
          form(layout) {}

    Handlers handlers;
    Window window;
    Presenter presenter;
    BoardWindow form;
    ClockRandom random;
    SystemSound sound;
    HeldSound heldSound{sound};
    Services services{random, heldSound};
    ClickTracker clicks{systemDoubleClickRule()};
    // SDL's event times are milliseconds in 32 bits: counted on here past their wrap (49 days).
    Uint32 lastEventMs = 0;
    std::uint64_t eventClockMs = 0;
    bool changed = false;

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
    // The fonts and the pictures are made meanwhile, each on a worker thread where there are
    // threads. The pictures are decoded into the window surface's likely format before the window
    // exists, and decoded again should its format turn out to be another.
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

    // 1. Build the window from its layout, hidden until the start of play is done.
    Window window(
        SDL_CreateWindow(std::string(layout.caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                         SDL_WINDOWPOS_UNDEFINED, layout.clientPx.width, layout.clientPx.height,
                         SDL_WINDOW_HIDDEN | (windowResizable() ? SDL_WINDOW_RESIZABLE : 0)));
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
    a.handlers.Form_Load(a.form, a.services);

    // 3. Show the window with the board drawn: painted before it is mapped, and the same pixels
    // pushed again once it is (an unmapped X window keeps none of them).
    a.presenter.present(a.form);
    SDL_ShowWindow(a.window.get());
    SDL_UpdateWindowSurface(a.window.get());
    a.heldSound.release();
    return app;
}

const BoardWindow& BoardApp::form() const {
    return impl_->form;
}
SDL_Window* BoardApp::window() const {
    return impl_->window.get();
}
bool BoardApp::changed() const {
    return impl_->changed;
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
                a.presenter.invalidate();
                a.changed = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL's own click count is the window's, within 32 px: a quick press on a neighbouring
            // card would count as a double-click. The click rule tells them apart per card.
            if (event.button.button == SDL_BUTTON_LEFT)
                a.clicks.press(a.form, a.presenter.toClient(event.button.x, event.button.y),
                               {double(event.button.x), double(event.button.y)},
                               a.eventTimeMs(event.button.timestamp));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            if (auto card = a.clicks.release(
                    a.form, a.presenter.toClient(event.button.x, event.button.y))) {
                a.handlers.box_Click(a.form, static_cast<std::int16_t>(*card));
                a.changed = true;
            }
            break;
        default:
            break;
    }
    return true;
}

void BoardApp::tick() {
    impl_->handlers.Timer_Timer(impl_->form, impl_->services);
    impl_->changed = true;
}

void BoardApp::present() {
    impl_->presenter.present(impl_->form);
    impl_->changed = false;
}

bool BoardApp::handleWaiting() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!handle(event)) return false;
    return true;
}

}  // namespace porukane

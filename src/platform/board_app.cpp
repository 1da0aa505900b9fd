// The SDL side of the board window: building it, the steps of its loop (events, the timer,
// presenting). The outer loop that repeats them is desktop_loop.cpp.
#include "platform/board_app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "board/clock_random.h"
#include "drawing/board_drawing.h"
#include "input/pointer_clicks.h"
#include "motion/tick_pacer.h"
#include "platform/desktop_session.h"
#include "platform/double_click_rule.h"
#include "platform/font_lookup.h"
#include "platform/host.h"
#include "platform/sdl_painter.h"
#include "platform/system_sound.h"
#include "platform/window_fit.h"

namespace porukane {

namespace {

// The performance counter in milliseconds, counted from the first call.
double nowMs() {
    static const Uint64 origin = SDL_GetPerformanceCounter();
    static const double msPerCount = 1000.0 / double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter() - origin) * msPerCount;
}

// Once the board is cleared, a second's worth of ticks is run at each wake-up.
constexpr int kSettledTicksPerWake = static_cast<int>(TickPacer::kTicksPerSecond);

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

// Opens the window at the laid-out size (times the display's scale) where that fits the screen's
// usable area, else at the largest size of its aspect that fits, centred there (window_fit.h).
// The window was made at the laid-out size; SDL's figures are the display's pixels.
void fitToScreen(SDL_Window* window) {
    // The offscreen driver (tests) has no screen, only a made-up 1024 x 768 display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen") return;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    const double scale = displayScale(window);
    SDL_Rect usable{};
    // An empty usable area is no area at all: the whole screen stands in for it.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        if (SDL_GetDisplayBounds(display, &usable) != 0) usable = {};
    // A window not yet mapped has no frame on X11: the estimate stands in for it.
    const auto scaled = [scale](int px) { return int(std::lround(px * scale)); };
    FrameEdges frame{scaled(kEstimatedFrame.top), scaled(kEstimatedFrame.left),
                     scaled(kEstimatedFrame.bottom), scaled(kEstimatedFrame.right)};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
        (top | left | bottom | right) != 0)
        frame = {top, left, bottom, right};
    const WindowFit fit = fitWindow({usable.x, usable.y, usable.w, usable.h}, frame, scale);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (fit.client.w == w && fit.client.h == h) return;
    SDL_SetWindowSize(window, fit.client.w, fit.client.h);
    if (usable.w > 0 && usable.h > 0) SDL_SetWindowPosition(window, fit.client.x, fit.client.y);
}

// Shows the board in the window at the window surface's own resolution: the drawing model says
// what to repaint and the painter paints it. The surface may have more pixels than the window has
// points (a display scaled by the system): the pointer's positions come in points.
class Presenter {
  public:
    Presenter(SDL_Window* window, const Layout& layout, BoardPainter& painter)
        : window_(window), drawing_(layout), painter_(painter) {}

    // The next present repaints everything (the window exposed, resized or moved to another
    // display).
    void invalidate() {
        drawing_.invalidate();
        measured_ = false;
    }

    PointPx toClient(int x, int y) const {
        return drawing_.toClient(x * pixelsPerPoint_, y * pixelsPerPoint_);
    }

    // Paints what changed and shows it; nothing at all when nothing visible changed.
    void present(const BoardWindow& form) {
        SDL_Surface* screen = SDL_GetWindowSurface(window_);
        if (!screen) return;
        // A surface of another size (the window moved to a display of another scale) is new.
        drawing_.placeOn(screen->w, screen->h);
        if (!measured_ || screen->w != surfaceW_) {
            int pointsW = 0, pointsH = 0;
            SDL_GetWindowSize(window_, &pointsW, &pointsH);
            pixelsPerPoint_ = pointsW > 0 ? double(screen->w) / pointsW : 1.0;
            surfaceW_ = screen->w;
            measured_ = true;
        }
        const auto& painted = painter_.paint(drawing_.frame(form), screen);
        if (!painted.empty())
            SDL_UpdateWindowSurfaceRects(window_, painted.data(), static_cast<int>(painted.size()));
    }

  private:
    SDL_Window* window_;
    BoardDrawing drawing_;
    BoardPainter& painter_;
    double pixelsPerPoint_ = 1;
    int surfaceW_ = 0;
    bool measured_ = false;
};

// What drawing needs besides the window: the fonts, and the decoded pictures with the icon. Each
// is made beside the main thread (on a worker thread of its own, where there are threads) while
// it connects to the display and builds the window; they touch no window and no video state.
struct Text {
    bool ttf = false;
    bool faceFound = false;
    SizedFont labelFont;
    SizedFont scoreFont;
};

struct Pictures {
    PictureSurfaces pictures;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    Surface icon;
};

Text prepareText(const Layout& layout) {
    Text t;
    t.ttf = TTF_Init() == 0;
    if (t.ttf) {
        const FontChoice face = findTextFace();
        t.faceFound = !face.file.empty();
        if (t.faceFound) {
            t.labelFont = openFontAtPoints(face.file, layout.Label.fontPoints, face.faceIndex);
            t.scoreFont = openFontAtPoints(face.file, layout.SCORE.fontPoints, face.faceIndex);
            // The first text drawn with a face loads and hints its glyphs, which takes longer than
            // painting the whole board: done here, the fonts reach the painter with them cached.
            const SDL_Color c{layout.textColour.r, layout.textColour.g, layout.textColour.b, 255};
            if (t.labelFont.font)
                Surface(TTF_RenderUTF8_Blended(t.labelFont.font.get(),
                                               std::string(layout.Label.text).c_str(), c));
            if (t.scoreFont.font)
                Surface(TTF_RenderUTF8_Blended(t.scoreFont.font.get(), "-0123456789", c));
        }
    }
    // SDL keeps a per-thread error buffer, and frees it by itself only on threads it started.
    SDL_TLSCleanup();
    return t;
}

Pictures preparePictures(Uint32 pixelFormat) {
    Pictures p;
    p.icon = decodeIcon();
    p.pictures = decodePictures(pixelFormat);
    p.format = pixelFormat;
    SDL_TLSCleanup();
    return p;
}

std::unique_ptr<BoardPainter> makePainter(Text text, Pictures pictures, Uint32 pixelFormat) {
    if (text.ttf && !text.faceFound)
        std::fprintf(stderr, "porukane: no font found for the score; install %s\n",
                     kJapaneseFontPackage);
    if (pictures.format != pixelFormat) pictures.pictures = decodePictures(pixelFormat);
    return std::make_unique<BoardPainter>(std::move(pictures.pictures), std::move(text.labelFont),
                                          std::move(text.scoreFont));
}

// Holds the sound calls of the start of play until the board is on the screen: opening the audio
// device can take a while (a sound server may be slow to answer), and the player sees the board
// first. Every call stops what plays before doing anything else, so the last call held is all
// that needs to be passed on.
class HeldSound final : public SoundService {
  public:
    explicit HeldSound(SoundService& sound) : sound_(sound) {}

    void playSound(const char* name, std::uint32_t flags) override {
        if (!holding_) {
            sound_.playSound(name, flags);
            return;
        }
        pending_ = true;
        hasName_ = name != nullptr;
        name_ = hasName_ ? name : "";
        flags_ = flags;
    }

    void release() {
        holding_ = false;
        if (!pending_) return;
        pending_ = false;
        sound_.playSound(hasName_ ? name_.c_str() : nullptr, flags_);
    }

  private:
    SoundService& sound_;
    bool holding_ = true;
    bool pending_ = false;
    bool hasName_ = false;
    std::string name_;
    std::uint32_t flags_ = 0;
};

}  // namespace

struct BoardApp::Impl {
    Impl(const Layout& layout, const Handlers& h, Window w, std::unique_ptr<BoardPainter> p)
        : handlers(h),
          window(std::move(w)),
          painter(std::move(p)),
          presenter(window.get(), layout, *painter),
          form(layout) {}

    Handlers handlers;
    Window window;
    std::unique_ptr<BoardPainter> painter;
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
    // The timer: ticks are due from the moment the board shows.
    TickPacer pacer;
    // Time is cut into display refresh periods; at most one present falls in each.
    double lastPresentSlot = -1;

    std::uint64_t eventTimeMs(Uint32 timestamp) {
        eventClockMs += Uint32(timestamp - lastEventMs);
        lastEventMs = timestamp;
        return eventClockMs;
    }

    // The board is cleared: the banner shows and no card does. A tick then moves hidden cards
    // only, and no click can reach a card: nothing on the screen can change any more.
    bool settled() const {
        if (!form.Clear.visible) return false;
        for (int i = 0; i < kCardCount; ++i)
            if (form.box[i].visible) return false;
        return true;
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
    Text text;
    Pictures pictures;
    const std::function<void()> textMade =
        startBeside([&text, &layout] { text = prepareText(layout); });
    const std::function<void()> picturesMade =
        startBeside([&pictures] { pictures = preparePictures(likelyWindowPixelFormat()); });
    auto giveUp = [&textMade, &picturesMade, &text] {
        textMade();
        picturesMade();
        text = Text{};  // its fonts close before TTF_Quit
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
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    picturesMade();
    textMade();
    if (pictures.icon) SDL_SetWindowIcon(window.get(), pictures.icon.get());
    std::unique_ptr<BoardPainter> painter =
        makePainter(std::move(text), std::move(pictures), screen->format->format);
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
    a.pacer.start(nowMs());
    return app;
}

const BoardWindow& BoardApp::form() const {
    return impl_->form;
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

int BoardApp::msUntilDue(const Pacing& pacing) const {
    const Impl& a = *impl_;
    // On a cleared board the ticks change nothing that shows: they are run a second's worth at a
    // time, and the loop sleeps in between instead of waking 64 times a second.
    const double now = nowMs();
    double deadline = a.pacer.nextDueMs();
    if (a.settled()) {
        deadline = a.pacer.nextDueMs(kSettledTicksPerWake - 1);
        // A repaint asked for (the window was exposed) waits for the next refresh only.
        if (a.changed && pacing.framePeriodMs > 0)
            deadline = std::min(
                deadline, (std::floor(now / pacing.framePeriodMs) + 1) * pacing.framePeriodMs);
    }
    // In play, what changed is drawn at the next tick's wake-up: it comes sooner than the next
    // refresh, and a tick more to draw by then changes nothing. Waking once a tick, not once a
    // tick and once a refresh, halves the wake-ups.
    return deadline > now ? int(deadline - now) + 1 : 0;
}

void BoardApp::advance(const Pacing& pacing) {
    Impl& a = *impl_;
    const double now = nowMs();
    const int ticksThisWake = a.settled() ? kSettledTicksPerWake : pacing.ticksPerWake;
    for (int n = a.pacer.due(now, ticksThisWake); n > 0; --n) tick();
    // At most once per display refresh, and nothing when nothing visible changed.
    const double slot = pacing.framePeriodMs > 0 ? std::floor(now / pacing.framePeriodMs) : now;
    if (a.changed && (pacing.framePeriodMs == 0 || slot != a.lastPresentSlot)) {
        present();
        a.lastPresentSlot = slot;
    }
}

}  // namespace porukane

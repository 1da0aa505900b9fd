#include "platform/window_presenter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/desktop_session.h"
#include "platform/window_fit.h"

namespace porukane {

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

Presenter::Presenter(SDL_Window* window, BoardPainter painter)
    : window_(window), painter_(std::move(painter)) {}

void Presenter::present(BoardSession& session) {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    // A surface of another size (the window moved to a display of another scale) is new.
    session.placeOn(screen->w, screen->h);
    if (!measured_ || screen->w != surfaceW_) {
        int pointsW = 0, pointsH = 0;
        SDL_GetWindowSize(window_, &pointsW, &pointsH);
        pixelsPerPoint_ = pointsW > 0 ? double(screen->w) / pointsW : 1.0;
        surfaceW_ = screen->w;
        measured_ = true;
    }
    const auto& painted = painter_.paint(session.frame(), screen);
    if (!painted.empty())
        SDL_UpdateWindowSurfaceRects(window_, painted.data(), static_cast<int>(painted.size()));
}

}  // namespace porukane

// Windows: nothing to turn off before SDL connects, nothing for SDL to be told (a window's title
// is one property there, in UTF-16, whole); the display's scale is its DPI over 96. The process
// is aware of each monitor's DPI (its manifest, and SDL's hint), so the DPI reported is the
// monitor's own.
#include "platform/desktop_session.h"

namespace porukane {

void quietDesktopSession() {}
void watchForWindowDestroyed(SDL_Window*) {}
void titleForEveryWindowManager(SDL_Window*) {}
bool windowDestroyedFromOutside(const SDL_Event&) {
    return false;
}

double displayScale(SDL_Window* window) {
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0) return 1;
    // A figure outside 96-480 dpi (100-500 %) is not a display's scale.
    return dpi >= 96 && dpi <= 480 ? dpi / 96.0 : 1;
}

}  // namespace porukane

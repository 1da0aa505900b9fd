// Nothing to turn off on this system before SDL connects, and nothing for SDL to be told.
#include "platform/desktop_session.h"

namespace porukane {

void quietDesktopSession() {}
void watchForWindowDestroyed(SDL_Window*) {}
bool windowDestroyedFromOutside(const SDL_Event&) {
    return false;
}

}  // namespace porukane

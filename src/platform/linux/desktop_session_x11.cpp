// The X desktop: two costs of connecting that buy the game nothing (it takes no typed text and
// no D-Bus service), a window destroyed by another X client, which SDL neither survives nor
// reports on its own, and the window's old title property, which SDL writes in the locale's
// charset. Only this process's environment, Xlib's error handler and that property change.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/desktop_session.h"

namespace porukane {

namespace {

XErrorHandler fatalXError = nullptr;

// A window destroyed by another client (xdotool windowclose, a killed window manager's frame)
// leaves SDL making requests on it until the game has seen it go: drawing into it (BadDrawable
// from MIT-SHM's PutImage) and dropping its grabs when it loses the focus (BadWindow from
// XInput's XIPassiveUngrabDevice). Those pass; every other error stays fatal, as Xlib makes it:
// its message, then exit status 1. SDL's own handler, installed at SDL_Init, passes errors on
// to this one.
int passErrorsAboutAWindowGone(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return fatalXError ? fatalXError(display, error) : 0;
}

Window watchedWindow = 0;

bool isDestroyNotifyOfWatchedWindow(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
    const SDL_SysWMmsg& msg = *event.syswm.msg;
    return msg.subsystem == SDL_SYSWM_X11 && msg.msg.x11.event.type == DestroyNotify &&
           msg.msg.x11.event.xdestroywindow.window == watchedWindow;
}

// SDL hands over X's events only as a whole stream (an SDL event for each one): the filter lets
// through only the one that matters, and every other SDL event.
int keepDestroyNotify(void*, SDL_Event* event) {
    return event->type != SDL_SYSWMEVENT || isDestroyNotifyOfWatchedWindow(*event);
}

}  // namespace

void quietDesktopSession() {
    // Xlib's input method parses the locale's whole Compose table (en_US.UTF-8: ~6000 sequences,
    // ~0.5 MiB of heap) at every start, for text input the game never asks for. An empty table
    // instead, unless a table of the player's own is named.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // SDL asks for the session bus (screensaver and input-method services). Where no bus is
    // named, libdbus would fork and exec dbus-launch along PATH to start one for the display;
    // an address it cannot use makes it give up at once.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Installed once: Xlib gives back its own fatal handler the first time.
    if (!fatalXError) fatalXError = XSetErrorHandler(passErrorsAboutAWindowGone);
}

void watchForWindowDestroyed(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    SDL_SetEventFilter(keepDestroyNotify, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// SDL writes the title twice: _NET_WM_NAME in UTF-8, and the old WM_NAME converted to the
// locale's charset as Latin-1 STRING, which turns ぽるかね into mojibake in a C locale and in a
// UTF-8 one alike. WM_NAME is written again here, as UTF8_STRING (a type that says what its bytes
// are, which Xlib's readers convert for their own locale), so that a window manager, task switcher
// or tool that reads only WM_NAME (xdotool search --name among them) shows and finds the game by
// its name.
void titleForEveryWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const char* title = SDL_GetWindowTitle(window);
    if (!title || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title),
                    static_cast<int>(std::strlen(title)));
    XFlush(display);
}

// X has no scale of its own that SDL 2 reports (its DPI figure is the screen's size in
// millimetres, which Xvfb makes up): the game opens at the laid-out size, as it always has.
double displayScale(SDL_Window*) {
    return 1;
}

bool windowDestroyedFromOutside(const SDL_Event& event) {
    return isDestroyNotifyOfWatchedWindow(event);
}

}  // namespace porukane

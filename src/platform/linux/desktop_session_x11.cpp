// Two costs of connecting to an X desktop that buy the game nothing: it takes no typed text and
// no D-Bus service. Only this process's environment changes, and only where nothing was chosen.
#include <cstdlib>

#include "platform/desktop_session.h"

namespace porukane {

void quietDesktopSession() {
    // Xlib's input method parses the locale's whole Compose table (en_US.UTF-8: ~6000 sequences,
    // ~0.5 MiB of heap) at every start, for text input the game never asks for. An empty table
    // instead, unless a table of the player's own is named.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // SDL asks for the session bus (screensaver and input-method services). Where no bus is
    // named, libdbus would fork and exec dbus-launch along PATH to start one for the display;
    // an address it cannot use makes it give up at once.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace porukane

// Nothing to turn off on this system before SDL connects.
#include "platform/desktop_session.h"

namespace porukane {

void quietDesktopSession() {}

}  // namespace porukane

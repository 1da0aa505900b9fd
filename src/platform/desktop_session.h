// What the desktop's libraries would set up for a program that types text or talks on the session
// bus, which the game does neither of: turned off before SDL connects, where the system has it.
// The build picks the file: desktop_session_x11.cpp on Linux, desktop_session_none.cpp elsewhere.
#pragma once

namespace porukane {

// Called once, before SDL_Init.
void quietDesktopSession();

}  // namespace porukane

// What the desktop session does to the game that the game should not notice, and what it tells
// it that SDL does not: turned off before SDL connects, or watched for, where the system has it.
// The build picks the file: desktop_session_x11.cpp on Linux, desktop_session_none.cpp elsewhere.
#pragma once

#include <SDL.h>

namespace porukane {

// Called once, before SDL_Init: the desktop's libraries set up no text input and no session bus
// (the game needs neither), and an X error about a window that is already gone is not fatal.
void quietDesktopSession();

// Called once the window exists: from then on a window destroyed by another program (not asked
// to close) is told by windowDestroyedFromOutside.
void watchForWindowDestroyed(SDL_Window* window);
bool windowDestroyedFromOutside(const SDL_Event& event);

// Called once the window exists: its title reaches the window managers and tools that read only
// the old title property as well as those that read the new one, whatever the locale.
void titleForEveryWindowManager(SDL_Window* window);

// How much larger than the laid-out size the window should be drawn on the display it is on: the
// display's scale where the system has one for programs that draw at its full resolution (1.5 on
// a Windows display at 150 %), else 1.
double displayScale(SDL_Window* window);

}  // namespace porukane

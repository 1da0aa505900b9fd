// The sound service of the system the game is built for: winmm's PlaySoundA on Windows,
// SDL_mixer elsewhere.
#pragma once

#ifdef _WIN32
#include "platform/windows/winmm_sound.h"
namespace porukane {
using SystemSound = WinmmSound;
}
#else
#include "platform/linux/sdl_sound.h"
namespace porukane {
using SystemSound = MixerSound;
}
#endif

// The sound service of the system the game is built for: winmm's PlaySoundA on Windows, the
// fetched file through SDL_mixer in the browser, SDL_mixer elsewhere.
#pragma once

#ifdef _WIN32
#include "platform/windows/winmm_sound.h"
namespace porukane {
using SystemSound = WinmmSound;
}
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_sound.h"
namespace porukane {
using SystemSound = WebSound;
}
#else
#include "platform/linux/sdl_sound.h"
namespace porukane {
using SystemSound = MixerSound;
}
#endif

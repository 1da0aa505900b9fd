// The sound service of the system the game is built for: winmm's PlaySoundA on Windows
// (windows/winmm_sound.cpp), SDL_mixer on Linux (linux/sdl_sound.cpp). The build picks the file.
#pragma once

#include <memory>

#include "board/services.h"

namespace porukane {

std::unique_ptr<SoundService> makeSystemSound();

}  // namespace porukane

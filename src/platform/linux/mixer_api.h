// The few SDL_mixer calls the sound service makes, as a table: filled from a mixer loaded when
// the music first starts (mixer_loaded.cpp), or from one linked into the game (mixer_linked.cpp).
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <optional>

namespace porukane {

struct MixerApi {
    int(SDLCALL* openAudio)(int frequency, Uint16 format, int channels, int chunkFrames);
    void(SDLCALL* closeAudio)();
    Mix_Music*(SDLCALL* loadMusicTypeRw)(SDL_RWops* source, Mix_MusicType type, int freeSource);
    void(SDLCALL* freeMusic)(Mix_Music* music);
    int(SDLCALL* playMusic)(Mix_Music* music, int loops);
    int(SDLCALL* haltMusic)();
    double(SDLCALL* musicDuration)(Mix_Music* music);
};

// The mixer the game plays through, made ready on the first call; null when there is none, and
// then the game is silent. The build picks the file that defines it.
const MixerApi* systemMixer();

// Loads the mixer from a shared library by file name and keeps the library for the rest of the
// run. Nothing when it cannot be loaded or lacks one of the calls (mixer_loaded.cpp only).
std::optional<MixerApi> loadMixerLibrary(const char* file);

}  // namespace porukane

// What a WAV's header must say before SDL is asked to play it.
#pragma once

#include <SDL.h>

namespace porukane {

// True when the stream is a RIFF/WAVE file whose format chunk describes something SDL can
// convert: 1 to 8 channels, a rate up to 768 kHz. SDL's converter takes at most 8 channels, and
// its resampler overflows (and divides by a channel count that wrapped to 0) on what no WAV holds.
// The stream is left at its start either way.
bool playableWavHeader(SDL_RWops* rw);

}  // namespace porukane

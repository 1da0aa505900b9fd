// The sound service on Windows: the system's own PlaySoundA of winmm, called with exactly the
// arguments the handlers give. Compiled only for Windows.
#pragma once

#include "board/services.h"

namespace porukane {

class WinmmSound final : public SoundService {
  public:
    // ("musicbox.wav", SND_ASYNC | SND_LOOP) loops the tune; (nullptr, 0) stops it. PlaySoundA
    // finds the bare name in the working folder. A name that is no WAV file is not handed on:
    // PlaySoundA would play the system's default sound in its place.
    void playSound(const char* name, std::uint32_t flags) override;
};

}  // namespace porukane

// The sound service on Windows: the system's own PlaySoundA of winmm, given the handlers' call.
// Compiled only for Windows.
#pragma once

#include <vector>

#include "board/services.h"

namespace porukane {

class WinmmSound final : public SoundService {
  public:
    ~WinmmSound() override;
    // ("musicbox.wav", SND_ASYNC | SND_LOOP) loops the tune; (nullptr, 0) stops it. The game
    // reads the named file from the working folder itself and hands PlaySoundA its bytes
    // (SND_MEMORY): winmm opens a named file through the system's ANSI code page, and finds
    // nothing in a folder whose name that code page cannot spell (a Japanese user name on a
    // Western system). A file that is no WAV file is not handed on: PlaySoundA would play the
    // system's default sound in its place.
    void playSound(const char* name, std::uint32_t flags) override;

  private:
    // Stops the sound playing, if any, and lets its bytes go.
    void stop();

    std::vector<char> wave_;  // what PlaySoundA plays: kept until the sound is stopped
};

}  // namespace porukane

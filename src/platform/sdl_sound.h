// The sound service over SDL_mixer: a looped, streamed WAV, or silence.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include "board/services.h"

namespace porukane {

class MixerSound final : public SoundService {
  public:
    MixerSound() = default;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;
    ~MixerSound() override;

    void playSound(const char* name, std::uint32_t flags) override;

  private:
    bool openDevice();
    void stop();

    bool deviceOpen_ = false;
    Mix_Music* music_ = nullptr;
};

// Opens name for reading only if it is a regular file; a FIFO, device or directory is refused
// without blocking. Returns null when there is nothing to play.
SDL_RWops* openRegularFile(const char* name);

}  // namespace porukane

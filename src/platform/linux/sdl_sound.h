// The sound service over SDL_mixer: a looped, streamed WAV, or silence.
#pragma once

#include <SDL.h>

#include "board/services.h"
#include "platform/linux/mixer_api.h"

namespace porukane {

class MixerSound final : public SoundService {
  public:
    // The mixer is asked for when a tune is first to be played, not before.
    using MixerSource = const MixerApi* (*)();
    explicit MixerSound(MixerSource mixer = systemMixer) : mixerSource_(mixer) {}
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;
    ~MixerSound() override;

    void playSound(const char* name, std::uint32_t flags) override;

  private:
    bool openDevice();
    void stop();

    MixerSource mixerSource_;
    const MixerApi* mixer_ = nullptr;
    bool deviceOpen_ = false;
    Mix_Music* music_ = nullptr;
};

// Opens name for reading only if it is a regular file; a FIFO, device or directory is refused
// without blocking. Returns null when there is nothing to play.
SDL_RWops* openRegularFile(const char* name);

}  // namespace porukane

// The sound service in the browser: the name is fetched relative to the page's address, then
// played looped through SDL_mixer; a failed fetch or a file that is no playable WAV is silence.
#pragma once

#include <SDL_mixer.h>

#include <vector>

#include "board/services.h"

namespace porukane {

class WebSound final : public SoundService {
  public:
    WebSound();
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;
    ~WebSound() override;

    void playSound(const char* name, std::uint32_t flags) override;

  private:
    struct Fetch;
    static void fetched(void* fetch, void* data, int size);
    static void failed(void* fetch);
    void play(const void* data, int size);
    bool openDevice();
    void stop();

    unsigned wanted_ = 0;  // the fetch whose file is to play; a later call makes older ones stale
    bool loop_ = false;
    bool deviceOpen_ = false;
    std::vector<unsigned char> file_;  // the WAV the mixer streams from while it plays
    Mix_Music* music_ = nullptr;
};

}  // namespace porukane

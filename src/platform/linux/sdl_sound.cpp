// Anything that fails here (no audio device, no file, no WAV) leaves the game silent, quietly.
#include "platform/linux/sdl_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/linux/wav_format.h"
#include "platform/system_sound.h"

namespace porukane {

namespace {
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkFrames = 2048;
}  // namespace

SDL_RWops* openRegularFile(const char* name) {
    // Non-blocking, so that a FIFO with no writer cannot hold up the start.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) fclose(file);
    return rw;
}

MixerSound::~MixerSound() {
    stop();
    if (deviceOpen_) {
        mixer_->closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerSound::openDevice() {
    if (deviceOpen_) return true;
    if (!mixer_) mixer_ = mixerSource_();
    if (!mixer_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mixer_->openAudio(kMixRate, MIX_DEFAULT_FORMAT, kMixChannels, kMixChunkFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceOpen_ = true;
    return true;
}

void MixerSound::stop() {
    if (!music_) return;
    mixer_->haltMusic();
    mixer_->freeMusic(music_);
    music_ = nullptr;
}

void MixerSound::playSound(const char* name, std::uint32_t flags) {
    stop();
    if (!name) return;
    SDL_RWops* rw = openRegularFile(name);
    if (!rw) return;
    if (!playableWavHeader(rw) || !openDevice()) {
        SDL_RWclose(rw);
        return;
    }
    // Only a WAV is played, whatever else the mixer could decode; the file is streamed, not loaded.
    music_ = mixer_->loadMusicTypeRw(rw, MUS_WAV, SDL_TRUE);
    if (!music_) return;
    // A WAV without a single sample would loop on nothing for ever.
    if (mixer_->musicDuration(music_) <= 0) {
        stop();
        return;
    }
    const int loops = (flags & SND_LOOP) ? -1 : 1;
    if (mixer_->playMusic(music_, loops) != 0) stop();
}

std::unique_ptr<SoundService> makeSystemSound() {
    return std::make_unique<MixerSound>();
}

}  // namespace porukane

// Anything that fails here (no audio device, no file, no WAV) leaves the game silent, quietly.
#include "platform/sdl_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace porukane {

namespace {
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkFrames = 2048;

// SDL's converter takes at most 8 channels, and its resampler overflows (and divides by a channel
// count that wrapped to 0) on what no WAV holds: more channels than that or a rate in the GHz.
constexpr Uint32 kMaxChannels = 8;
constexpr Uint32 kMaxRate = 768000;

// True when the RIFF header's format chunk describes something SDL can convert; the stream is
// left at its start either way.
bool playableFormat(SDL_RWops* rw) {
    Uint8 riff[12];
    bool ok = false;
    if (SDL_RWread(rw, riff, 1, sizeof riff) == sizeof riff && SDL_memcmp(riff, "RIFF", 4) == 0 &&
        SDL_memcmp(riff + 8, "WAVE", 4) == 0) {
        // The chunks up to "fmt ", skipping any before it (word aligned).
        for (int chunk = 0; chunk < 64; ++chunk) {
            Uint8 head[8];
            if (SDL_RWread(rw, head, 1, sizeof head) != sizeof head) break;
            const Uint32 size = head[4] | head[5] << 8 | head[6] << 16 | Uint32(head[7]) << 24;
            if (SDL_memcmp(head, "fmt ", 4) == 0) {
                Uint8 fmt[8];
                if (size < 16 || SDL_RWread(rw, fmt, 1, sizeof fmt) != sizeof fmt) break;
                const Uint32 channels = fmt[2] | fmt[3] << 8;
                const Uint32 rate = fmt[4] | fmt[5] << 8 | fmt[6] << 16 | Uint32(fmt[7]) << 24;
                ok = channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxRate;
                break;
            }
            if (SDL_RWseek(rw, Sint64(size) + (size & 1), RW_SEEK_CUR) < 0) break;
        }
    }
    return SDL_RWseek(rw, 0, RW_SEEK_SET) == 0 && ok;
}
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
    if (!playableFormat(rw) || !openDevice()) {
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

}  // namespace porukane

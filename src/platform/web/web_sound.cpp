// Fetching is asynchronous: the call returns at once, as the classic one does, and the music
// starts when the file has arrived, unless it was stopped or replaced meanwhile. Browsers hold
// the audio output back until the player first clicks the page; SDL resumes it then.
#include "platform/web/web_sound.h"

#include <emscripten.h>

#include "platform/linux/wav_format.h"

namespace porukane {

namespace {
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkFrames = 2048;

// The one live sound service: a fetch that ends after its service is gone finds no one.
WebSound* live = nullptr;
}  // namespace

struct WebSound::Fetch {
    WebSound* owner;
    unsigned id;
};

WebSound::WebSound() {
    live = this;
}

WebSound::~WebSound() {
    stop();
    if (deviceOpen_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (live == this) live = nullptr;
}

bool WebSound::openDevice() {
    if (deviceOpen_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, kMixChannels, kMixChunkFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceOpen_ = true;
    return true;
}

void WebSound::stop() {
    ++wanted_;  // a fetch still under way plays nothing
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    file_.clear();
    file_.shrink_to_fit();
}

void WebSound::playSound(const char* name, std::uint32_t flags) {
    stop();
    if (!name || !*name) return;
    loop_ = (flags & SND_LOOP) != 0;
    // A relative address: the browser resolves it against the page's.
    emscripten_async_wget_data(name, new Fetch{this, wanted_}, fetched, failed);
}

void WebSound::fetched(void* arg, void* data, int size) {
    const Fetch fetch = *static_cast<Fetch*>(arg);
    delete static_cast<Fetch*>(arg);
    if (fetch.owner != live || fetch.id != live->wanted_) return;
    live->play(data, size);
}

void WebSound::failed(void* arg) {
    delete static_cast<Fetch*>(arg);  // silence
}

void WebSound::play(const void* data, int size) {
    if (size <= 0) return;
    // The fetched bytes are freed when this returns: the mixer streams from a copy.
    const auto* bytes = static_cast<const unsigned char*>(data);
    file_.assign(bytes, bytes + size);
    SDL_RWops* rw = SDL_RWFromConstMem(file_.data(), size);
    if (!rw) return;
    if (!playableWavHeader(rw) || !openDevice()) {
        SDL_RWclose(rw);
        return;
    }
    // Only a WAV is played, whatever else the mixer could decode.
    music_ = Mix_LoadMUSType_RW(rw, MUS_WAV, SDL_TRUE);
    if (!music_) return;
    // A WAV without a single sample would loop on nothing for ever.
    if (Mix_MusicDuration(music_) <= 0) {
        stop();
        return;
    }
    if (Mix_PlayMusic(music_, loop_ ? -1 : 1) != 0) stop();
}

}  // namespace porukane

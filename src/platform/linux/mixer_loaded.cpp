// The mixer, loaded from its shared library when the music first starts rather than linked: it
// brings a dozen libraries of its own (fluidsynth, glib's object system, jack, ...) that the
// first frame has no use for. A mixer that cannot be loaded leaves the game silent.
#include "platform/linux/mixer_api.h"

namespace porukane {

namespace {
// SDL_mixer 2.6's shared library, by the name its Debian package installs (libsdl2-mixer-2.0-0).
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return function != nullptr;
}
}  // namespace

std::optional<MixerApi> loadMixerLibrary(const char* file) {
    void* library = SDL_LoadObject(file);
    if (!library) return std::nullopt;
    MixerApi api{};
    if (!find(library, "Mix_OpenAudio", api.openAudio) ||
        !find(library, "Mix_CloseAudio", api.closeAudio) ||
        !find(library, "Mix_LoadMUSType_RW", api.loadMusicTypeRw) ||
        !find(library, "Mix_FreeMusic", api.freeMusic) ||
        !find(library, "Mix_PlayMusic", api.playMusic) ||
        !find(library, "Mix_HaltMusic", api.haltMusic) ||
        !find(library, "Mix_MusicDuration", api.musicDuration)) {
        SDL_UnloadObject(library);
        return std::nullopt;
    }
    // The library stays loaded to the end of the run: its audio thread may still be running its
    // code while the game quits.
    return api;
}

const MixerApi* systemMixer() {
    static const std::optional<MixerApi> mixer = loadMixerLibrary(kMixerLibrary);
    return mixer ? &*mixer : nullptr;
}

}  // namespace porukane

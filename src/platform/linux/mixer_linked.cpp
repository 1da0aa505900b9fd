// The mixer linked into the program, for builds that link SDL_mixer itself (a static mixer, the
// fuzz target, the tests that compare both ways of reaching it).
#include "platform/linux/mixer_api.h"

namespace porukane {

const MixerApi* systemMixer() {
    static const MixerApi mixer{Mix_OpenAudio, Mix_CloseAudio, Mix_LoadMUSType_RW, Mix_FreeMusic,
                                Mix_PlayMusic, Mix_HaltMusic,  Mix_MusicDuration};
    return &mixer;
}

}  // namespace porukane

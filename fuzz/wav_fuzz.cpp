// Arbitrary bytes as musicbox.wav, through MixerSound::playSound as the game's start calls it,
// and then played for a moment so that the mixer decodes what it accepted.
//
// One sound service for the whole run, as in the game: each input stops the previous music and
// starts its own on the open device. The audio goes to SDL's disk driver with no delay between
// buffers and into /dev/null, so the mixer's thread decodes as fast as it can.
//
// The mixer is not instrumented, so libFuzzer sees no coverage inside it. The input's header
// fields and what the mixer made of the input are turned into branches here instead: an input
// that reaches a new format, channel count, sample size or outcome counts as new.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/sdl_sound.h"

namespace {

porukane::MixerSound* sound = nullptr;

void quietLog(void*, int, SDL_LogPriority, const char*) {}

std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// Distinct edges for libFuzzer, one per value seen.
// clang-format off
void note(int value) {
    switch (value) {
#define CASE(n) \
    case n: asm volatile("" ::: "memory"); break;
        CASE(0) CASE(1) CASE(2) CASE(3) CASE(4) CASE(5) CASE(6) CASE(7) CASE(8) CASE(9) CASE(10)
        CASE(11) CASE(12) CASE(13) CASE(14) CASE(15) CASE(16) CASE(17) CASE(18) CASE(19) CASE(20)
        CASE(21) CASE(22) CASE(23) CASE(24) CASE(25) CASE(26) CASE(27) CASE(28) CASE(29) CASE(30)
        CASE(31) CASE(32)
#undef CASE
        default: break;
    }
}
// clang-format on

void noteHeader(const std::uint8_t* data, std::size_t size) {
    if (size < 36 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVEfmt ", 8) != 0)
        return;
    const std::uint16_t tag = le16(data + 20);
    note(tag == 0xfffe ? 31 : (tag < 31 ? tag : 32));
    note(le16(data + 22) & 7);          // channels
    note((le16(data + 34) >> 2) & 15);  // bits per sample
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    SDL_LogSetOutputFunction(quietLog, nullptr);  // the disk driver's warning on each open
    char dir[] = "/tmp/wav_fuzz.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    // The game plays the bare name from its working folder.
    if (chdir(dir) != 0) std::abort();
    sound = new porukane::MixerSound;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen("musicbox.wav", "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    noteHeader(data, size);
    sound->playSound("musicbox.wav", porukane::SND_ASYNC | porukane::SND_LOOP);
    if (Mix_PlayingMusic()) {
        note(20);
        SDL_Delay(1);  // the mixer's thread decodes meanwhile
    }
    sound->playSound(nullptr, 0);
    return 0;
}

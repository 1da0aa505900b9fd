/*
 * Walks a RIFF stream chunk by chunk to its first "fmt " chunk, judges the channel count and rate
 * there, then rewinds.
 */
#include "platform/linux/wav_format.h"

namespace porukane {

namespace {
constexpr Uint32 kMaxChannels = 8;
constexpr Uint32 kMaxRate = 768000;
}  // namespace

bool playableWavHeader(SDL_RWops* rw) {
    Uint8 riff[12];
    bool ok = false;
    if (SDL_RWread(rw, riff, 1, sizeof riff) == sizeof riff && SDL_memcmp(riff, "RIFF", 4) == 0 &&
        SDL_memcmp(riff + 8, "WAVE", 4) == 0) {
        // The chunks up to "fmt ", skipping any before it (word aligned).
        for (int chunk = 0; chunk < 64; ++chunk) {
            Uint8 head[8];
            if (SDL_RWread(rw, head, 1, sizeof head) != sizeof head) break;
            // Little-endian; the top byte is widened first, as shifting an int of 128 or more by
            // 24 would overflow.
            const Uint32 size = head[4] | head[5] << 8 | head[6] << 16 | Uint32(head[7]) << 24;
            if (SDL_memcmp(head, "fmt ", 4) == 0) {
                Uint8 fmt[8];
                if (size < 16 || SDL_RWread(rw, fmt, 1, sizeof fmt) != sizeof fmt) break;
                const Uint32 channels = fmt[2] | fmt[3] << 8;
                const Uint32 rate = fmt[4] | fmt[5] << 8 | fmt[6] << 16 | Uint32(fmt[7]) << 24;
                ok = channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxRate;
                break;
            }
            // An odd chunk is followed by a pad byte: size 5 skips 6. The 64-bit sum keeps
            // 0xFFFFFFFF from wrapping to 0.
            if (SDL_RWseek(rw, Sint64(size) + (size & 1), RW_SEEK_CUR) < 0) break;
        }
    }
    // The seek comes before ok, so a refused stream is rewound too.
    return SDL_RWseek(rw, 0, RW_SEEK_SET) == 0 && ok;
}

}  // namespace porukane

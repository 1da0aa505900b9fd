// Writes the game's background tune: musicbox <output.wav>
#include <cstdio>
#include <fstream>

#include "music/synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        // argc may be 0, in which case argv[0] is null and must not reach %s.
        std::fprintf(stderr, "usage: %s <output.wav>\n", argc > 0 ? argv[0] : "musicbox");
        return 2;
    }
    const std::vector<std::uint8_t> wav = musicbox::renderTuneWav();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // Closing before the test flushes buffered bytes, so a late write error, like a failed open,
    // still ends in exit status 1.
    out.close();
    if (!out) {
        std::fprintf(stderr, "musicbox: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

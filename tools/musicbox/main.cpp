// Writes the game's background tune: musicbox <output.wav>, or the web page's smaller one:
// musicbox --web <output.wav>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "synth.hpp"
#include "web_tune.hpp"

int main(int argc, char** argv) {
    const bool web = argc == 3 && std::string_view(argv[1]) == "--web";
    if (argc != 2 && !web) {
        std::fprintf(stderr, "usage: %s [--web] <output.wav>\n", argc > 0 ? argv[0] : "musicbox");
        return 2;
    }
    const char* path = argv[argc - 1];
    const std::vector<std::uint8_t> wav =
        web ? musicbox::renderWebTuneWav() : musicbox::renderTuneWav();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "musicbox: could not write %s\n", path);
        return 1;
    }
    return 0;
}

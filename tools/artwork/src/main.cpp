// artwork: draws every picture the game shows.
//
//   artwork [OUTDIR]            write the files into OUTDIR (default: the repository's assets/)
//   artwork --preview OUT.png   compose the board with cards (plus OUT-clear.png, OUT-motifs.png)

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "assets.hpp"

#ifndef ARTWORK_DEFAULT_OUT
#define ARTWORK_DEFAULT_OUT "assets"
#endif

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string_view(argv[1]) == "--preview") {
            artwork::write_previews(artwork::make_1x_assets(), argv[2]);
            return 0;
        }
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: %s [OUTDIR] | --preview OUT.png\n", argv[0]);
            return 2;
        }
        const std::filesystem::path dir = argc == 2 ? argv[1] : ARTWORK_DEFAULT_OUT;
        std::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : artwork::make_assets())
            artwork::write_file(dir / name, bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artwork: %s\n", e.what());
        return 1;
    }
}

// The denser sets of pictures that assets/ holds beside the 1x files: each picture at 2x and 3x,
// a WebP for the page and a JPEG or PNG for the desktop.
#pragma once

#include <string>

namespace dense_files {

inline constexpr int kDensities[] = {2, 3};

struct DensePicture {
    const char* stem;        // "board": board@2x.webp, board@2x.jpg, ...
    const char* page_1x;     // the 1x file the page shows
    const char* desktop_1x;  // the 1x file the desktop shows
    int w, h;                // the part of the 1x picture that the dense ones draw, from its corner
    bool alpha;              // a motif: transparent around its glow
};

// The board's dense pictures stop at the client area; the icon has none.
inline constexpr DensePicture kPictures[] = {
    {"board", "board.webp", "board.jpg", 1233, 772, false},
    {"card-back", "card-back.webp", "card-back.jpg", 150, 150, false},
    {"motif-0", "motif-0.gif", "motif-0.gif", 150, 150, true},
    {"motif-1", "motif-1.gif", "motif-1.gif", 150, 150, true},
    {"motif-2", "motif-2.gif", "motif-2.gif", 150, 150, true},
    {"motif-3", "motif-3.gif", "motif-3.gif", 150, 150, true},
    {"motif-4", "motif-4.gif", "motif-4.gif", 100, 100, true},
    {"banner", "banner.jpg", "banner.jpg", 796, 150, false},
};

inline std::string page_file(const DensePicture& p, int density) {
    return std::string(p.stem) + "@" + std::to_string(density) + "x.webp";
}
inline std::string desktop_file(const DensePicture& p, int density) {
    return std::string(p.stem) + "@" + std::to_string(density) + "x." + (p.alpha ? "png" : "jpg");
}

}  // namespace dense_files

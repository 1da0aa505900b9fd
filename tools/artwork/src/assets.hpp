// The full set of files the game embeds and the page fetches, encoded and ready to write.
#pragma once

#include <map>
#include <string>

#include "codecs.hpp"

namespace artwork {

using AssetSet = std::map<std::string, Bytes>;

inline constexpr const char* kBannerText = "GAME CLEAR!!";
// The page's WebP pictures, chosen side by side with the JPEGs: the board's glows show blocks
// below 70 when enlarged three times; the card back's thin candy-cane stripes and bows lose their
// red below 90, since WebP halves the chroma.
inline constexpr int kBoardWebpQuality = 70;
inline constexpr int kCardBackWebpQuality = 90;

// The denser sets, for screens with more pixels per point: each picture drawn again at 2x and
// 3x, as WebP for the page and as JPEG (opaque) or palette PNG (with alpha) for the desktop.
// The board's stop at the client area; the icon has none (the window icon has its own sizes).
inline constexpr int kDenseDensities[] = {2, 3};

// Qualities chosen by looking at each picture beside its 1x picture stretched to the same size,
// at the screen's size and enlarged twice. Below these, the board's tube lines go jagged and its
// glows blocky, the card back's bows lose their edges, the banner's lettering rings and the
// motifs' bubble rims go soft. A dense picture's faults are smaller on the screen, so the
// qualities fall with the density. JPEG colour is halved, which at 2x keeps as much colour as the
// 1x picture's full colour, except on the card back at 2x, whose thin red bows lose their red.
struct DenseCoding {
    int webp;  // the page's
    int jpeg;  // the desktop's
    Chroma jpeg_chroma;
};
struct DenseQualities {
    DenseCoding board, card_back, banner;
    // The page's motifs. The desktop's are palette PNGs, 256 colours as the 1x GIF's 128: a third
    // of an RGBA PNG's bytes, and quicker to decode.
    int motif_webp;
};
constexpr DenseQualities dense_qualities(int density) {
    if (density == 2)
        return {{75, 80, Chroma::Halved}, {90, 85, Chroma::Full}, {70, 85, Chroma::Halved}, 85};
    return {{60, 80, Chroma::Halved}, {80, 85, Chroma::Halved}, {60, 80, Chroma::Halved}, 80};
}

// The 1x files alone, and every file.
AssetSet make_1x_assets();
AssetSet make_assets();

// Compose what a player sees from the encoded files: the visible part of the
// board with twenty cards scattered over it (`path`), the same with the
// clear banner on top (`<stem>-clear.png`), and the motifs enlarged
// over both backgrounds (`<stem>-motifs.png`).
void write_previews(const AssetSet& assets, const std::filesystem::path& path);

}  // namespace artwork

// File formats the game reads: JPEG, GIF89a with a colour key, PNG and ICO; and WebP, which
// only the page reads.
// Every encoder uses fixed settings so the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artwork {

using Bytes = std::vector<std::uint8_t>;

struct Image8 {
    int w = 0, h = 0;
    int channels = 0;  // 3 = RGB, 4 = RGBA (straight alpha)
    std::vector<std::uint8_t> data;
};

inline constexpr int kJpegQuality = 92;
// Size of the motif's local colour table: 127 colours + the transparent one.
inline constexpr int kGifColours = 128;
inline constexpr int kGifTransparentIndex = kGifColours - 1;

// Full: every pixel keeps its own colour (4:4:4). Halved: colour at half the resolution each way
// (4:2:0), as much colour detail as a picture of half the size keeps at Full.
enum class Chroma { Full, Halved };
Bytes encode_jpeg(const Image8& rgb, int quality = kJpegQuality, Chroma chroma = Chroma::Full);
// Lossy WebP (VP8) at `quality` (0-100), on one thread with fixed settings: the same pixels give
// the same bytes on every run. An RGBA picture keeps its alpha, coded losslessly.
Bytes encode_webp(const Image8& img, int quality);
// `rgba` alpha must be 0 (colour key) or 255; anything in between is rejected.
Bytes encode_gif(const Image8& rgba);
Bytes encode_png(const Image8& rgba);
// An RGBA picture as a palette PNG: up to 256 colours, each with its own alpha, picked and
// dithered by libimagequant: the star at 512 px in a quarter of encode_png's bytes.
Bytes encode_png_palette(const Image8& rgba);
// One 32-bpp DIB entry with an AND mask derived from alpha.
Bytes encode_ico(const Image8& rgba);

Image8 decode_jpeg(const Bytes& bytes);
// Returns RGB; an empty Image8 for bytes that are not a WebP.
Image8 decode_webp(const Bytes& bytes);
// Returns RGBA with alpha 0 on the transparent colour and 255 elsewhere.
Image8 decode_gif(const Bytes& bytes);

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace artwork

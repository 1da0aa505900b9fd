// The committed pictures in assets/, read with the image libraries themselves (never through the
// generator), for the tests that check them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_files {

using Bytes = std::vector<std::uint8_t>;

// A file of assets/; empty when there is none.
Bytes load(const std::string& name);

struct Pixels {
    int w = 0, h = 0;
    int channels = 0;  // 3 = RGB, 4 = RGBA with straight alpha
    std::vector<std::uint8_t> px;
    const std::uint8_t* at(int x, int y) const {
        return &px[(static_cast<std::size_t>(y) * w + x) * static_cast<std::size_t>(channels)];
    }
};

// Each returns an empty picture (w = 0) for bytes it cannot decode.
Pixels decode_jpeg(const Bytes& bytes);       // RGB
Pixels decode_webp(const Bytes& bytes);       // RGB
Pixels decode_webp_rgba(const Bytes& bytes);  // RGBA
Pixels decode_png_rgba(const Bytes& bytes);   // RGBA
// RGBA: the transparent colour has alpha 0, every other pixel 255.
Pixels decode_gif_rgba(const Bytes& bytes);
// A file of assets/ by its name's ending (.jpg, .webp, .png, .gif): RGB for JPEG, else RGBA.
Pixels decode_file(const std::string& name);

}  // namespace picture_files

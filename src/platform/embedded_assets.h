// The game's pictures, embedded into the executable at build time: no picture is read at run time.
#pragma once

#include <cstddef>

#include "board/layout.h"

namespace porukane {

struct AssetBytes {
    const unsigned char* data;
    std::size_t size;
};

// The encoded file of a picture at a density from 1 to kDensestPicture (board/layout.h): at 1 a
// JPEG or a GIF (a colour key), denser a JPEG or a PNG with alpha, `density` times the picture's
// size each way; the denser boards hold only the client area (kClientWidthPx x kClientHeightPx at
// 1). Empty for Picture::None and for any other density.
AssetBytes pictureAsset(Picture picture, int density = 1);
// The 32 x 32 window icon, PNG with alpha.
AssetBytes iconAsset();

}  // namespace porukane

// The game's pictures, embedded into the executable at build time: no picture is read at run time.
#pragma once

#include <cstddef>

#include "board/layout.h"

namespace porukane {

struct AssetBytes {
    const unsigned char* data;
    std::size_t size;
};

// The encoded file (JPEG or GIF) of a picture; empty for Picture::None.
AssetBytes pictureAsset(Picture picture);
// The 32 x 32 window icon, PNG with alpha.
AssetBytes iconAsset();

}  // namespace porukane

// JPEG pictures decoded straight into the window surface's pixel format, where the system's
// decoder can: no 24-bit copy to convert, and no rows that never show. The build picks the file:
// libjpeg-turbo on Linux (jpeg_direct.cpp), none elsewhere (jpeg_direct_none.cpp).
#pragma once

#include <SDL.h>

#include "platform/embedded_assets.h"

namespace porukane {

// Decodes a baseline JPEG into a surface of pixelFormat holding at most its first rowsPx rows,
// with the same pixels as decoding the whole picture and converting it. Null when this decoder
// cannot (another format, not a JPEG, a corrupt file): the caller then decodes the usual way.
SDL_Surface* decodeJpegDirect(AssetBytes bytes, Uint32 pixelFormat, int rowsPx);

}  // namespace porukane

// The game's embedded pictures decoded into SDL surfaces: the board's pictures in the window
// surface's pixel format, and the window's icon.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "board/layout.h"
#include "platform/embedded_assets.h"

namespace porukane {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decodes one embedded picture at a density (embedded_assets.h) into the given pixel format. At 1
// a GIF's transparency becomes a colour key; a denser picture with alpha comes back ARGB, its
// alpha straight, drawn by blending. Null where the picture has no such density.
Surface decodePicture(Picture picture, Uint32 pixelFormat, int density = 1);
// The same from the bytes of a picture's file at that density (JPEG, GIF, or any format SDL_image
// reads).
Surface decodePictureBytes(Picture picture, AssetBytes bytes, Uint32 pixelFormat, int density = 1);
// Decodes the window icon, RGBA with its alpha.
Surface decodeIcon();

// The decoded pictures, indexed by Picture.
using PictureSurfaces = std::array<Surface, kPictureCount>;
PictureSurfaces decodePictures(Uint32 pixelFormat, int density = 1);

}  // namespace porukane

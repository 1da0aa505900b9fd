#include "platform/picture_decoding.h"

#include <SDL_image.h>

#include "platform/jpeg_direct.h"

namespace porukane {

Surface decodePicture(Picture picture, Uint32 pixelFormat, int density) {
    return decodePictureBytes(picture, pictureAsset(picture, density), pixelFormat, density);
}

Surface decodePictureBytes(Picture picture, AssetBytes bytes, Uint32 pixelFormat, int density) {
    if (!bytes.data) return nullptr;
    // The board is drawn from its top-left corner and only the client area ever shows.
    const int rowsPx = picture == Picture::Board ? kClientHeightPx * density : SDL_MAX_SINT32;
    if (Surface direct{decodeJpegDirect(bytes, pixelFormat, rowsPx)}) {
        SDL_SetSurfaceBlendMode(direct.get(), SDL_BLENDMODE_NONE);
        return direct;
    }
    Surface decoded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1));
    if (!decoded) return nullptr;
    if (SDL_ISPIXELFORMAT_ALPHA(decoded->format->format)) {
        // A denser picture's alpha: kept, straight, and blended where it is drawn.
        Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (argb) SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_BLEND);
        return argb;
    }
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(decoded.get(), &key) == 0;
    Surface converted(SDL_ConvertSurfaceFormat(decoded.get(), pixelFormat, 0));
    if (!converted) return nullptr;
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
    if (keyed) {
        // The transparent index's colour, in the new format; run-length encoding skips it fast.
        const SDL_Color c =
            decoded->format->palette ? decoded->format->palette->colors[key] : SDL_Color{};
        SDL_SetColorKey(converted.get(), SDL_TRUE, SDL_MapRGB(converted->format, c.r, c.g, c.b));
        SDL_SetSurfaceRLE(converted.get(), 1);
    }
    return converted;
}

Surface decodeIcon() {
    const AssetBytes bytes = iconAsset();
    return Surface(IMG_Load_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1));
}

PictureSurfaces decodePictures(Uint32 pixelFormat, int density) {
    PictureSurfaces pictures;
    for (int p = 0; p < kPictureCount; ++p)
        pictures[p] = decodePicture(static_cast<Picture>(p), pixelFormat, density);
    return pictures;
}

}  // namespace porukane

// No direct JPEG decoder on this system: pictures are decoded by SDL_image and converted.
#include "platform/jpeg_direct.h"

namespace porukane {

SDL_Surface* decodeJpegDirect(AssetBytes, Uint32, int) {
    return nullptr;
}

}  // namespace porukane

// libjpeg-turbo writes the window surface's 32-bit pixels itself (JCS_EXT_BGRX is the byte order
// of SDL's RGB888 on a little-endian machine) and stops after the rows asked for. The decoder's
// settings are libjpeg's defaults, as SDL_image's: the pixels are the same as SDL_image's.
#include "platform/jpeg_direct.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace porukane {

namespace {

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void failHere(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}
// A warning (a truncated or damaged stream, which libjpeg would fill in with grey) declines too.
void failOnWarning(j_common_ptr info, int level) {
    if (level < 0) failHere(info);
}

// Set up and torn down apart from decode(): nothing with a destructor lives across the longjmp.
bool decode(jpeg_decompress_struct& info, Failure& failure, AssetBytes bytes, int rowsPx,
            SDL_Surface*& surface) {
    if (setjmp(failure.jump)) return false;
    jpeg_mem_src(&info, bytes.data, static_cast<unsigned long>(bytes.size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.num_components != 3) return false;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int rows = SDL_min(rowsPx, static_cast<int>(info.output_height));
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, rows, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) return false;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    while (static_cast<int>(info.output_scanline) < rows) {
        JSAMPROW row = pixels + info.output_scanline * surface->pitch;
        jpeg_read_scanlines(&info, &row, 1);
    }
    return true;
}

}  // namespace

SDL_Surface* decodeJpegDirect(AssetBytes bytes, Uint32 pixelFormat, int rowsPx) {
    if (pixelFormat != SDL_PIXELFORMAT_RGB888 || SDL_BYTEORDER != SDL_LIL_ENDIAN || !bytes.data ||
        rowsPx <= 0)
        return nullptr;
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failHere;
    failure.manager.emit_message = failOnWarning;
    jpeg_create_decompress(&info);
    SDL_Surface* surface = nullptr;
    const bool done = decode(info, failure, bytes, rowsPx, surface);
    jpeg_destroy_decompress(&info);  // also ends a decode stopped before its last row
    if (done) return surface;
    SDL_FreeSurface(surface);
    return nullptr;
}

}  // namespace porukane

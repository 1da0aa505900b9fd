/*
 * Turns image bytes into plain 8-bit pixel rows with libjpeg, libwebp, libpng and giflib.
 * decode_file reads a file by name and hands the bytes to the decoder its ending selects, but each
 * decoder can also be called on bytes already in memory. The two WebP decoders share one helper,
 * and the GIF decoder feeds giflib through a read callback with its own cursor. Calls share no
 * state: pixels are copied into, or written straight to, the returned picture.
 */
#include "picture_files.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace picture_files {

Bytes load(const std::string& name) {
    std::ifstream in(std::filesystem::path(ARTWORK_ASSETS_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Pixels decode_jpeg(const Bytes& bytes) {
    // Empty input, or input without the FF D8 start-of-image marker, returns here before libjpeg
    // sees it.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {};
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Set between reading the header, which picks a default, and starting the decompression, which
    // fixes the output format. The three samples a pixel used below rely on it.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Pixels img{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 3, {}};
    img.px.resize(static_cast<std::size_t>(img.w) * img.h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg advances output_scanline after each read, so the row pointer must be worked out
        // anew every time.
        JSAMPROW row = &img.px[static_cast<std::size_t>(cinfo.output_scanline) * img.w * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return img;
}

namespace {

// Pass 3 or 4 only: any count but 3 decodes as RGBA, and the same count sizes the copy.
Pixels webp(const Bytes& bytes, int channels) {
    Pixels img;
    img.channels = channels;
    std::uint8_t* px = channels == 3 ? WebPDecodeRGB(bytes.data(), bytes.size(), &img.w, &img.h)
                                     : WebPDecodeRGBA(bytes.data(), bytes.size(), &img.w, &img.h);
    if (px == nullptr) return {};
    img.px.assign(px, px + static_cast<std::size_t>(img.w) * img.h * channels);
    // The decoded buffer is libwebp's allocation, so it is copied out first and then released with
    // its own free function.
    WebPFree(px);
    return img;
}

struct GifReader {
    const Bytes* bytes;
    std::size_t pos;
};

int gif_read(GifFileType* gif, GifByteType* data, int len) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    // Never hands out more than is left: at position 8 of 10 bytes, a request for 4 copies 2 and
    // returns 2, and the next returns 0.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(len), r->bytes->size() - r->pos);
    std::memcpy(data, r->bytes->data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

}  // namespace

Pixels decode_webp(const Bytes& bytes) {
    return webp(bytes, 3);
}

Pixels decode_webp_rgba(const Bytes& bytes) {
    return webp(bytes, 4);
}

Pixels decode_png_rgba(const Bytes& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    Pixels img{static_cast<int>(image.width), static_cast<int>(image.height), 4, {}};
    // The size macro reads image.format, so the format has to be set first.
    img.px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.px.data(), 0, nullptr)) return {};
    return img;
}

Pixels decode_gif_rgba(const Bytes& bytes) {
    GifReader reader{&bytes, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, gif_read, &err);
    if (!gif) return {};
    Pixels img;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& frame = gif->SavedImages[0];
        // A frame's own colour map wins over the file's. With neither, the loop below does not run
        // and the picture stays transparent.
        const ColorMapObject* map =
            frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        // A zeroed block would name palette entry 0 as the transparent one.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        img = {frame.ImageDesc.Width, frame.ImageDesc.Height, 4, {}};
        img.px.assign(static_cast<std::size_t>(img.w) * img.h * 4, 0);
        for (std::size_t i = 0; map && i < static_cast<std::size_t>(img.w) * img.h; ++i) {
            const int idx = frame.RasterBits[i];
            if (idx == gcb.TransparentColor || idx >= map->ColorCount) continue;
            img.px[i * 4] = map->Colors[idx].Red;
            img.px[i * 4 + 1] = map->Colors[idx].Green;
            img.px[i * 4 + 2] = map->Colors[idx].Blue;
            img.px[i * 4 + 3] = 255;
        }
    }
    // The frame and its colour map belong to gif, so it is closed only after the pixels are
    // copied.
    DGifCloseFile(gif, &err);
    return img;
}

Pixels decode_file(const std::string& name) {
    const Bytes b = load(name);
    if (name.ends_with(".jpg")) return decode_jpeg(b);
    if (name.ends_with(".webp")) return decode_webp_rgba(b);
    if (name.ends_with(".png")) return decode_png_rgba(b);
    if (name.ends_with(".gif")) return decode_gif_rgba(b);
    return {};
}

}  // namespace picture_files

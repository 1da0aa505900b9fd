/*
 * Turns Image8 pixels into JPEG, WebP, GIF, PNG or ICO bytes in memory, and JPEG, WebP and GIF
 * bytes back into pixels. Each encoder checks the channel count first, then collects its output in
 * a Bytes: through a write callback, by copying a library buffer, or byte by byte for the ICO. The
 * GIF and palette PNG encoders share liq_quantise, then correct its choice of index using each
 * pixel's own alpha. A failed check throws std::runtime_error, while decode_webp answers bytes it
 * cannot decode with an empty image. Rows are taken to be tightly packed, width times channels
 * bytes each.
 */
#include "codecs.hpp"

#include <gif_lib.h>
#include <jpeglib.h>
#include <libimagequant.h>
#include <omp.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

namespace artwork {

namespace {

// The text becomes the whole exception message, so it names the library call that failed or the
// rule that was broken.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Low byte first, the order ICO headers use: 32 becomes 20 00 in hex. Bits above the sixteenth are
// dropped.
void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t v) {
    // Byte i is the value shifted right by 8 * i, so 4264 (hex 10A8) comes out as A8 10 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// ---------------------------------------------------------------- JPEG

Bytes encode_jpeg(const Image8& rgb, int quality, Chroma chroma) {
    check(rgb.channels == 3, "JPEG needs RGB");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and replaces it with a larger one as the file grows, so the
    // pointer and the size must not be read before jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.w);
    cinfo.image_height = static_cast<JDIMENSION>(rgb.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so the input fields come before this call.
    // Quality and sampling come after it, or the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    // TRUE caps the quantisation table entries at 255, which keeps the file baseline JPEG even at
    // low quality.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution chroma unless asked: at 1x the thin green and yellow lines would smear at
    // 4:2:0. libjpeg's default is 4:2:0 (the luma component sampled twice each way).
    if (chroma == Chroma::Full)
        for (int c = 0; c < 3; ++c) {
            // Luma sampled once each way, like the two chroma components, means no component is
            // stored smaller than another: 4:4:4. For Halved the loop is skipped and the library's
            // default sampling stands.
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    cinfo.dct_method = JDCT_ISLOW;
    // Huffman tables are computed for this picture in an extra pass: a smaller file with the same
    // decoded pixels.
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, although compression only reads the row. next_scanline
        // is advanced by jpeg_write_scanlines, so it serves as both the loop counter and the row
        // index.
        JSAMPROW row = const_cast<JSAMPROW>(
            &rgb.data[static_cast<std::size_t>(cinfo.next_scanline) * rgb.w * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied only after finishing, which flushes the last bytes and sets the final size. The
    // buffer came from malloc and belongs to the caller, so jpeg_destroy_compress leaves it alone
    // and it is freed separately.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

Image8 decode_jpeg(const Bytes& bytes) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets the output defaults from the file, so the request for RGB has to come
    // after it and before decompression starts.
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    Image8 img;
    // output_width and output_height are filled in by jpeg_start_decompress, so the pixel storage
    // can be sized only from here on.
    img.w = static_cast<int>(cinfo.output_width);
    img.h = static_cast<int>(cinfo.output_height);
    img.channels = 3;
    img.data.resize(static_cast<std::size_t>(img.w) * img.h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each pass decodes straight into its place in the image. output_scanline moves on by the
        // number of rows read, so the row pointer is worked out again every time.
        JSAMPROW row = &img.data[static_cast<std::size_t>(cinfo.output_scanline) * img.w * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return img;
}

// ---------------------------------------------------------------- WebP

namespace {

// Runs one encode with a finished config. Both import and encode results are held in flags rather
// than checked at once, so that the picture and the writer are released before a failure throws.
Bytes webp_encode(const Image8& img, const WebPConfig& config) {
    check(img.channels == 3 || img.channels == 4, "WebP needs RGB or RGBA");
    // Catches a setting that is out of range, such as a quality above 100, before anything has
    // been allocated.
    check(WebPValidateConfig(&config) != 0, "WebPValidateConfig");
    WebPPicture picture;
    check(WebPPictureInit(&picture) != 0, "WebPPictureInit");
    picture.width = img.w;
    picture.height = img.h;
    // Kept as RGB until the encoder converts it: a direct import would skip the sharp conversion.
    picture.use_argb = 1;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    // WebPMemoryWrite finds its WebPMemoryWriter through custom_ptr, so the two fields have to be
    // set together and the writer must outlive the encode.
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool imported =
        (img.channels == 3 ? WebPPictureImportRGB(&picture, img.data.data(), img.w * 3)
                           : WebPPictureImportRGBA(&picture, img.data.data(), img.w * 4)) != 0;
    // The && skips the encoder when the import failed, since the picture then has no pixels to
    // read.
    const bool encoded = imported && WebPEncode(&config, &picture) != 0;
    // If nothing was written the writer still holds a null pointer and size 0, which gives an
    // empty vector; the check below then reports the failure.
    Bytes out(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    check(encoded, "WebPEncode");
    return out;
}

WebPConfig webp_config(float quality) {
    WebPConfig config;
    // The preset fills in every field of the config, so any setting of our own has to be made
    // after it.
    check(WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, quality) != 0, "WebPConfigPreset");
    config.method = 6;        // the slowest search: the smallest file for the quality
    config.thread_level = 0;  // one thread
    return config;
}

}  // namespace

Bytes encode_webp(const Image8& img, int quality) {
    WebPConfig config = webp_config(static_cast<float>(quality));
    // WebP keeps chroma at half resolution; sharp RGB-to-YUV keeps the thin green and yellow
    // lines' colour at their edges.
    config.use_sharp_yuv = 1;
    // Alpha, where there is any, is coded losslessly beside the lossy colour.
    config.alpha_quality = 100;
    config.alpha_compression = 1;
    return webp_encode(img, config);
}

Image8 decode_webp(const Bytes& bytes) {
    Image8 img;
    int w = 0, h = 0;
    std::uint8_t* px = WebPDecodeRGB(bytes.data(), bytes.size(), &w, &h);
    // Null means the bytes could not be decoded. The image is still default-made, so callers can
    // recognise the failure by w == 0.
    if (px == nullptr) return img;
    img = {w, h, 3, Bytes(px, px + static_cast<std::size_t>(w) * h * 3)};
    // The pixels were allocated by the WebP library and have to go back through its own WebPFree,
    // after they have been copied.
    WebPFree(px);
    return img;
}

// ---------------------------------------------------------------- GIF

namespace {

int gif_write(GifFileType* gif, const GifByteType* data, int len) {
    // UserData is the pointer given to EGifOpen, here the output vector. giflib takes a return
    // value different from len as a failed write, so the full length is returned.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

struct GifReader {
    const Bytes* bytes;
    // Offset of the next unread byte. gif_read never moves it past the end of the vector, so the
    // subtraction there cannot wrap round.
    std::size_t pos;
};

int gif_read(GifFileType* gif, GifByteType* data, int len) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(len), r->bytes->size() - r->pos);
    std::memcpy(data, r->bytes->data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

// The colour table and one index per pixel, row by row. The last palette slot stays at its zeroed
// value, because it stands for transparency and its colour is not meant to be seen.
struct Quantised {
    std::array<GifColorType, kGifColours> palette{};
    std::vector<GifByteType> indices;
};

// One overload per handle type, so a single deleter serves all three unique_ptrs in liq_quantise.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// One libimagequant pass: at most maxColours colours, dithered at the level given. The
// quantiser's k-means sums floats across OpenMP threads; one thread keeps the sums (and so the
// palette) identical from run to run.
struct LiqPicture {
    std::vector<unsigned char> indices;
    liq_palette palette;
};

// The caller must already have checked for four channels, because the pixels are read as RGBA. The
// owners are declared in the order attributes, image, result, and so are destroyed in reverse, the
// result first.
LiqPicture liq_quantise(const Image8& rgba, int maxColours, float dithering) {
    omp_set_num_threads(1);
    // Owned, so that a refused picture (check throws) releases them too.
    const std::unique_ptr<liq_attr, LiqDeleter> attrOwner(liq_attr_create());
    liq_attr* attr = attrOwner.get();
    check(attr != nullptr, "liq_attr_create");
    check(liq_set_max_colors(attr, maxColours) == LIQ_OK, "liq_set_max_colors");
    // Speed 1 is the slowest and most careful search libimagequant offers.
    check(liq_set_speed(attr, 1) == LIQ_OK, "liq_set_speed");
    const std::unique_ptr<liq_image, LiqDeleter> imageOwner(
        liq_image_create_rgba(attr, rgba.data.data(), rgba.w, rgba.h, 0.0));
    liq_image* image = imageOwner.get();
    check(image != nullptr, "liq_image_create_rgba");
    liq_result* rawResult = nullptr;
    check(liq_image_quantize(image, attr, &rawResult) == LIQ_OK, "liq_image_quantize");
    const std::unique_ptr<liq_result, LiqDeleter> resultOwner(rawResult);
    liq_result* result = resultOwner.get();
    check(liq_set_dithering_level(result, dithering) == LIQ_OK, "liq_set_dithering_level");
    LiqPicture out;
    out.indices.resize(static_cast<std::size_t>(rgba.w) * rgba.h);
    check(liq_write_remapped_image(result, image, out.indices.data(), out.indices.size()) == LIQ_OK,
          "liq_write_remapped_image");
    // The palette belongs to the result and goes away with it, so it is copied out. It is read
    // after the remapping, because that step can still adjust the colours.
    out.palette = *liq_get_palette(result);
    return out;
}

// libimagequant picks the palette; every alpha-0 pixel lands on the
// transparent slot, every opaque one on a real colour.
Quantised quantise(const Image8& rgba) {
    // 127 real colours plus the single transparent one liq makes for alpha 0.
    const LiqPicture liq = liq_quantise(rgba, kGifColours, 0.75f);
    const std::vector<unsigned char>& remapped = liq.indices;
    const std::size_t count = remapped.size();
    const liq_palette* pal = &liq.palette;

    Quantised q;
    std::array<int, 256> slot{};
    // -1 marks a palette entry without a place in the GIF table; the pixel loop uses it to spot
    // pixels that need another colour.
    slot.fill(-1);
    int used = 0;
    for (unsigned i = 0; i < pal->count; ++i) {
        // Only entries at least half opaque become real colours, packed from slot 0 without gaps.
        // If entry 0 is clear and entries 1 and 2 are solid, slot becomes -1, 0, 1.
        if (pal->entries[i].a < 128) continue;
        // Slots 0 to 126 are for real colours. One more would take index 127, and its pixels would
        // turn transparent.
        check(used < kGifTransparentIndex, "too many opaque colours");
        q.palette[static_cast<std::size_t>(used)] = {pal->entries[i].r, pal->entries[i].g,
                                                     pal->entries[i].b};
        slot[i] = used++;
    }
    q.indices.resize(count);
    for (std::size_t p = 0; p < count; ++p) {
        // The picture's own alpha decides, not the entry the quantiser chose, so dithering can
        // neither punch holes in the shape nor add specks around it.
        const std::uint8_t a = rgba.data[p * 4 + 3];
        check(a == 0 || a == 255, "GIF pixels must be fully opaque or fully transparent");
        if (a == 0) {
            q.indices[p] = kGifTransparentIndex;
            continue;
        }
        int s = slot[remapped[p]];
        if (s < 0) {
            // Landed on a see-through entry: take the nearest real colour instead.
            int best = std::numeric_limits<int>::max();
            for (int k = 0; k < used; ++k) {
                const GifColorType& c = q.palette[static_cast<std::size_t>(k)];
                const int dr = c.Red - rgba.data[p * 4], dg = c.Green - rgba.data[p * 4 + 1],
                          db = c.Blue - rgba.data[p * 4 + 2];
                const int d = dr * dr + dg * dg + db * db;
                // Smallest squared RGB distance wins, and the strict comparison keeps the lowest
                // slot on a tie. Differences of 3, 4 and 0 give 25, which beats a single
                // difference of 6 with 36.
                if (d < best) best = d, s = k;
            }
        }
        q.indices[p] = static_cast<GifByteType>(s);
    }
    return q;
}

}  // namespace

Bytes encode_gif(const Image8& rgba) {
    check(rgba.channels == 4, "GIF needs RGBA");
    Quantised q = quantise(rgba);

    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gif_write, &err);
    check(gif != nullptr, "EGifOpen");
    // true selects GIF89a, the version that has the graphics control extension carrying the
    // transparent index. It must be chosen before the screen descriptor, since the header is
    // written with it.
    EGifSetGifVersion(gif, true);
    // No global table: the colours live in the image's own (local) table.
    check(EGifPutScreenDesc(gif, rgba.w, rgba.h, 8, 0, nullptr) == GIF_OK, "EGifPutScreenDesc");

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = kGifTransparentIndex;
    GifByteType ext[4];
    const std::size_t ext_len = EGifGCBToExtension(&gcb, ext);
    // A graphics control extension applies to the image that follows it, so it has to be written
    // before the image descriptor.
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(ext_len), ext) == GIF_OK,
          "EGifPutExtension");

    // giflib accepts only a power of two as the table size, which 128 is; another value of
    // kGifColours would make this return null.
    ColorMapObject* map = GifMakeMapObject(kGifColours, q.palette.data());
    check(map != nullptr, "GifMakeMapObject");
    check(EGifPutImageDesc(gif, 0, 0, rgba.w, rgba.h, false, map) == GIF_OK, "EGifPutImageDesc");
    for (int y = 0; y < rgba.h; ++y)
        check(EGifPutLine(gif, &q.indices[static_cast<std::size_t>(y) * rgba.w], rgba.w) == GIF_OK,
              "EGifPutLine");
    GifFreeMapObject(map);
    // Closing writes the end of the file into out and frees the handle, so out is complete only
    // after this call.
    check(EGifCloseFile(gif, &err) == GIF_OK, "EGifCloseFile");
    return out;
}

Image8 decode_gif(const Bytes& bytes) {
    GifReader reader{&bytes, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, gif_read, &err);
    check(gif != nullptr, "DGifOpen");
    // Slurp reads the whole file into SavedImages. Only the first frame is decoded.
    check(DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1, "DGifSlurp");
    const SavedImage& frame = gif->SavedImages[0];
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    check(map != nullptr, "GIF without colours");
    GraphicsControlBlock gcb{};
    // The preset value matches no pixel index, so a frame without a graphics control extension
    // comes out with no transparent colour. The call below then leaves the block as it is.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &gcb);

    Image8 img;
    img.w = gif->SWidth;
    img.h = gif->SHeight;
    img.channels = 4;
    // Starts fully transparent. Skipped pixels and any canvas outside the frame therefore keep
    // alpha 0.
    img.data.assign(static_cast<std::size_t>(img.w) * img.h * 4, 0);
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            const int idx = frame.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
            // The frame may sit at an offset on the canvas, so Left and Top are added. On a canvas
            // 10 wide with Left 2 and Top 1, frame pixel (0, 0) goes to pixel 12, byte 48.
            const std::size_t o = (static_cast<std::size_t>(y + d.Top) * img.w + (x + d.Left)) * 4;
            if (idx == gcb.TransparentColor || idx >= map->ColorCount) continue;
            img.data[o] = map->Colors[idx].Red;
            img.data[o + 1] = map->Colors[idx].Green;
            img.data[o + 2] = map->Colors[idx].Blue;
            img.data[o + 3] = 255;
        }
    DGifCloseFile(gif, &err);
    return img;
}

// ---------------------------------------------------------------- PNG

namespace {

void png_to_bytes(png_structp png, png_bytep data, png_size_t len) {
    // The io pointer is the vector given to png_set_write_fn; libpng hands over the file in
    // pieces, which are appended in order.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

// Does nothing because the bytes are already in memory. A null flush function would make libpng
// use its default, which treats the io pointer as a FILE.
void png_no_flush(png_structp) {}

}  // namespace

Bytes encode_png(const Image8& rgba) {
    check(rgba.channels == 4 || rgba.channels == 3, "PNG needs RGB or RGBA");
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    check(png != nullptr, "png_create_write_struct");
    png_infop info = png_create_info_struct(png);
    check(info != nullptr, "png_create_info_struct");
    png_set_write_fn(png, &out, png_to_bytes, png_no_flush);
    // Level 9 is zlib's strongest compression; it costs time and leaves the pixels untouched.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.w), static_cast<png_uint_32>(rgba.h), 8,
                 rgba.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(rgba.w) * rgba.channels;
    for (int y = 0; y < rgba.h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba.data[static_cast<std::size_t>(y) * stride]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Quantises to 256 entries at full dithering, snaps nearly solid and nearly clear entries, moves
// solid and clear pixels that landed on the wrong alpha, then writes 8-bit indices. The entry
// alphas must be snapped before the pixel pass, which compares against them exactly.
Bytes encode_png_palette(const Image8& rgba) {
    check(rgba.channels == 4, "a palette PNG needs RGBA");
    LiqPicture liq = liq_quantise(rgba, 256, 1.0f);
    std::vector<unsigned char>& indices = liq.indices;
    const liq_palette* pal = &liq.palette;

    std::array<png_color, 256> colours{};
    std::array<png_byte, 256> alphas{};
    for (unsigned i = 0; i < pal->count; ++i) {
        colours[i] = {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b};
        // Nearly solid is solid, nearly clear is clear: the quantiser would leave a solid middle a
        // hair see-through.
        const int alpha = pal->entries[i].a;
        // For example 250 becomes 255, 5 becomes 0 and 128 stays 128.
        alphas[i] = static_cast<png_byte>(alpha >= 248 ? 255 : alpha <= 7 ? 0 : alpha);
    }
    // And solid pixels stay solid, clear ones clear, wherever the dithering moved them: each goes
    // to the nearest colour of its own alpha.
    for (std::size_t p = 0; p < indices.size(); ++p) {
        const std::uint8_t* px = &rgba.data[p * 4];
        // Partly transparent pixels keep the quantiser's choice, as do pixels whose entry already
        // has the right alpha.
        if ((px[3] != 0 && px[3] != 255) || alphas[indices[p]] == px[3]) continue;
        int best = std::numeric_limits<int>::max();
        for (unsigned k = 0; k < pal->count; ++k) {
            // If no entry has exactly this alpha, the loop changes nothing and the pixel keeps its
            // index.
            if (alphas[k] != px[3]) continue;
            const int dr = colours[k].red - px[0], dg = colours[k].green - px[1],
                      db = colours[k].blue - px[2];
            // A clear pixel shows no colour, so every clear entry counts as distance 0 and the
            // first one found is taken.
            const int d = px[3] == 0 ? 0 : dr * dr + dg * dg + db * db;
            if (d < best) best = d, indices[p] = static_cast<unsigned char>(k);
        }
    }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    check(png != nullptr, "png_create_write_struct");
    png_infop info = png_create_info_struct(png);
    check(info != nullptr, "png_create_info_struct");
    png_set_write_fn(png, &out, png_to_bytes, png_no_flush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.w), static_cast<png_uint_32>(rgba.h), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Only the entries in use are written, and the alpha table has the same length, so index i
    // finds its colour and its alpha at the same place. Both must be set before png_write_info,
    // which puts them in the file.
    png_set_PLTE(png, info, colours.data(), static_cast<int>(pal->count));
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(pal->count), nullptr);
    png_write_info(png, info);
    for (int y = 0; y < rgba.h; ++y)
        png_write_row(png,
                      &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.w)]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------- ICO

Bytes encode_ico(const Image8& rgba) {
    // An ICO directory stores width and height in one byte each, which is why 256 is the limit.
    check(rgba.channels == 4 && rgba.w <= 256 && rgba.h <= 256, "ICO needs small RGBA");
    // Mask rows hold one bit per pixel and are padded to whole 32-bit words: a width of 32 takes 4
    // bytes, 48 takes 8.
    const std::uint32_t mask_stride = static_cast<std::uint32_t>(((rgba.w + 31) / 32) * 4);
    const std::uint32_t xor_size = static_cast<std::uint32_t>(rgba.w * rgba.h * 4);
    const std::uint32_t and_size = mask_stride * static_cast<std::uint32_t>(rgba.h);
    // The 40 bytes are the BITMAPINFOHEADER. A 32 x 32 icon has 4096 colour bytes and 128 mask
    // bytes, so 4264 in all.
    const std::uint32_t dib_size = 40 + xor_size + and_size;

    Bytes out;
    // ICONDIR
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, 1);  // one image
    // ICONDIRENTRY
    out.push_back(static_cast<std::uint8_t>(rgba.w & 0xFF));
    out.push_back(static_cast<std::uint8_t>(rgba.h & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, dib_size);
    // The image data starts right after the 6-byte ICONDIR and its single 16-byte entry, at offset
    // 22.
    put32(out, 6 + 16);
    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(rgba.w));
    put32(out, static_cast<std::uint32_t>(rgba.h * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // BI_RGB
    put32(out, xor_size + and_size);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Colour rows, bottom-up, BGRA with straight alpha.
    for (int y = rgba.h - 1; y >= 0; --y)
        for (int x = 0; x < rgba.w; ++x) {
            const std::size_t o = (static_cast<std::size_t>(y) * rgba.w + x) * 4;
            out.push_back(rgba.data[o + 2]);
            out.push_back(rgba.data[o + 1]);
            out.push_back(rgba.data[o]);
            out.push_back(rgba.data[o + 3]);
        }
    // AND mask, bottom-up: a set bit marks a fully transparent pixel for old readers.
    for (int y = rgba.h - 1; y >= 0; --y) {
        Bytes row(mask_stride, 0);
        for (int x = 0; x < rgba.w; ++x)
            if (rgba.data[(static_cast<std::size_t>(y) * rgba.w + x) * 4 + 3] == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// ---------------------------------------------------------------- files

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Stream buffer iterators take every byte as it is, whereas formatted reading would skip
    // whitespace. An empty file gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    // Truncating first means a shorter file leaves no tail of the older, longer one behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("short write " + path.string());
}

}  // namespace artwork

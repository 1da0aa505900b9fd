/*
 * Encodes small synthetic pictures and checks the result, either by decoding it again or by
 * reading fixed byte offsets in the file. What must survive exactly, such as sizes and clear or
 * solid alpha, is compared for equality, while lossy colour is held to a mean error per channel.
 * The picture builders depend on their arguments alone, so a test can build its source twice and
 * expect identical bytes. Some checks go straight to libpng, libjpeg or libwebp, so they don't
 * rest on the project's own decoders.
 */
#include "codecs.hpp"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <stdexcept>

namespace artwork {
namespace {

// Both sides must be at least 2, because the ramps divide by w - 1 and h - 1. The disc's radius is
// w / 3 in whole pixels and its rim is excluded: at 60 × 50 the centre is (30, 25) and the radius
// 20, so (49, 25) is solid and (50, 25) clear. Clear pixels still carry ramp colours.
Image8 rgba_pattern(int w, int h) {
    Image8 img{w, h, 4, {}};
    img.data.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.data[(static_cast<std::size_t>(y) * w + x) * 4];
            const bool inside =
                (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (w / 3) * (w / 3);
            // A smooth two-way ramp inside a disc, clear outside.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 180;
            p[3] = inside ? 255 : 0;
        }
    return img;
}

TEST(Gif, RoundTripKeepsTheColourKeyExactAndColoursClose) {
    const Image8 src = rgba_pattern(60, 50);
    const Bytes gif = encode_gif(src);
    ASSERT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    const Image8 back = decode_gif(gif);
    ASSERT_EQ(back.w, 60);
    ASSERT_EQ(back.h, 50);
    long err = 0, opaque = 0;
    for (std::size_t i = 0; i < src.data.size(); i += 4) {
        ASSERT_EQ(back.data[i + 3], src.data[i + 3]) << "pixel " << i / 4;
        // The colour under a clear pixel can't be seen, so it stays out of both the error and the
        // count it is divided by.
        if (src.data[i + 3] == 0) continue;
        ++opaque;
        for (int c = 0; c < 3; ++c) err += std::abs(back.data[i + c] - src.data[i + c]);
    }
    EXPECT_LT(static_cast<double>(err) / static_cast<double>(opaque * 3), 4.0)
        << "palette too coarse";
}

TEST(Gif, SameInputSameBytes) {
    EXPECT_EQ(encode_gif(rgba_pattern(40, 40)), encode_gif(rgba_pattern(40, 40)));
}

TEST(Gif, RefusesHalfTransparentPixels) {
    Image8 img = rgba_pattern(20, 20);
    // The alpha byte of pixel (10, 10), the disc's centre, which was 255. One such pixel is enough
    // to make the encoder throw.
    img.data[(10 * 20 + 10) * 4 + 3] = 128;
    EXPECT_THROW(encode_gif(img), std::runtime_error);
}

// A disc whose edge fades out over a few pixels, as a glow does: alpha of every level.
Image8 soft_disc(int size) {
    Image8 img = rgba_pattern(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre in units of a third of the size. Alpha is full up to about
            // r = 1 and zero from 1.2: at size 96 it fades between 32 and 38.4 pixels out, and r =
            // 1.1 gives 127. This replaces the pattern's own alpha everywhere, leaving only its
            // colour ramp.
            const double r = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 3.0);
            img.data[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::clamp((1.2 - r) * 5.0, 0.0, 1.0) * 255.0);
        }
    return img;
}

Image8 decode_png_rgba(const Bytes& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    // Set between the two libpng calls: the first fills in the file's own format, and
    // PNG_IMAGE_SIZE and the final read both follow this field. Set later, the buffer would be
    // sized for another pixel layout.
    image.format = PNG_FORMAT_RGBA;
    Image8 out{static_cast<int>(image.width), static_cast<int>(image.height), 4, {}};
    out.data.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr)) return {};
    return out;
}

TEST(PngPalette, RoundTripKeepsClearAndSolidPixelsAndColoursClose) {
    const Image8 src = soft_disc(96);
    const Bytes png = encode_png_palette(src);
    // Byte 25 follows the 8-byte signature, the chunk's 8 bytes of length and type, 4 each of
    // width and height, and 1 of bit depth.
    ASSERT_EQ(png[25], 3) << "colour type: palette";
    const Image8 back = decode_png_rgba(png);
    ASSERT_EQ(back.w, 96);
    ASSERT_EQ(back.h, 96);
    long err = 0, alphaErr = 0, seen = 0;
    for (std::size_t i = 0; i < src.data.size(); i += 4) {
        const int a = src.data[i + 3];
        if (a == 0 || a == 255) {
            ASSERT_EQ(back.data[i + 3], a) << "pixel " << i / 4;
        }
        alphaErr += std::abs(back.data[i + 3] - a);
        if (a == 0) continue;
        ++seen;
        // Colour as seen over black: a see-through pixel's colour counts as much as it shows.
        for (int c = 0; c < 3; ++c)
            err += std::abs(back.data[i + c] * back.data[i + 3] - src.data[i + c] * a) / 255;
    }
    EXPECT_LT(static_cast<double>(err) / static_cast<double>(seen * 3), 4.0)
        << "palette too coarse";
    // Averaged over all pixels, unlike the colour error, which leaves out the clear ones. Clear
    // and solid pixels add nothing here, so the whole sum comes from the faded rim.
    EXPECT_LT(static_cast<double>(alphaErr) / static_cast<double>(src.data.size() / 4), 2.0)
        << "alpha too coarse";
}

TEST(PngPalette, SameInputSameBytes) {
    EXPECT_EQ(encode_png_palette(soft_disc(64)), encode_png_palette(soft_disc(64)));
}

TEST(Jpeg, RoundTripKeepsSizeAndFlatColour) {
    Image8 img{48, 24, 3, {}};
    for (int i = 0; i < 48 * 24; ++i) img.data.insert(img.data.end(), {63, 71, 204});
    const Bytes jpg = encode_jpeg(img);
    EXPECT_EQ(jpg, encode_jpeg(img));
    const Image8 back = decode_jpeg(jpg);
    ASSERT_EQ(back.w, 48);
    ASSERT_EQ(back.h, 24);
    for (std::size_t i = 0; i < back.data.size(); i += 3) {
        EXPECT_NEAR(back.data[i], 63, 2);
        EXPECT_NEAR(back.data[i + 1], 71, 2);
        EXPECT_NEAR(back.data[i + 2], 204, 2);
    }
}

TEST(Jpeg, HalvedChromaSamplesColourOnceInEachTwoByTwo) {
    Image8 img{32, 32, 3, std::vector<std::uint8_t>(32 * 32 * 3, 90)};
    auto sampling = [](const Bytes& jpg) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        // libjpeg reads from this memory without copying it, so jpg has to outlive the
        // decompressor.
        jpeg_mem_src(&cinfo, jpg.data(), static_cast<unsigned long>(jpg.size()));
        jpeg_read_header(&cinfo, TRUE);
        // Luma's factors against each colour component's.
        const std::array<int, 4> f{
            cinfo.comp_info[0].h_samp_factor, cinfo.comp_info[0].v_samp_factor,
            cinfo.comp_info[1].h_samp_factor, cinfo.comp_info[2].v_samp_factor};
        // Destroying the decompressor frees comp_info, so the factors are copied into f first.
        jpeg_destroy_decompress(&cinfo);
        return f;
    };
    EXPECT_EQ(sampling(encode_jpeg(img)), (std::array<int, 4>{1, 1, 1, 1}));
    // Luma at 2 × 2 against 1 × 1 means that 32 × 32 pixels keep 16 × 16 samples of each colour
    // component.
    EXPECT_EQ(sampling(encode_jpeg(img, 85, Chroma::Halved)), (std::array<int, 4>{2, 2, 1, 1}));
    EXPECT_EQ(decode_jpeg(encode_jpeg(img, 85, Chroma::Halved)).w, 32);
}

// Glowing lines of the board's green over its blue, a few pixels wide with soft edges, as the
// board's trees are drawn.
Image8 glowing_lines(int w, int h) {
    Image8 img{w, h, 3, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Lines repeat every 24 pixels and shift half a pixel left per row. Full green reaches
            // 3 pixels from the middle and pure blue starts at 4.5: in row 0, x = 9 to 15 are full
            // green, x = 8 has t = 1/3 and a green level of 127, and x = 7 is background.
            const double d = std::abs(std::fmod(x + 0.5 * y, 24.0) - 12.0);  // from a line's middle
            const double t = std::clamp(3.0 - d / 1.5, 0.0, 1.0);
            auto mix = [t](int blue, int green) {
                return static_cast<std::uint8_t>(std::lround(blue + (green - blue) * t));
            };
            img.data.insert(img.data.end(), {mix(63, 120), mix(71, 240), mix(204, 150)});
        }
    return img;
}

TEST(Webp, SameInputSameBytes) {
    const Image8 img = glowing_lines(96, 64);
    EXPECT_EQ(encode_webp(img, 70), encode_webp(img, 70));
}

TEST(Webp, RoundTripKeepsSizeAndColoursClose) {
    const Image8 src = glowing_lines(96, 64);
    const Bytes webp = encode_webp(src, 90);
    ASSERT_EQ(std::string(webp.begin(), webp.begin() + 4), "RIFF");
    // Bytes 4 to 7 between the two tags hold the RIFF size, which varies with the content.
    ASSERT_EQ(std::string(webp.begin() + 8, webp.begin() + 12), "WEBP");
    const Image8 back = decode_webp(webp);
    ASSERT_EQ(back.w, 96);
    ASSERT_EQ(back.h, 64);
    ASSERT_EQ(back.data.size(), src.data.size());
    // Every pixel close, and the lines' colours with them: mean errors per channel, summed over
    // the whole picture and over the lines' middles.
    long err = 0, lineErr[3] = {}, lines = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 96 + x) * 3;
            // Green reaches 240 only where t is 1, so this picks the flat core of a line without
            // its soft edges.
            const bool middle = src.data[i + 1] == 240;
            lines += middle;
            for (int c = 0; c < 3; ++c) {
                err += std::abs(back.data[i + c] - src.data[i + c]);
                // The cores cover only about a quarter of the picture, so washed-out lines could
                // hide in the overall mean.
                if (middle) lineErr[c] += std::abs(back.data[i + c] - src.data[i + c]);
            }
        }
    EXPECT_LT(static_cast<double>(err) / static_cast<double>(src.data.size()), 7.0);
    ASSERT_GT(lines, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(static_cast<double>(lineErr[c]) / static_cast<double>(lines), 16.0)
            << "channel " << c << " of the lines' green";
}

TEST(Webp, QualityTradesBytesForError) {
    const Image8 src = glowing_lines(128, 128);
    const Bytes low = encode_webp(src, 30), high = encode_webp(src, 95);
    EXPECT_LT(low.size(), high.size());
    auto error = [&](const Bytes& b) {
        const Image8 back = decode_webp(b);
        long e = 0;
        for (std::size_t i = 0; i < src.data.size(); ++i) e += std::abs(back.data[i] - src.data[i]);
        return e;
    };
    EXPECT_GT(error(low), error(high));
}

// A motif's file: its colour lossy, its alpha exact, so that the glow's edge is where it was drawn.
TEST(Webp, RgbaKeepsItsAlphaExactly) {
    const Image8 src = rgba_pattern(64, 48);
    const Bytes webp = encode_webp(src, 80);
    EXPECT_EQ(webp, encode_webp(src, 80));
    int w = 0, h = 0;
    // libwebp allocates this buffer, and it has to be released with WebPFree.
    std::uint8_t* px = WebPDecodeRGBA(webp.data(), webp.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    long colourErr = 0, opaque = 0;
    int alphaWrong = 0;
    for (std::size_t i = 0; i < src.data.size(); i += 4) {
        // Counted instead of asserted, since a fatal assertion here would return before the buffer
        // is released.
        alphaWrong += px[i + 3] != src.data[i + 3];
        if (src.data[i + 3] != 255) continue;
        ++opaque;
        for (int c = 0; c < 3; ++c) colourErr += std::abs(px[i + c] - src.data[i + c]);
    }
    WebPFree(px);
    EXPECT_EQ(alphaWrong, 0);
    ASSERT_GT(opaque, 0);
    EXPECT_LT(static_cast<double>(colourErr) / static_cast<double>(opaque * 3), 4.0);
}

TEST(Webp, DecodingSomethingElseGivesNothing) {
    Image8 img{16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 128)};
    // A width of 0 is how decode_webp reports failure, for a foreign format and for empty input
    // alike.
    EXPECT_EQ(decode_webp(encode_jpeg(img)).w, 0);
    EXPECT_EQ(decode_webp(Bytes{}).w, 0);
}

TEST(Ico, StoresBgraBottomUpWithAMatchingAndMask) {
    Image8 img{32, 32, 4, std::vector<std::uint8_t>(32 * 32 * 4, 0)};
    // Top-left pixel: opaque red; bottom-right: half-transparent green.
    img.data[0] = 255;
    img.data[3] = 255;
    const std::size_t last = (32 * 32 - 1) * 4;
    img.data[last + 1] = 200;
    img.data[last + 3] = 100;
    const Bytes ico = encode_ico(img);
    // Pixels start at byte 62, after the 6-byte icon header, one 16-byte directory entry and the
    // 40-byte bitmap header.
    const std::size_t px = 6 + 16 + 40;
    // The mask has one bit per pixel, so a row of 32 takes 4 bytes: 62 + 4096 + 128 = 4286 in all.
    ASSERT_EQ(ico.size(), px + 32 * 32 * 4 + 32 * 4);
    // File row 0 is the picture's bottom row.
    const std::size_t top_left = px + (31 * 32) * 4, bottom_right = px + 31 * 4;
    EXPECT_EQ(ico[top_left + 2], 255);  // red sits third in BGRA
    EXPECT_EQ(ico[top_left + 3], 255);
    EXPECT_EQ(ico[bottom_right + 1], 200);
    EXPECT_EQ(ico[bottom_right + 3], 100);
    const std::size_t mask = px + 32 * 32 * 4;
    // Mask rows run bottom-up too, with the leftmost pixel in a byte's highest bit. A set bit
    // means transparent, so alpha 100 must leave its bit clear.
    EXPECT_EQ(ico[mask + 31 * 4] & 0x80, 0) << "opaque top-left must not be masked";
    EXPECT_EQ(ico[mask + 3] & 0x01, 0) << "visible bottom-right must not be masked";
    EXPECT_EQ(ico[mask + 0] & 0x80, 0x80) << "clear bottom-left is masked";
}

}  // namespace
}  // namespace artwork

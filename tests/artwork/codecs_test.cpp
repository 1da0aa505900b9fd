#include "codecs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace artwork {
namespace {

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
    img.data[(10 * 20 + 10) * 4 + 3] = 128;
    EXPECT_THROW(encode_gif(img), std::runtime_error);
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

TEST(Ico, StoresBgraBottomUpWithAMatchingAndMask) {
    Image8 img{32, 32, 4, std::vector<std::uint8_t>(32 * 32 * 4, 0)};
    // Top-left pixel: opaque red; bottom-right: half-transparent green.
    img.data[0] = 255;
    img.data[3] = 255;
    const std::size_t last = (32 * 32 - 1) * 4;
    img.data[last + 1] = 200;
    img.data[last + 3] = 100;
    const Bytes ico = encode_ico(img);
    const std::size_t px = 6 + 16 + 40;
    ASSERT_EQ(ico.size(), px + 32 * 32 * 4 + 32 * 4);
    // File row 0 is the picture's bottom row.
    const std::size_t top_left = px + (31 * 32) * 4, bottom_right = px + 31 * 4;
    EXPECT_EQ(ico[top_left + 2], 255);  // red sits third in BGRA
    EXPECT_EQ(ico[top_left + 3], 255);
    EXPECT_EQ(ico[bottom_right + 1], 200);
    EXPECT_EQ(ico[bottom_right + 3], 100);
    const std::size_t mask = px + 32 * 32 * 4;
    EXPECT_EQ(ico[mask + 31 * 4] & 0x80, 0) << "opaque top-left must not be masked";
    EXPECT_EQ(ico[mask + 3] & 0x01, 0) << "visible bottom-right must not be masked";
    EXPECT_EQ(ico[mask + 0] & 0x80, 0x80) << "clear bottom-left is masked";
}

}  // namespace
}  // namespace artwork

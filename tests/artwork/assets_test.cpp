// Checks the committed pictures in assets/ against what the game expects of them.
// Everything is read with the image libraries (or by hand), never through the generator.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "picture_files.h"

namespace fs = std::filesystem;
using picture_files::Bytes;
using picture_files::decode_jpeg;
using picture_files::decode_webp;
using picture_files::load;
using Rgb = picture_files::Pixels;

namespace {

// Reads go through at(), so a truncated file raises std::out_of_range, and the test fails instead
// of reading past the end. Bytes 34 12 give 0x1234.
unsigned le16(const Bytes& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(le16(b, at)) |
           (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}
// Big-endian counterpart for JPEG and PNG fields: bytes 12 34 give 0x1234.
unsigned be16(const Bytes& b, std::size_t at) {
    return (b.at(at) << 8) | b.at(at + 1);
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint32_t>(be16(b, at)) << 16) | be16(b, at + 2);
}

// ------------------------------------------------------------------ JPEG

struct Size {
    unsigned w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// Walks the marker segments up to the first start-of-frame.
std::optional<Size> jpeg_frame_size(const Bytes& b) {
    // A JPEG starts with the start-of-image marker FF D8, which has no length field, so the walk
    // over segments begins at byte 2.
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t p = 2;
    while (p + 4 <= b.size()) {
        // Segments follow each other without gaps up to the frame header, so a byte other than FF
        // here means the walk has lost its place or the data is no JPEG.
        if (b[p] != 0xFF) return std::nullopt;
        const std::uint8_t m = b[p + 1];
        const unsigned len = be16(b, p + 2);
        // The frame headers lie in C0 to CF, but C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions) share that range and carry no frame size.
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        // After the marker (2 bytes), the length (2) and the sample precision (1) comes the height
        // at p + 5 and then the width at p + 7, hence the swapped order here.
        if (sof) return Size{be16(b, p + 7), be16(b, p + 5)};
        // The length counts its own two bytes but not the marker's. A segment with length 16 at p
        // = 2 puts the next marker at 20.
        p += 2 + len;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ WebP

// The RIFF container of a lossy WebP, read by hand: the first chunk's four-character code and
// the frame size in the VP8 key frame's header.
struct WebpLayout {
    bool riff = false;  // "RIFF", a size that covers the file, "WEBP"
    std::string chunk;
    Size size;
};

WebpLayout webp_layout(const Bytes& b) {
    WebpLayout l;
    // The last field read below, the height, ends at byte 30. A shorter file returns the defaults,
    // which fail the caller's checks.
    if (b.size() < 30) return l;
    // The RIFF size leaves out the eight bytes of the tag and the size itself: a file of 1,000
    // bytes must say 992. Trailing or missing bytes break the equality.
    l.riff = std::string(b.begin(), b.begin() + 4) == "RIFF" && le32(b, 4) + 8 == b.size() &&
             std::string(b.begin() + 8, b.begin() + 12) == "WEBP";
    l.chunk.assign(b.begin() + 12, b.begin() + 16);
    // A key frame's start code 9d 01 2a, then 14-bit width and height.
    if (l.chunk == "VP8 " && b[23] == 0x9d && b[24] == 0x01 && b[25] == 0x2a)
        l.size = {le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
    return l;
}

// The desktop's JPEG or the page's WebP, by the name's ending.
Rgb decode_picture(const std::string& name) {
    const Bytes b = load(name);
    return name.ends_with(".webp") ? decode_webp(b) : decode_jpeg(b);
}

struct WebpCase {
    const char* name;
    const char* jpeg;  // the desktop's copy of the same picture
    Size size;
};

class WebpFiles : public ::testing::TestWithParam<WebpCase> {};

TEST_P(WebpFiles, IsALossyWebpOfTheJpegsSize) {
    // The sizes are checked twice, by hand from the header and through the decoder, so that the
    // header and the decoded picture have to agree.
    const Bytes b = load(GetParam().name);
    const WebpLayout l = webp_layout(b);
    EXPECT_TRUE(l.riff) << "not a RIFF WEBP file of its own length";
    EXPECT_EQ(l.chunk, "VP8 ") << "a lossy picture, without extended chunks";
    EXPECT_EQ(l.size, GetParam().size);
    const Rgb img = decode_webp(b);
    EXPECT_EQ(img.w, static_cast<int>(GetParam().size.w));
    EXPECT_EQ(img.h, static_cast<int>(GetParam().size.h));
}

// The page shows what the desktop shows: the WebP and the JPEG of one picture agree pixel by
// pixel within lossy coding's error, everywhere (each 8 × 8 block's mean) and on average. A
// picture moved by a pixel (a block's mean error near a line is 37 and more) or with its
// channels swapped does not.
TEST_P(WebpFiles, ShowsTheSamePictureAsTheJpeg) {
    const Rgb webp = decode_webp(load(GetParam().name));
    const Rgb jpeg = decode_jpeg(load(GetParam().jpeg));
    ASSERT_EQ(webp.w, jpeg.w);
    ASSERT_EQ(webp.h, jpeg.h);
    // A failed WebP decode leaves the size at 0. Stopping here keeps the loops from passing over
    // nothing and the mean from dividing by zero.
    ASSERT_GT(webp.w, 0);
    // The largest sum possible, 1280 × 800 × 3 × 255 = 783,360,000, fits even where long has 32
    // bits.
    long total = 0;
    int worstBlock = 0;
    for (int by = 0; by + 8 <= webp.h; by += 8)
        for (int bx = 0; bx + 8 <= webp.w; bx += 8) {
            int block = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    for (int c = 0; c < 3; ++c)
                        block += std::abs(webp.at(x, y)[c] - jpeg.at(x, y)[c]);
            total += block;
            // A block sums 8 × 8 × 3 = 192 differences and the division rounds down, so the limit
            // of 30 below is first reached at a sum of 5,760. Taking the worst block shows a local
            // defect that the mean over the whole picture would hide.
            worstBlock = std::max(worstBlock, block / (8 * 8 * 3));
        }
    const double mean = static_cast<double>(total) / (static_cast<double>(webp.w) * webp.h * 3);
    EXPECT_LT(mean, 5.0) << "mean difference per channel";
    EXPECT_LT(worstBlock, 30) << "an 8x8 block's mean difference per channel";
}

INSTANTIATE_TEST_SUITE_P(Assets, WebpFiles,
                         ::testing::Values(WebpCase{"board.webp", "board.jpg", {1280, 800}},
                                           WebpCase{
                                               "card-back.webp", "card-back.jpg", {150, 150}}));

// The tolerance applies to each channel separately and is inclusive. It absorbs the small shifts
// that lossy coding leaves in a flat colour.
bool near(const std::uint8_t* p, int r, int g, int b, int tol) {
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

struct JpegCase {
    const char* name;
    Size size;
};

class JpegFiles : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegFiles, HasTheExpectedFrameSize) {
    const Bytes b = load(GetParam().name);
    // Must come before the decoding, which could not report an empty file as a test failure.
    ASSERT_FALSE(b.empty()) << GetParam().name;
    const auto size = jpeg_frame_size(b);
    ASSERT_TRUE(size.has_value()) << "no start-of-frame marker";
    EXPECT_EQ(*size, GetParam().size);
    // And it decodes to that size.
    const Rgb img = decode_jpeg(b);
    EXPECT_EQ(img.w, static_cast<int>(GetParam().size.w));
    EXPECT_EQ(img.h, static_cast<int>(GetParam().size.h));
}

INSTANTIATE_TEST_SUITE_P(Assets, JpegFiles,
                         ::testing::Values(JpegCase{"board.jpg", {1280, 800}},
                                           JpegCase{"card-back.jpg", {150, 150}},
                                           JpegCase{"banner.jpg", {796, 150}}));

// The desktop's board and the page's.
class Board : public ::testing::TestWithParam<const char*> {};

TEST_P(Board, HiddenRightAndBottomStripsArePlainBlue) {
    const Rgb img = decode_picture(GetParam());
    // Both sizes are asserted because the loops index the pixels without a bounds check.
    ASSERT_EQ(img.w, 1280);
    ASSERT_EQ(img.h, 800);
    // Counted rather than expected pixel by pixel: 1280 × 800 − 1233 × 772 = 72,124 pixels are
    // tested, and one wrong colour would otherwise flood the output.
    int bad = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Skips the visible area only. A pixel beyond either limit belongs to a strip, so the
            // bottom right corner is covered too.
            if (x < 1233 && y < 772) continue;
            if (!near(img.at(x, y), 63, 71, 204, 6)) ++bad;
        }
    EXPECT_EQ(bad, 0) << "pixels off the blue field outside the visible 1233x772";
}

TEST_P(Board, TreesAreDrawnInBothHalvesOfTheVisibleArea) {
    const Rgb img = decode_picture(GetParam());
    ASSERT_EQ(img.w, 1280);
    // Count strongly green pixels on each side of the visible middle.
    int left = 0, right = 0, top = 800, bottom = 0;
    // Only the visible 1233 × 772 is scanned. The split at 1233 / 2 = 616 gives the left half 616
    // columns and the right half 617.
    for (int y = 0; y < 772; ++y)
        for (int x = 0; x < 1233; ++x) {
            const std::uint8_t* p = img.at(x, y);
            // Green has to be bright and lead both other channels by more than 40. The blue field
            // (63, 71, 204) fails on brightness alone, and white or grey fails on the lead.
            if (p[1] > 180 && p[1] > p[2] + 40 && p[1] > p[0] + 40) {
                (x < 1233 / 2 ? left : right)++;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(left, 2000);
    EXPECT_GT(right, 2000);
    // The two counts may differ by less than a twentieth of their sum: with 40,000 green pixels in
    // all, by less than 2,000.
    EXPECT_LT(std::abs(left - right), (left + right) / 20) << "the two trees should match";
    // With top starting at 800 and bottom at 0, a picture without green gives −800 and fails here
    // as well.
    EXPECT_GT(bottom - top, 772 / 2) << "trees should fill most of the height";
}

INSTANTIATE_TEST_SUITE_P(Assets, Board, ::testing::Values("board.jpg", "board.webp"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the file name with its dot cannot serve. The names must
                             // also differ within the suite, which holds while there is one file
                             // of each format.
                             return std::string(param.param).ends_with(".webp") ? "webp" : "jpeg";
                         });

TEST(Banner, IsBoardBlueWithWhiteLetteringInTheMiddle) {
    const Rgb img = decode_jpeg(load("banner.jpg"));
    ASSERT_EQ(img.w, 796);
    ASSERT_EQ(img.h, 150);
    // The four corners and a point in the left margin at half height, which the lettering must
    // leave free.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {795, 0}, {0, 149}, {795, 149}, {20, 75}})
        EXPECT_TRUE(near(img.at(x, y), 63, 71, 204, 8)) << x << "," << y;
    int white = 0, white_left = 0;
    // Both start at the opposite edge so that the first white pixel sets them. Without a white
    // pixel they stay at 796 and 0, whose midpoint is exactly 398; the pixel count and the width
    // check catch that case.
    int minx = 796, maxx = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (near(img.at(x, y), 255, 255, 255, 20)) {
                ++white;
                white_left += x < 398;
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
            }
    EXPECT_GT(white, 5000);
    // One centred line: as much lettering left of the middle as right of it (within a tolerance).
    EXPECT_NEAR((minx + maxx) / 2.0, 398.0, 10.0);
    EXPECT_GT(maxx - minx, 500);
}

class CardBack : public ::testing::TestWithParam<const char*> {};

TEST_P(CardBack, IsDarkAtTheRimAndLighterBlueTowardsTheMiddle) {
    const Rgb img = decode_picture(GetParam());
    ASSERT_EQ(img.w, 150);
    ASSERT_EQ(img.h, 150);
    // One pixel in from the corner. This value is the reference for the rim: blue dominates, but
    // the three channels together stay below 200 of a possible 765.
    const std::uint8_t* corner = img.at(1, 1);
    EXPECT_GT(corner[2], corner[0]);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 200);
    // Somewhere between the rim and the tree the blue gets lighter.
    const std::uint8_t* mid = img.at(30, 75);
    EXPECT_GT(mid[2], corner[2] + 40);
    // Green tree in the middle.
    const std::uint8_t* tree = img.at(75, 100);
    EXPECT_GT(tree[1], tree[0]);
    EXPECT_GT(tree[1], tree[2]);
}

INSTANTIATE_TEST_SUITE_P(Assets, CardBack, ::testing::Values("card-back.jpg", "card-back.webp"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param).ends_with(".webp") ? "webp" : "jpeg";
                         });

// ------------------------------------------------------------------ GIF

struct GifLayout {
    std::string signature;
    unsigned screen_w = 0, screen_h = 0;
    int images = 0;
    bool local_table = false;
    int local_size_field = -1;
    unsigned image_w = 0, image_h = 0;
    bool gce_before_image = false;
    bool transparent_flag = false;
    int transparent_index = -1;
    bool trailer = false;
};

// Expects p at a length byte and leaves it just after the zero that ends the chain. For 04, four
// data bytes and 00, p moves by 5 and then by 1. A chain without its end runs into at() and
// throws.
void skip_sub_blocks(const Bytes& b, std::size_t& p) {
    while (b.at(p) != 0) p += 1 + b.at(p);
    ++p;
}

// Reads the block structure by hand so it checks the bytes, not a library's view of them.
GifLayout gif_layout(const Bytes& b) {
    GifLayout g;
    // Taken without a bounds check, so the caller must pass at least six bytes; the motif test
    // asserts more than 13 first.
    g.signature.assign(b.begin(), b.begin() + 6);
    g.screen_w = le16(b, 6);
    g.screen_h = le16(b, 8);
    const std::uint8_t packed = b.at(10);
    // The signature (6 bytes) and the screen descriptor (7) end here. A global colour table
    // follows only when the top bit of the packed byte is set.
    std::size_t p = 13;
    // The low three bits n stand for 2^(n+1) entries of three bytes: n = 6 gives 2 << 6 = 128
    // entries, 384 bytes.
    if (packed & 0x80) p += 3u * (2u << (packed & 7));
    bool pending_gce = false;
    while (p < b.size()) {
        const std::uint8_t block = b.at(p++);
        if (block == 0x3B) {
            g.trailer = true;
            break;
        }
        if (block == 0x21) {
            const std::uint8_t label = b.at(p++);
            // At this point p stands on the length byte of the first sub-block, and a graphic
            // control block always has 4 there. It is read without moving p, because
            // skip_sub_blocks below needs to start from that same byte.
            if (label == 0xF9 && b.at(p) == 4) {
                pending_gce = true;
                g.transparent_flag = b.at(p + 1) & 1;
                // Stored whether or not the flag is set, since the byte is always present. The
                // index means something only together with transparent_flag.
                g.transparent_index = b.at(p + 4);
            }
            skip_sub_blocks(b, p);
        } else if (block == 0x2C) {
            ++g.images;
            g.gce_before_image = pending_gce;
            // The descriptor after 2C holds left, top, width and height, two bytes each, then the
            // packed byte: nine bytes in all. With several images the last one's figures remain,
            // and the count in images tells.
            g.image_w = le16(b, p + 4);
            g.image_h = le16(b, p + 6);
            const std::uint8_t ip = b.at(p + 8);
            g.local_table = ip & 0x80;
            g.local_size_field = ip & 7;
            p += 9;
            if (g.local_table) p += 3u * (2u << (ip & 7));
            ++p;  // LZW minimum code size
            skip_sub_blocks(b, p);
        } else {
            break;  // unknown block: leave trailer false
        }
    }
    return g;
}

// The first frame as colour indices instead of colours, so that transparency is an exact
// comparison with one index. transparent stays −1 when the file names none.
struct GifPixels {
    int w = 0, h = 0, transparent = -1;
    std::vector<int> idx;
    int at(int x, int y) const { return idx[static_cast<std::size_t>(y) * w + x]; }
};

// Failure to open or read gives a 0 × 0 result, which the tests' size assertions catch.
GifPixels decode_gif(const std::string& name) {
    const std::string path = (fs::path(ARTWORK_ASSETS_DIR) / name).string();
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    GifPixels out;
    if (!gif) return out;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        GraphicsControlBlock gcb{};
        if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) out.transparent = gcb.TransparentColor;
        const SavedImage& im = gif->SavedImages[0];
        out.w = im.ImageDesc.Width;
        out.h = im.ImageDesc.Height;
        // The raster belongs to the GIF handle and goes when the file is closed, so the indices
        // are copied out first.
        out.idx.assign(im.RasterBits, im.RasterBits + static_cast<std::size_t>(out.w) * out.h);
    }
    DGifCloseFile(gif, &err);
    return out;
}

struct MotifCase {
    const char* name;
    unsigned size;
};

class MotifFiles : public ::testing::TestWithParam<MotifCase> {};

TEST_P(MotifFiles, IsASingleFrameGif89aWithA128ColourLocalTableAndAColourKey) {
    const Bytes b = load(GetParam().name);
    // gif_layout takes the signature unchecked, so this has to come first.
    ASSERT_GT(b.size(), 13u);
    const GifLayout g = gif_layout(b);
    EXPECT_EQ(g.signature, "GIF89a");
    EXPECT_EQ(g.screen_w, GetParam().size);
    EXPECT_EQ(g.screen_h, GetParam().size);
    EXPECT_EQ(g.images, 1);
    EXPECT_TRUE(g.local_table);
    EXPECT_EQ(g.local_size_field, 6) << "local table must hold 2^(6+1) = 128 entries";
    EXPECT_EQ(g.image_w, GetParam().size);
    EXPECT_EQ(g.image_h, GetParam().size);
    EXPECT_TRUE(g.gce_before_image);
    EXPECT_TRUE(g.transparent_flag);
    EXPECT_GE(g.transparent_index, 0);
    // The index must lie inside the 128-entry table, or no pixel could refer to a colour there.
    EXPECT_LT(g.transparent_index, 128);
    EXPECT_TRUE(g.trailer);
}

TEST_P(MotifFiles, CornersAreTransparentAndTheMiddleIsOpaque) {
    const GifPixels px = decode_gif(GetParam().name);
    ASSERT_EQ(px.w, static_cast<int>(GetParam().size));
    ASSERT_EQ(px.h, static_cast<int>(GetParam().size));
    // Without a colour key every comparison below would be made against −1, which no pixel has.
    ASSERT_GE(px.transparent, 0);
    const int n = px.w - 1;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {n, 0}, {0, n}, {n, n}})
        EXPECT_EQ(px.at(x, y), px.transparent) << GetParam().name << " corner " << x << "," << y;
    // The whole border stays clear, so the glow never gets cut by the picture's edge.
    for (int i = 0; i <= n; ++i) {
        EXPECT_EQ(px.at(i, 0), px.transparent);
        EXPECT_EQ(px.at(i, n), px.transparent);
        EXPECT_EQ(px.at(0, i), px.transparent);
        EXPECT_EQ(px.at(n, i), px.transparent);
    }
    EXPECT_NE(px.at(px.w / 2, px.h / 2), px.transparent);
    // A real shape: a good share of the picture, but far from all of it.
    const auto opaque =
        std::count_if(px.idx.begin(), px.idx.end(), [&](int i) { return i != px.transparent; });
    // Between one fifth and four fifths: 4,500 to 18,000 pixels at 150 × 150, and 2,000 to 8,000
    // at 100 × 100.
    EXPECT_GT(opaque, px.w * px.h / 5);
    EXPECT_LT(opaque, px.w * px.h * 4 / 5);
}

INSTANTIATE_TEST_SUITE_P(Assets, MotifFiles,
                         ::testing::Values(MotifCase{"motif-0.gif", 150},
                                           MotifCase{"motif-1.gif", 150},
                                           MotifCase{"motif-2.gif", 150},
                                           MotifCase{"motif-3.gif", 150},
                                           MotifCase{"motif-4.gif", 100}),
                         [](const ::testing::TestParamInfo<MotifCase>& param) {
                             // The position in the list above becomes the test's name, so the
                             // list's order has to follow the files' numbers for the two to match.
                             return "motif" + std::to_string(param.index);
                         });

TEST(Motifs, ShapesDifferFromEachOther) {
    // Same-size motifs must not share a silhouette: compare their opaque masks.
    std::vector<std::vector<bool>> masks;
    // The 100-pixel motif is left out: the masks are compared index by index, which needs equal
    // dimensions.
    for (const char* name : {"motif-0.gif", "motif-1.gif", "motif-2.gif", "motif-3.gif"}) {
        const GifPixels px = decode_gif(name);
        ASSERT_EQ(px.w, 150) << name;
        std::vector<bool> m(px.idx.size());
        for (std::size_t i = 0; i < m.size(); ++i) m[i] = px.idx[i] != px.transparent;
        masks.push_back(std::move(m));
    }
    for (std::size_t a = 0; a < masks.size(); ++a)
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            // Overlap is the shared area divided by the joint area. Two shapes of 9,000 pixels
            // that share 6,000 cover 12,000 together, which gives 0.5 and passes; identical shapes
            // give 1.
            std::size_t both = 0, either = 0;
            for (std::size_t i = 0; i < masks[a].size(); ++i) {
                both += masks[a][i] && masks[b][i];
                either += masks[a][i] || masks[b][i];
            }
            EXPECT_LT(static_cast<double>(both) / static_cast<double>(either), 0.75)
                << "motif " << a << " and motif " << b << " overlap too much";
        }
}

// ------------------------------------------------------------------ icon

struct Rgba32 {
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;
};

// Wants all three kinds of pixel: clear, solid and in between. The last shows a smooth edge, which
// a plain on/off mask stored as alpha would lack.
void expect_real_alpha(const std::vector<std::uint8_t>& alpha) {
    int clear = 0, solid = 0, partial = 0;
    for (std::uint8_t a : alpha) {
        clear += a == 0;
        solid += a == 255;
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
    EXPECT_GT(partial, 0);
}

TEST(Icon, IcoHoldsOne32x32ImageWith32BitsPerPixelAndRealAlpha) {
    const Bytes b = load("icon.ico");
    // The icon header takes 6 bytes and its one directory entry 16; the entry's fields are read
    // from byte 6 on.
    ASSERT_GE(b.size(), 6u + 16u);
    EXPECT_EQ(le16(b, 0), 0u);
    EXPECT_EQ(le16(b, 2), 1u) << "type 1 = icon";
    ASSERT_EQ(le16(b, 4), 1u) << "exactly one image";
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(le16(b, 12), 32u) << "bits per pixel";
    const std::uint32_t size = le32(b, 14), offset = le32(b, 18);
    // The image has to end exactly at the end of the file, with nothing after it. Widening before
    // the addition avoids a 32-bit wrap where size_t is larger.
    ASSERT_EQ(static_cast<std::size_t>(offset) + size, b.size());

    std::vector<std::uint8_t> alpha;
    if (b[offset] == 0x89 && b[offset + 1] == 'P') {
        GTEST_SKIP() << "PNG entry: alpha is covered by the icon.png test";
    }
    // BITMAPINFOHEADER: width, doubled height (colour + mask), 32 bpp, uncompressed.
    ASSERT_EQ(le32(b, offset), 40u);
    EXPECT_EQ(le32(b, offset + 4), 32u);
    // The height counts the colour rows and the mask rows together, 32 + 32.
    EXPECT_EQ(le32(b, offset + 8), 64u);
    EXPECT_EQ(le16(b, offset + 14), 32u);
    EXPECT_EQ(le32(b, offset + 16), 0u);
    const std::size_t pixels = offset + 40;
    // One bit per pixel makes 4 bytes per row, already the multiple of four that bitmap rows are
    // padded to.
    const std::size_t mask_bytes = 32 * 4;
    // The header, 4,096 bytes of pixels and 128 of mask make 4,264 bytes. Once this holds, the
    // unchecked indexing below stays inside the file.
    ASSERT_EQ(pixels + 32 * 32 * 4 + mask_bytes, b.size());
    // Pixels are stored as blue, green, red, alpha, so alpha is the fourth byte of each.
    for (std::size_t i = 0; i < 32 * 32; ++i) alpha.push_back(b[pixels + i * 4 + 3]);
    expect_real_alpha(alpha);

    // The AND mask agrees with alpha: set bits exactly where alpha is 0 (rows bottom-up in both).
    const std::size_t mask = pixels + 32 * 32 * 4;
    for (std::size_t row = 0; row < 32; ++row)
        for (std::size_t x = 0; x < 32; ++x) {
            // The highest bit is the leftmost pixel: x = 10 is in byte 1 under 0x80 >> 2 = 0x20.
            const bool bit = b[mask + row * 4 + x / 8] & (0x80 >> (x % 8));
            EXPECT_EQ(bit, alpha[row * 32 + x] == 0) << "row " << row << " x " << x;
        }
}

// The alpha channel of a committed PNG of size × size, checked on the way: RGBA (colour type 6),
// or a palette with alpha (3).
std::vector<std::uint8_t> png_alpha(const std::string& name, unsigned size, int colourType = 6) {
    const Bytes b = load(name);
    std::vector<std::uint8_t> alpha;
    const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature (8 bytes) and the whole IHDR chunk (25) make 33. The checks here are EXPECT,
    // since ASSERT cannot be used in a function that returns a value; on a read error the result
    // is empty and the callers' size assertion stops the test.
    EXPECT_TRUE(b.size() > 33 && std::equal(sig, sig + 8, b.begin())) << name;
    if (b.size() <= 33) return alpha;
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR") << name;
    EXPECT_EQ(be32(b, 16), size) << name;
    EXPECT_EQ(be32(b, 20), size) << name;
    EXPECT_EQ(b[24], 8) << name << ": bit depth";
    EXPECT_EQ(b[25], colourType) << name << ": colour type";

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, b.data(), b.size())) {
        ADD_FAILURE() << name << ": " << image.message;
        return alpha;
    }
    // To be set after the header is read and before PNG_IMAGE_SIZE, which computes the buffer from
    // it. RGBA output expands a palette too, so alpha is every fourth byte for both colour types.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        ADD_FAILURE() << name << ": " << image.message;
        return alpha;
    }
    for (std::size_t i = 3; i < px.size(); i += 4) alpha.push_back(px[i]);
    return alpha;
}

TEST(Icon, PngIs32x32RgbaWithRealAlpha) {
    const std::vector<std::uint8_t> alpha = png_alpha("icon.png", 32);
    ASSERT_EQ(alpha.size(), 32u * 32u);
    expect_real_alpha(alpha);
    // Corners clear, middle solid: it is the star, not a filled square.
    EXPECT_EQ(alpha[0], 0);
    EXPECT_EQ(alpha[31], 0);
    EXPECT_EQ(alpha[16 * 32 + 16], 255);
}

// The desktop menu's sizes and the installed page's show the same star as the window icon:
// averaged down to 32 × 32, each covers the same pixels as icon.png.
TEST(Icon, LargerSizesShowTheSameStar) {
    const std::vector<std::uint8_t> small = png_alpha("icon.png", 32);
    ASSERT_EQ(small.size(), 32u * 32u);
    // The desktop's sizes in RGBA; the page's, which travel with the site, with a palette.
    const std::pair<unsigned, int> icons[] = {{48u, 6},  {64u, 6},  {128u, 6},
                                              {192u, 3}, {256u, 6}, {512u, 3}};
    // The size makes the file name: 48 reads icon-48.png, and its alpha must hold 48 × 48 = 2,304
    // values.
    for (const auto& [size, colourType] : icons) {
        const std::string name = "icon-" + std::to_string(size) + ".png";
        const std::vector<std::uint8_t> alpha = png_alpha(name, size, colourType);
        ASSERT_EQ(alpha.size(), std::size_t{size} * size) << name;
        expect_real_alpha(alpha);
        const std::size_t mid = std::size_t{size} / 2;
        EXPECT_EQ(alpha[0], 0) << name;
        EXPECT_EQ(alpha[mid * size + mid], 255) << name;

        // Box-average the alpha down to 32 × 32 (at 48 px a cell covers one or two source pixels).
        int both = 0, either = 0;
        for (unsigned y = 0; y < 32; ++y)
            for (unsigned x = 0; x < 32; ++x) {
                // Integer bounds let neighbouring cells meet without gap or overlap. At 48, cell 0
                // covers pixel 0 and cell 1 covers pixels 1 and 2; at 512 each cell is 16 × 16.
                const unsigned y0 = y * size / 32, y1 = (y + 1) * size / 32;
                const unsigned x0 = x * size / 32, x1 = (x + 1) * size / 32;
                unsigned sum = 0, n = 0;
                for (unsigned j = y0; j < y1; ++j)
                    for (unsigned i = x0; i < x1; ++i, ++n) sum += alpha[std::size_t{j} * size + i];
                // Compares the cell's mean with 128 without dividing. n is the number of pixels in
                // this cell, which varies at 48, and the small icon uses the same threshold.
                const bool big_covers = sum >= 128 * n;
                const bool small_covers = small[std::size_t{y} * 32 + x] >= 128;
                both += big_covers && small_covers;
                either += big_covers || small_covers;
            }
        // Guards the division below when neither icon covers a single cell.
        ASSERT_GT(either, 0) << name;
        EXPECT_GT(static_cast<double>(both) / either, 0.85)
            << name << " is not the window icon's star";
    }
}

}  // namespace

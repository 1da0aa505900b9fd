/*
 * Checks the drawing layer from its random numbers up to the finished motifs. Small planes and
 * pictures with results worked out by hand cover blurring, painting, compositing and scaling. The
 * output tests then turn float pictures into 8-bit ones and look at what dithering does to flat
 * colours and slow ramps. Pictures hold premultiplied colour, which the expected values for
 * compositing, scaling and RGBA output all rely on.
 */
#include "raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "pictures.hpp"

namespace artwork {
namespace {

TEST(Rng, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    Rng a(42), b(42), c(43);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        const double x = a.uniform();
        EXPECT_EQ(x, b.uniform());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        // c is drawn once per round, so the same positions of both sequences are compared. A few
        // chance matches are tolerated.
        differ += x != c.uniform();
    }
    EXPECT_GT(differ, 90);
}

// The peak sits 20 px from the nearest edge, more than six times the sigma, so practically nothing
// is lost over the border and the total can be held to 1.
TEST(Blur, KeepsTheTotalAndSpreadsThePeakEvenly) {
    Plane p(41, 41);
    p.at(20, 20) = 1.0f;
    const Plane b = blur(p, 3.0);
    const float total = std::accumulate(b.v.begin(), b.v.end(), 0.0f);
    EXPECT_NEAR(total, 1.0f, 1e-4f);
    EXPECT_LT(b.at(20, 20), 0.05f);
    EXPECT_GT(b.at(20, 20), b.at(23, 20));
    // Symmetric in every direction.
    EXPECT_NEAR(b.at(17, 20), b.at(23, 20), 1e-6f);
    // Compares down with across, which would catch two passes that use different weights.
    EXPECT_NEAR(b.at(20, 17), b.at(23, 20), 1e-6f);
    EXPECT_NEAR(b.at(25, 25), b.at(15, 15), 1e-6f);
}

TEST(Blur, ZeroSigmaLeavesThePlaneAlone) {
    Plane p(5, 5);
    p.at(1, 3) = 0.7f;
    // Exact equality, so even a rounding pass over the values would fail.
    EXPECT_EQ(blur(p, 0.0).v, p.v);
}

TEST(Paint, BlendsByMaskTimesOpacity) {
    struct Case {
        float mask, opacity, expect_red;
    };
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f}, Case{0.5f, 1.0f, 0.5f}, Case{1.0f, 0.25f, 0.25f},
                          Case{0.5f, 0.5f, 0.25f}, Case{0.0f, 1.0f, 0.0f}}) {
        Picture pic(1, 1);
        // An opaque black base makes the resulting red equal to mask times opacity, for example
        // 0.5 x 0.5 = 0.25, and alpha has to stay at 1.
        fill(pic, {0, 0, 0});
        Plane m(1, 1);
        m.at(0, 0) = c.mask;
        paint(pic, {1, 0, 0}, m, c.opacity);
        EXPECT_NEAR(pic.at(0, 0).r, c.expect_red, 1e-6f) << c.mask << " x " << c.opacity;
        EXPECT_NEAR(pic.at(0, 0).a, 1.0f, 1e-6f);
    }
}

TEST(Over, CompositesPremultipliedAtAnOffsetAndClipsAtTheEdges) {
    Picture dst(4, 4);
    fill(dst, {0, 0, 1});
    Picture src(2, 2);
    // Red is already multiplied by alpha, so compositing adds it as it stands and keeps half of
    // what lies below: red 0.5, blue 1 x (1 - 0.5) = 0.5.
    for (Pixel& p : src.px) p = {0.5f, 0, 0, 0.5f};  // half-transparent red
    over(dst, src, 3, 3);                            // only one pixel lands inside
    EXPECT_NEAR(dst.at(3, 3).r, 0.5f, 1e-6f);
    EXPECT_NEAR(dst.at(3, 3).b, 0.5f, 1e-6f);
    EXPECT_NEAR(dst.at(2, 2).r, 0.0f, 1e-6f);
}

// A flat area whose colour is already a whole 8-bit level must not get noise. The cases include 0
// and 255, where a dither could also run out of range.
TEST(Output, ExactEightBitColoursSurviveTheDither) {
    for (const Colour c :
         {kBoardBlue, rgb8(0, 0, 0), rgb8(255, 255, 255), rgb8(10, 18, 70), rgb8(254, 1, 128)}) {
        Picture pic(64, 64);
        fill(pic, c);
        const auto rgb = to_rgb8(pic, {0, 0, 0}, 7);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            ASSERT_EQ(rgb[i], std::lround(c.r * 255.0f));
            ASSERT_EQ(rgb[i + 1], std::lround(c.g * 255.0f));
            ASSERT_EQ(rgb[i + 2], std::lround(c.b * 255.0f));
        }
    }
}

TEST(Output, DitherTurnsAShallowRampIntoAnEvenSlopeNotBands) {
    // Three 8-bit steps over 240 pixels: without dither that is three flat bands.
    const int w = 240, h = 32;
    Picture pic(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Goes from 100 to just under 103, one level every 80 pixels.
            const float v = (100.0f + 3.0f * static_cast<float>(x) / w) / 255.0f;
            pic.at(x, y) = {v, v, v, 1.0f};
        }
    const auto rgb = to_rgb8(pic, {0, 0, 0}, 99);
    // Average each 8-column strip over all rows and compare with the ideal value there.
    for (int x0 = 0; x0 < w; x0 += 8) {
        double sum = 0, ideal = 0;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x0 + 8; ++x) {
                sum += rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                ideal += 100.0 + 3.0 * x / w;
            }
        // Plain rounding would fail this: the strip at 32 has an ideal mean of about 100.44 but
        // would come out as 100, off by 0.44. Averaging 256 pixels evens out the dither's noise.
        EXPECT_NEAR(sum / (8 * h), ideal / (8 * h), 0.2) << "strip at " << x0;
    }
}

TEST(Output, RgbaKeepsStraightAlphaAndClearsFullyTransparentPixels) {
    Picture pic(2, 1);
    pic.at(0, 0) = {0.4f, 0.2f, 0.0f, 0.5f};  // premultiplied (0.8, 0.4, 0) at half alpha
    // Colour without alpha has no straight form, as that would mean dividing by zero. All four
    // bytes must come out as 0.
    pic.at(1, 0) = {0.3f, 0.3f, 0.3f, 0.0f};
    const auto rgba = to_rgba8(pic, 3);
    EXPECT_NEAR(rgba[0], 204, 1);
    EXPECT_NEAR(rgba[1], 102, 1);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_NEAR(rgba[3], 128, 1);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(rgba[static_cast<std::size_t>(i)], 0);
}

TEST(Downscale, AveragesEachBlock) {
    Picture pic(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) pic.at(x, y) = x < 2 ? Pixel{1, 1, 1, 1} : Pixel{0, 0, 0, 0};
    // Makes one of the right block's four pixels opaque red, so alpha and premultiplied red both
    // average to 0.25.
    pic.at(3, 1) = {1, 0, 0, 1};
    const Picture small = downscale(pic, 2);
    ASSERT_EQ(small.w, 2);
    ASSERT_EQ(small.h, 1);
    EXPECT_FLOAT_EQ(small.at(0, 0).a, 1.0f);
    EXPECT_FLOAT_EQ(small.at(1, 0).a, 0.25f);
    EXPECT_FLOAT_EQ(small.at(1, 0).r, 0.25f);
}

TEST(GifKey, EveryPixelIsEitherClearOrSolidAndTheShapeKeepsItsColour) {
    const Picture motif = draw_motif(Motif::Star, kStarSize);
    const Picture keyed = key_for_gif(motif);
    int solid = 0, clear = 0;
    for (std::size_t i = 0; i < keyed.px.size(); ++i) {
        const float a = keyed.px[i].a;
        // Exact on purpose: encode_gif throws on a half-transparent pixel, so nearly clear or
        // nearly solid is not enough.
        ASSERT_TRUE(a == 0.0f || a == 1.0f);
        (a == 1.0f ? solid : clear)++;
        // Solid pixels of the motif come through unchanged.
        if (motif.px[i].a >= 0.999f) {
            EXPECT_NEAR(keyed.px[i].r, motif.px[i].r, 1e-3f);
            EXPECT_NEAR(keyed.px[i].b, motif.px[i].b, 1e-3f);
        }
        // Nearly invisible glow is cut away.
        if (motif.px[i].a < 0.05f) {
            EXPECT_EQ(a, 0.0f);
        }
    }
    // Rules out a key that makes the whole picture clear or solid, which the check on each pixel
    // would accept.
    EXPECT_GT(solid, 1000);
    EXPECT_GT(clear, 1000);
}

TEST(Motifs, GlowSurroundsTheShapeButStaysInsideThePicture) {
    for (int i = 0; i < kMotifCount; ++i) {
        // Relies on the motifs being numbered from 0 without gaps.
        const auto m = static_cast<Motif>(i);
        const Picture pic = draw_motif(m, motif_size(m));
        ASSERT_EQ(pic.w, motif_size(m));
        float border = 0.0f;
        // One index walks all four edges, which works because motifs are square.
        for (int k = 0; k < pic.w; ++k)
            border = std::max({border, pic.at(k, 0).a, pic.at(k, pic.h - 1).a, pic.at(0, k).a,
                               pic.at(pic.w - 1, k).a});
        EXPECT_LT(border, 0.05f) << "motif " << i << " runs into the picture's edge";
        // Soft glow: plenty of pixels that are neither clear nor solid.
        int soft = 0;
        for (const Pixel& p : pic.px) soft += p.a > 0.1f && p.a < 0.9f;
        // The threshold grows with the width, not the area, as a glow follows the outline.
        EXPECT_GT(soft, pic.w * 2) << "motif " << i;
    }
}

}  // namespace
}  // namespace artwork

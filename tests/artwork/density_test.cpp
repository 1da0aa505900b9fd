// The denser sets are the 1x pictures drawn again with more pixels: each, averaged down to 1x,
// shows the 1x picture, and it holds detail finer than a 1x pixel, which the 1x picture stretched
// to its size does not.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dense_files.h"
#include "picture_files.h"

namespace {

using dense_files::DensePicture;
using picture_files::Pixels;

// A picture as it shows over the board's blue, in 8-bit levels as floats: RGB, or its luma alone.
struct Shown {
    int w = 0, h = 0, channels = 3;
    std::vector<float> v;
    float& at(int x, int y, int c) {
        return v[(static_cast<std::size_t>(y) * w + x) * channels + c];
    }
    float at(int x, int y, int c) const {
        return v[(static_cast<std::size_t>(y) * w + x) * channels + c];
    }
};

Shown blank(int w, int h, int channels) {
    return {
        w, h, channels,
        std::vector<float>(static_cast<std::size_t>(w) * h * static_cast<std::size_t>(channels))};
}

constexpr std::array<float, 3> kBoardBlue{63, 71, 204};

// The top-left w × h of a decoded file, over the board's blue where it is transparent.
Shown shown(const Pixels& p, int w, int h) {
    Shown out = blank(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* s = p.at(x, y);
            const float a = p.channels == 4 ? s[3] / 255.0f : 1.0f;
            for (int c = 0; c < 3; ++c) out.at(x, y, c) = s[c] * a + kBoardBlue[c] * (1.0f - a);
        }
    return out;
}

// Brightness (BT.601 weights): where the eye sees sharpness, and what lossy coders keep at full
// resolution while they halve the colour.
Shown luma(const Shown& s) {
    Shown out = blank(s.w, s.h, 1);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            out.at(x, y, 0) =
                0.299f * s.at(x, y, 0) + 0.587f * s.at(x, y, 1) + 0.114f * s.at(x, y, 2);
    return out;
}

// Each d × d block averaged into one pixel.
Shown averaged_down(const Shown& s, int d) {
    Shown out = blank(s.w / d, s.h / d, s.channels);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            for (int c = 0; c < s.channels; ++c) {
                float sum = 0;
                for (int j = 0; j < d; ++j)
                    for (int i = 0; i < d; ++i) sum += s.at(x * d + i, y * d + j, c);
                out.at(x, y, c) = sum / static_cast<float>(d * d);
            }
    return out;
}

Shown upside_down(const Shown& s) {
    Shown out = blank(s.w, s.h, s.channels);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < s.channels; ++c) out.at(x, y, c) = s.at(x, s.h - 1 - y, c);
    return out;
}

// The ways a 1x picture is stretched d times: each pixel repeated, or sampled at the centres of
// the dense pixels through the usual filters, from the softest to the sharpest.
enum class Stretch { Repeat, Linear, CatmullRom, Lanczos3 };

float linear(float t) {
    return std::max(0.0f, 1.0f - std::abs(t));
}
float catmull_rom(float t) {
    t = std::abs(t);
    if (t < 1) return 1.5f * t * t * t - 2.5f * t * t + 1;
    if (t < 2) return -0.5f * t * t * t + 2.5f * t * t - 4 * t + 2;
    return 0;
}
float lanczos3(float t) {
    if (t == 0) return 1;
    if (std::abs(t) >= 3) return 0;
    const float pt = std::numbers::pi_v<float> * t;
    return 3 * std::sin(pt) * std::sin(pt / 3) / (pt * pt);
}

// One axis at a time: out[i] = Σ weight · in[clamped index], the weights normalised per output.
struct Taps {
    std::vector<int> first;      // per output, the first input index (before clamping)
    std::vector<float> weights;  // per output, `count` weights
    int count = 0;
};

Taps taps(int outputs, int d, Stretch how) {
    Taps t;
    t.count = how == Stretch::Repeat ? 1 : how == Stretch::Lanczos3 ? 6 : 4;
    float (*kernel)(float) = how == Stretch::Linear       ? linear
                             : how == Stretch::CatmullRom ? catmull_rom
                                                          : lanczos3;
    for (int o = 0; o < outputs; ++o) {
        if (how == Stretch::Repeat) {
            t.first.push_back(o / d);
            t.weights.push_back(1.0f);
            continue;
        }
        const float u = (static_cast<float>(o) + 0.5f) / static_cast<float>(d) - 0.5f;
        const int base = static_cast<int>(std::floor(u)) + 1 - t.count / 2;
        t.first.push_back(base);
        float sum = 0;
        for (int i = 0; i < t.count; ++i) sum += kernel(u - static_cast<float>(base + i));
        for (int i = 0; i < t.count; ++i)
            t.weights.push_back(kernel(u - static_cast<float>(base + i)) / sum);
    }
    return t;
}

Shown stretched(const Shown& s, int d, Stretch how) {
    const Taps across = taps(s.w * d, d, how), down = taps(s.h * d, d, how);
    Shown wide = blank(s.w * d, s.h, s.channels);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < wide.w; ++x)
            for (int c = 0; c < s.channels; ++c) {
                float value = 0;
                for (int i = 0; i < across.count; ++i)
                    value +=
                        across.weights[static_cast<std::size_t>(x * across.count + i)] *
                        s.at(std::clamp(across.first[static_cast<std::size_t>(x)] + i, 0, s.w - 1),
                             y, c);
                wide.at(x, y, c) = value;
            }
    Shown out = blank(s.w * d, s.h * d, s.channels);
    for (int y = 0; y < out.h; ++y)
        for (int i = 0; i < down.count; ++i) {
            const float k = down.weights[static_cast<std::size_t>(y * down.count + i)];
            const int from = std::clamp(down.first[static_cast<std::size_t>(y)] + i, 0, s.h - 1);
            for (int x = 0; x < out.w; ++x)
                for (int c = 0; c < s.channels; ++c) out.at(x, y, c) += k * wide.at(x, from, c);
        }
    return out;
}

// How far apart two RGB pictures of one size are, in levels per channel: on average, and in the
// worst 8 × 8 block (a bubble missing or a line moved shows there, not in the average).
struct Difference {
    double mean = 0, worst_block = 0;
};

Difference difference(const Shown& a, const Shown& b) {
    Difference d;
    double total = 0;
    for (int by = 0; by + 8 <= a.h; by += 8)
        for (int bx = 0; bx + 8 <= a.w; bx += 8) {
            double block = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    for (int c = 0; c < 3; ++c) block += std::abs(a.at(x, y, c) - b.at(x, y, c));
            total += block;
            d.worst_block = std::max(d.worst_block, block / (8 * 8 * 3));
        }
    d.mean = total / ((a.w / 8) * (a.h / 8) * 8 * 8 * 3);
    return d;
}

// Lossy coding at both densities and the 1x file's own faults (a GIF's 128 colours, a JPEG's
// blocks) keep a dense picture within these of its 1x picture (measured: at most 3.7 on average
// and 19 in a block); the same picture upside down is 11 and 112 or more away.
constexpr double kSameMean = 6.0, kSameBlock = 40.0;

bool same_drawing(const Difference& d) {
    return d.mean < kSameMean && d.worst_block < kSameBlock;
}

// Detail finer than a 1x pixel: how much the brightness varies within each d × d block that one
// 1x pixel covers (its variance), as the root mean square over the blocks, so that sharp edges
// count for more than gentle slopes and coding noise. A 1x picture with each pixel repeated has
// none; stretched through a filter, only the slope between its pixels.
double fine_detail(const Shown& brightness, int d) {
    double total = 0;
    int blocks = 0;
    for (int by = 0; by + d <= brightness.h; by += d)
        for (int bx = 0; bx + d <= brightness.w; bx += d) {
            double sum = 0, squares = 0;
            for (int y = by; y < by + d; ++y)
                for (int x = bx; x < bx + d; ++x) {
                    sum += brightness.at(x, y, 0);
                    squares += brightness.at(x, y, 0) * brightness.at(x, y, 0);
                }
            const double n = d * d, mean = sum / n, variance = squares / n - mean * mean;
            total += variance * variance;
            ++blocks;
        }
    return std::sqrt(total / blocks);
}

// The reference is the 1x picture stretched through the sharpest of the usual filters, whose
// ringing adds variance of its own. Measured: the dense pictures have 1.31 to 3.4 times its fine
// detail (the least a bubbly motif's WebP, whose 1x GIF's hard colour-key edge rings too); the
// other filters, 0.6 to 0.93 times.
constexpr double kDetailFactor = 1.15;

bool finer_than_1x(const Shown& brightness, const Shown& one_x_brightness, int d) {
    return fine_detail(brightness, d) >
           kDetailFactor * fine_detail(stretched(one_x_brightness, d, Stretch::Lanczos3), d);
}

struct Case {
    DensePicture picture;
    int density;
    bool page;
    std::string dense() const {
        return page ? dense_files::page_file(picture, density)
                    : dense_files::desktop_file(picture, density);
    }
    std::string one_x() const { return page ? picture.page_1x : picture.desktop_1x; }
};

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const DensePicture& p : dense_files::kPictures)
        for (const int d : dense_files::kDensities)
            for (const bool page : {true, false}) cases.push_back({p, d, page});
    return cases;
}

class DenseSet : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        const Case& c = GetParam();
        const Pixels dense = picture_files::decode_file(c.dense());
        const Pixels one = picture_files::decode_file(c.one_x());
        ASSERT_EQ(dense.w, c.picture.w * c.density) << c.dense();
        ASSERT_EQ(dense.h, c.picture.h * c.density) << c.dense();
        ASSERT_GE(one.w, c.picture.w) << c.one_x();
        ASSERT_GE(one.h, c.picture.h) << c.one_x();
        dense_ = shown(dense, dense.w, dense.h);
        one_x_ = shown(one, c.picture.w, c.picture.h);
    }
    Shown dense_, one_x_;
};

TEST_P(DenseSet, AveragedDownShowsThe1xPicture) {
    const int d = GetParam().density;
    const Difference same = difference(averaged_down(dense_, d), one_x_);
    EXPECT_TRUE(same_drawing(same)) << "mean " << same.mean << ", worst block " << same.worst_block;
    // The check tells drawings apart: the same picture upside down is another drawing.
    const Difference other = difference(averaged_down(upside_down(dense_), d), one_x_);
    EXPECT_FALSE(same_drawing(other))
        << "upside down: mean " << other.mean << ", worst block " << other.worst_block;
}

TEST_P(DenseSet, HoldsDetailThe1xPictureStretchedLacks) {
    const int d = GetParam().density;
    const Shown dense = luma(dense_), one_x = luma(one_x_);
    EXPECT_TRUE(finer_than_1x(dense, one_x, d))
        << "fine detail " << fine_detail(dense, d) << ", the 1x stretched "
        << fine_detail(stretched(one_x, d, Stretch::Lanczos3), d);
    // And the check tells a stretched copy: none of the usual stretches of the 1x picture passes.
    for (const Stretch how :
         {Stretch::Repeat, Stretch::Linear, Stretch::CatmullRom, Stretch::Lanczos3}) {
        const Shown copy = stretched(one_x, d, how);
        EXPECT_FALSE(finer_than_1x(copy, one_x, d))
            << "the 1x stretched (filter " << static_cast<int>(how) << ") passes with "
            << fine_detail(copy, d);
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, DenseSet, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.dense();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) {
                                     return !std::isalnum(static_cast<unsigned char>(ch));
                                 },
                                 '_');
                             return name;
                         });

}  // namespace

/*
 * Turns cairo drawings into float planes and pictures, combines them, and finally reduces them to
 * 8-bit bytes. Masks start in coverage, are shaped by functions such as blur and smooth, and then
 * steer paint or clip. Colours stay premultiplied by alpha from render through compositing and
 * downscaling; to_rgba8 alone divides the alpha back out. Functions that pair two buffers walk
 * them by flat index, so both must have the same dimensions.
 */
#include "raster.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artwork {

// SplitMix64: a counter takes a fixed step and the result is scrambled, so a given seed always
// yields the same sequence.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result can
// be 0 but never reaches 1.
double Rng::uniform() {
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

// Coordinates off the plane read the nearest edge pixel. The plane must be at least 1 × 1, because
// std::clamp needs its low bound no higher than its high one.
float Plane::get(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return at(x, y);
}

namespace {

// Owns the surface and its context together. Copying is deleted because two owners would destroy
// the same handles twice. Keep s declared before cr: members initialise in that order, and the
// context is created from the surface.
struct Surface {
    cairo_surface_t* s;
    cairo_t* cr;
    Surface(cairo_format_t fmt, int w, int h)
        : s(cairo_image_surface_create(fmt, w, h)), cr(cairo_create(s)) {
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cairo surface");
    }
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// An A8 surface stores alpha alone, so the colour drawn with is irrelevant and only its opacity
// counts.
Plane coverage(int w, int h, const PathFn& draw) {
    Surface surf(CAIRO_FORMAT_A8, w, h);
    cairo_set_antialias(surf.cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_source_rgba(surf.cr, 0, 0, 0, 1);
    draw(surf.cr);
    // Cairo may still hold pending drawing; the pixels may be read directly only after a flush.
    cairo_surface_flush(surf.s);
    Plane out(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surf.s);
    // Rows can be padded, so they are stepped by stride and not by w.
    const int stride = cairo_image_surface_get_stride(surf.s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(x, y) = static_cast<float>(data[y * stride + x]) / 255.0f;
    return out;
}

Picture render(int w, int h, const PathFn& draw) {
    Surface surf(CAIRO_FORMAT_ARGB32, w, h);
    cairo_set_antialias(surf.cr, CAIRO_ANTIALIAS_GRAY);
    draw(surf.cr);
    cairo_surface_flush(surf.s);
    Picture out(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surf.s);
    const int stride = cairo_image_surface_get_stride(surf.s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];  // premultiplied ARGB in native order
            Pixel& o = out.at(x, y);
            o.a = static_cast<float>((p >> 24) & 0xFF) / 255.0f;
            o.r = static_cast<float>((p >> 16) & 0xFF) / 255.0f;
            o.g = static_cast<float>((p >> 8) & 0xFF) / 255.0f;
            o.b = static_cast<float>(p & 0xFF) / 255.0f;
        }
    }
    return out;
}

// Separable Gaussian: a horizontal pass into tmp, then a vertical one into out. The kernel is cut
// off at three sigmas, so sigma 4.2 gives radius 13 and 27 taps. Taps off the plane count as zero
// without reweighting, so values fade towards the borders.
Plane blur(const Plane& src, double sigma) {
    if (sigma <= 0.0) return src;
    const int radius = static_cast<int>(std::ceil(sigma * 3.0));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double k = std::exp(-0.5 * (i * i) / (sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(k);
        sum += k;
    }
    // Dividing by the sum makes the weights total 1, which keeps flat areas away from the borders
    // at their level.
    for (float& k : kernel) k = static_cast<float>(k / sum);

    // Each output sums its taps in the same order, -radius to radius, skipping those off the
    // plane; the loops are only arranged so that the inner one runs along a row, many outputs at
    // once.
    const int w = src.w, h = src.h;
    Plane tmp(w, h), out(w, h);
    for (int y = 0; y < h; ++y) {
        const float* row = &src.v[static_cast<std::size_t>(y) * w];
        float* dst = &tmp.v[static_cast<std::size_t>(y) * w];
        for (int i = -radius; i <= radius; ++i) {
            const float k = kernel[static_cast<std::size_t>(i + radius)];
            // Keeps x + i inside the row: i = -2 starts at x = 2, i = 2 stops at w - 2. A tap
            // reaching further than the row is wide gives an empty range.
            const int x0 = std::max(0, -i), x1 = std::min(w, w - i);
            for (int x = x0; x < x1; ++x) dst[x] += row[x + i] * k;
        }
    }
    for (int y = 0; y < h; ++y) {
        float* dst = &out.v[static_cast<std::size_t>(y) * w];
        const int lo = std::max(-radius, -y), hi = std::min(radius, h - 1 - y);
        for (int i = lo; i <= hi; ++i) {
            const float k = kernel[static_cast<std::size_t>(i + radius)];
            const float* row = &tmp.v[static_cast<std::size_t>(y + i) * w];
            for (int x = 0; x < w; ++x) dst[x] += row[x] * k;
        }
    }
    return out;
}

Plane multiply(const Plane& a, const Plane& b) {
    Plane out(a.w, a.h);
    for (std::size_t i = 0; i < a.v.size(); ++i) out.v[i] = a.v[i] * b.v[i];
    return out;
}

// A gain above 1 saturates: 0.5 × 2.4 becomes 1, not 1.2.
Plane scaled(const Plane& p, float k) {
    Plane out = p;
    for (float& v : out.v) v = clamp01(v * k);
    return out;
}

// Union of two masks in which overlaps don't add up: 0.6 and 0.6 stay 0.6.
Plane max_of(const Plane& a, const Plane& b) {
    Plane out(a.w, a.h);
    for (std::size_t i = 0; i < a.v.size(); ++i) out.v[i] = std::max(a.v[i], b.v[i]);
    return out;
}

Plane inverted(const Plane& p) {
    Plane out = p;
    for (float& v : out.v) v = 1.0f - v;
    return out;
}

// Smoothstep from 0 at lo to 1 at hi; with 0.2 and 0.6, an input of 0.4 gives 0.5. The bounds must
// differ, and swapping them gives a falling ramp.
Plane smooth(const Plane& p, float lo, float hi) {
    Plane out = p;
    for (float& v : out.v) {
        const float t = clamp01((v - lo) / (hi - lo));
        v = t * t * (3.0f - 2.0f * t);
    }
    return out;
}

void fill(Picture& pic, Colour c) {
    for (Pixel& p : pic.px) p = {c.r, c.g, c.b, 1.0f};
}

void paint(Picture& pic, Colour c, const Plane& mask, float opacity) {
    for (std::size_t i = 0; i < pic.px.size(); ++i) {
        const float a = clamp01(mask.v[i] * opacity);
        if (a <= 0.0f) continue;
        Pixel& p = pic.px[i];
        p.r = c.r * a + p.r * (1.0f - a);
        p.g = c.g * a + p.g * (1.0f - a);
        p.b = c.b * a + p.b * (1.0f - a);
        p.a = a + p.a * (1.0f - a);
    }
}

// The source is already premultiplied, so its colour is added unscaled. Offsets may be negative;
// pixels landing outside dst are dropped.
void over(Picture& dst, const Picture& src, int dx, int dy) {
    for (int y = 0; y < src.h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst.h) continue;
        for (int x = 0; x < src.w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst.w) continue;
            const Pixel& s = src.at(x, y);
            if (s.a <= 0.0f) continue;
            Pixel& d = dst.at(tx, ty);
            const float k = 1.0f - s.a;
            d.r = s.r + d.r * k;
            d.g = s.g + d.g * k;
            d.b = s.b + d.b * k;
            d.a = s.a + d.a * k;
        }
    }
}

// Colour shrinks along with alpha, or the pixels would no longer be validly premultiplied.
void clip(Picture& pic, const Plane& mask) {
    for (std::size_t i = 0; i < pic.px.size(); ++i) {
        const float m = clamp01(mask.v[i]);
        Pixel& p = pic.px[i];
        p.r *= m;
        p.g *= m;
        p.b *= m;
        p.a *= m;
    }
}

// Averages factor × factor blocks. Premultiplied values keep transparent pixels from tinting
// edges. Leftover columns and rows are dropped: width 10 at factor 3 gives 3.
Picture downscale(const Picture& pic, int factor) {
    Picture out(pic.w / factor, pic.h / factor);
    const float norm = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            Pixel acc;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const Pixel& s = pic.at(x * factor + i, y * factor + j);
                    acc.r += s.r;
                    acc.g += s.g;
                    acc.b += s.b;
                    acc.a += s.a;
                }
            out.at(x, y) = {acc.r * norm, acc.g * norm, acc.b * norm, acc.a * norm};
        }
    return out;
}

namespace {

// Rectangular dither just under half a step: exact 8-bit colours stay exact,
// smooth ramps break up instead of banding.
std::uint8_t quantise(float v, Rng& rng) {
    // The noise lies within ±0.49, so an exact level k lands between k + 0.01 and k + 0.99 and
    // floors to k, while 100.5 becomes 100 or 101 about equally often.
    const double n = (rng.uniform() - 0.5) * 0.98;
    const double q = std::floor(static_cast<double>(clamp01(v)) * 255.0 + 0.5 + n);
    return static_cast<std::uint8_t>(std::clamp(q, 0.0, 255.0));
}

}  // namespace

// Flattens onto the matte, whose share is whatever alpha leaves uncovered. The same picture and
// seed reproduce the same bytes.
std::vector<std::uint8_t> to_rgb8(const Picture& pic, Colour matte, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<std::uint8_t> out;
    out.reserve(pic.px.size() * 3);
    for (const Pixel& p : pic.px) {
        const float k = 1.0f - p.a;
        out.push_back(quantise(p.r + matte.r * k, rng));
        out.push_back(quantise(p.g + matte.g * k, rng));
        out.push_back(quantise(p.b + matte.b * k, rng));
    }
    return out;
}

std::vector<std::uint8_t> to_rgba8(const Picture& pic, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<std::uint8_t> out;
    out.reserve(pic.px.size() * 4);
    for (const Pixel& p : pic.px) {
        const float a = clamp01(p.a);
        const std::uint8_t a8 = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        // Alpha that rounds to zero is written as transparent black, which also avoids dividing by
        // zero below. Such pixels draw nothing from the generator.
        if (a8 == 0) {
            out.insert(out.end(), {0, 0, 0, 0});
            continue;
        }
        // Back to straight colour: 0.25 at alpha 0.5 becomes 0.5. Alpha itself is rounded without
        // dither, so opaque pixels stay at 255.
        out.push_back(quantise(p.r / a, rng));
        out.push_back(quantise(p.g / a, rng));
        out.push_back(quantise(p.b / a, rng));
        out.push_back(a8);
    }
    return out;
}

}  // namespace artwork

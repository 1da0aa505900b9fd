// Float canvases for the artwork generator.
//
// Shapes are rasterised by Cairo (for its antialiasing) into coverage planes;
// glows, gradients and layering happen in floating point, and only the very
// last step turns a picture into 8-bit pixels, with a small seeded dither so
// soft gradients do not band.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace artwork {

// Small, fixed-seed generator (splitmix64) so every run draws the same bubbles and snow.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    std::uint64_t state_;
};

struct Colour {
    float r = 0, g = 0, b = 0;  // 0..1, straight (not premultiplied)
};

constexpr Colour rgb8(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f};
}

// The blue field shared by the board and the banner.
inline constexpr Colour kBoardBlue = rgb8(63, 71, 204);

// One channel of coverage or alpha, 0..1.
struct Plane {
    int w = 0, h = 0;
    std::vector<float> v;

    Plane() = default;
    Plane(int width, int height)
        : w(width), h(height), v(static_cast<std::size_t>(width) * height, 0.0f) {}
    float& at(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
    float at(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
    // Clamped read, handy for resampling.
    float get(int x, int y) const;
};

// Premultiplied RGBA, 0..1.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<Pixel> px;

    Picture() = default;
    Picture(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height) {}
    Pixel& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    const Pixel& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

using PathFn = std::function<void(cairo_t*)>;

// Rasterise whatever `draw` fills into a coverage plane (the callback builds
// paths and calls cairo_fill / cairo_stroke itself; source colour is ignored).
Plane coverage(int w, int h, const PathFn& draw);

// Render arbitrary Cairo drawing (colours, gradients...) into a picture of its own.
Picture render(int w, int h, const PathFn& draw);

// Separable Gaussian blur, edges clamp to zero outside the plane.
Plane blur(const Plane& src, double sigma);

Plane multiply(const Plane& a, const Plane& b);
Plane scaled(const Plane& p, float k);
Plane max_of(const Plane& a, const Plane& b);
// 1 - p
Plane inverted(const Plane& p);
// Remap each value through smoothstep(lo, hi, v).
Plane smooth(const Plane& p, float lo, float hi);

void fill(Picture& pic, Colour c);
// Paint a colour through a coverage plane with an extra opacity.
void paint(Picture& pic, Colour c, const Plane& mask, float opacity = 1.0f);
// Porter-Duff "over" of a whole picture at an offset.
void over(Picture& dst, const Picture& src, int dx = 0, int dy = 0);
// Keep only what lies inside the mask (alpha and colour scale by the mask).
void clip(Picture& pic, const Plane& mask);

// Box-filter downscale by an integer factor (premultiplied, so edges stay clean).
Picture downscale(const Picture& pic, int factor);

// 8-bit output. RGB drops alpha (the picture is composited over `matte`
// first); RGBA keeps straight alpha. Both add a small rectangular dither, just under half a step.
std::vector<std::uint8_t> to_rgb8(const Picture& pic, Colour matte, std::uint64_t seed);
std::vector<std::uint8_t> to_rgba8(const Picture& pic, std::uint64_t seed);

}  // namespace artwork

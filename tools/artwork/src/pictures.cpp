/*
 * Draws the board, the card back, the five motifs, the banner and the icon as Pictures. Most
 * drawing follows one path: a cairo path becomes a coverage Plane, the Plane is blurred or
 * combined with others, and paint lays one colour through it, so the order of the paint calls is
 * the order of the layers. Shapes are written in 1x or design-box units and scaled by the density.
 * The random flakes and bubbles come from fixed seeds and are chosen on 1x masks, so their order
 * of draws must stay put. draw_icon and key_for_gif work from a motif's picture.
 */
#include "pictures.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace artwork {

namespace {

constexpr double kPi = std::numbers::pi;
const Colour kWhite{1.0f, 1.0f, 1.0f};

// Linear blend: t = 0 gives a, t = 1 gives b, and 0.45 towards white lifts a channel of 0.2 to
// 0.56. t is not clamped, so callers keep it between 0 and 1.
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void set_colour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path the first arc would be joined by a line to whatever point came
    // before. The shape is added to the current path, which lets a caller build one outline from
    // several parts. cairo joins the four arcs with the straight sides by itself.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Five-pointed star, one point straight up.
void star_path(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees starting from -90, which is straight up because y grows downwards.
        // Even steps take the outer radius and odd ones the inner.
        const double a = -kPi / 2.0 + i * kPi / 5.0;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Coverage of a line drawn along the path. The path function may scale the context, and that scale
// is still in force when the line is stroked, so `width` is in the path's own units: a width of 30
// covers 60 pixels at density 2.
Plane stroked(int w, int h, const PathFn& path, double width) {
    return coverage(w, h, [&](cairo_t* cr) {
        path(cr);
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
}

// As stroked, but for the inside of the path; any scaling is again left to the path function.
Plane filled(int w, int h, const PathFn& path) {
    return coverage(w, h, [&](cairo_t* cr) {
        path(cr);
        cairo_fill(cr);
    });
}

// ------------------------------------------------------------------ board

// Three-tier fir outline with a trunk; (cx, top) is the tip, `height` reaches the trunk's foot.
void board_tree_path(cairo_t* cr, double cx, double top, double height) {
    // Right half of the outline from tip to foot, as fractions of the height: distance from the
    // centre line, then depth. With a height of 552 the widest tier, 0.405, reaches about 224 to
    // each side.
    static constexpr std::array<std::array<double, 2>, 8> right{{
        {0.00, 0.00},
        {0.205, 0.27},
        {0.100, 0.27},
        {0.305, 0.545},
        {0.160, 0.545},
        {0.405, 0.845},
        {0.070, 0.845},
        {0.070, 1.00},
    }};
    for (std::size_t i = 0; i < right.size(); ++i) {
        const double x = cx + right[i][0] * height, y = top + right[i][1] * height;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    // Back up the left side, mirrored, to the tip.
    for (std::size_t i = right.size() - 1; i >= 1; --i)
        cairo_line_to(cr, cx - right[i][0] * height, top + right[i][1] * height);
    cairo_close_path(cr);
}

}  // namespace

Picture draw_board(int density) {
    // Drawn in the board's own pixels; a denser board scales every path and every blur with it.
    const double k = density;
    const int W = kBoardWidth * density, H = kBoardHeight * density;
    Picture pic(W, H);
    fill(pic, kBoardBlue);

    // One tree in each half of what the window shows.
    const std::array<double, 2> centres{kVisibleWidth * 0.25, kVisibleWidth * 0.75};
    // The star's lower points end near y = 98 + 50 * cos 36°, about 138, which leaves a gap above
    // the tree tips at 152.
    const double star_y = 98.0, star_r = 50.0;
    const double tree_top = 152.0, tree_height = 552.0;

    // The scale is set inside the path function, so the line widths passed to stroked grow with
    // the density. Blur radii are measured in pixels and so take the factor k explicitly.
    const PathFn trees = [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        for (double c : centres) board_tree_path(cr, c, tree_top, tree_height);
    };
    const PathFn stars = [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        for (double c : centres) star_path(cr, c, star_y, star_r, star_r * 0.43);
    };

    // A dark halo first, so the light reads against the flat blue.
    const Plane halo = blur(max_of(stroked(W, H, trees, 30), stroked(W, H, stars, 24)), 10.0 * k);
    paint(pic, rgb8(16, 20, 84), halo, 0.8f);

    // Tree: two neon tubes side by side.
    const Plane tube_outer = stroked(W, H, trees, 14);
    const Plane tube_gap = stroked(W, H, trees, 5);
    // A stroke of 14 minus one of 5 down its middle leaves two bands, each from 2.5 to 7 units off
    // the centre line.
    const Plane tubes = multiply(tube_outer, inverted(tube_gap));
    // The same trick with 11.5 and 7.5 leaves a band from 3.75 to 5.75 units, centred on each tube
    // at 4.75. Change the tube widths and these two have to follow.
    const Plane cores = multiply(stroked(W, H, trees, 11.5), inverted(stroked(W, H, trees, 7.5)));
    // Widest and faintest glow first, then the tighter one, then the gap, the tubes and the bright
    // cores. Painted later, the glow would tint the cores.
    paint(pic, rgb8(40, 200, 90), blur(tube_outer, 20.0 * k), 0.35f);
    paint(pic, rgb8(70, 230, 110), blur(tube_outer, 6.0 * k), 0.75f);
    paint(pic, rgb8(14, 60, 70), tube_gap, 0.7f);
    paint(pic, rgb8(70, 225, 105), tubes);
    paint(pic, rgb8(205, 255, 215), cores, 0.9f);

    // Star: a single yellow tube.
    const Plane star_tube = stroked(W, H, stars, 7);
    paint(pic, rgb8(255, 200, 40), blur(star_tube, 20.0 * k), 0.35f);
    paint(pic, rgb8(255, 215, 60), blur(star_tube, 6.0 * k), 0.8f);
    paint(pic, rgb8(255, 214, 50), star_tube);
    paint(pic, rgb8(255, 250, 215), stroked(W, H, stars, 2.6), 0.95f);
    return pic;
}

// ------------------------------------------------------------------ card back

namespace {

// The card back's tree, bottom tier first: apex, base and half width of each.
struct Tier {
    double apex, base, half_width;
};
// Each upper tier's base lies below the apex of the tier under it (94 against 60, 70 against 42),
// so the tiers overlap and leave no gap. Drawing relies on this order.
constexpr std::array<Tier, 3> kCardTiers{{{60, 118, 50}, {42, 94, 39}, {27, 70, 28}}};

void card_tier(cairo_t* cr, double cx, double apex, double base, double hw) {
    const double h = base - apex;
    cairo_move_to(cr, cx, apex);
    cairo_curve_to(cr, cx + hw * 0.25, apex + h * 0.45, cx + hw * 0.75, base - h * 0.12, cx + hw,
                   base);
    // The lower edge sags. With both control points 6 below the base, the middle of the curve is
    // three quarters of that lower, 4.5 units.
    cairo_curve_to(cr, cx + hw * 0.45, base + 6.0, cx - hw * 0.45, base + 6.0, cx - hw, base);
    cairo_curve_to(cr, cx - hw * 0.75, base - h * 0.12, cx - hw * 0.25, apex + h * 0.45, cx, apex);
    cairo_close_path(cr);
}

// Drawn around (0, 0) and placed by translate and scale, so the outline's width grows with s too.
// Tails come first, then the loops, then the knot that covers where they meet.
void small_bow(cairo_t* cr, double x, double y, double s) {
    const Colour red = rgb8(222, 28, 48), dark = rgb8(130, 10, 25);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // tails
    cairo_move_to(cr, -0.5, 0.5);
    cairo_line_to(cr, -3.6, 6.0);
    cairo_line_to(cr, -1.8, 5.4);
    cairo_line_to(cr, 0.0, 1.4);
    cairo_line_to(cr, 1.8, 5.4);
    cairo_line_to(cr, 3.6, 6.0);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_close_path(cr);
    set_colour(cr, red);
    cairo_fill(cr);
    // loops
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, side * 2.0, -4.0, side * 6.0, -4.2, side * 5.6, -0.4);
        cairo_curve_to(cr, side * 5.4, 2.8, side * 2.0, 2.0, 0, 0);
        cairo_close_path(cr);
        set_colour(cr, red);
        // Keeps the path for the outline stroke below; a plain fill would clear it.
        cairo_fill_preserve(cr);
        set_colour(cr, dark);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
    cairo_arc(cr, 0, 0, 1.3, 0, 2 * kPi);
    set_colour(cr, rgb8(250, 90, 100));
    cairo_fill(cr);
    cairo_restore(cr);
}

void small_bell(cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, -1.2, -4.6);
    cairo_curve_to(cr, -3.6, -4.2, -3.4, 0.8, -4.8, 2.6);
    cairo_line_to(cr, 4.8, 2.6);
    cairo_curve_to(cr, 3.4, 0.8, 3.6, -4.2, 1.2, -4.6);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-4, 0, 4, 0);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 0.97, 0.76, 0.16);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.70, 0.45, 0.05);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the gradient, so ours can be dropped while the
    // gradient is still the current source.
    cairo_pattern_destroy(g);
    set_colour(cr, rgb8(120, 70, 10));
    cairo_set_line_width(cr, 0.45);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 3.1, 1.15, 0, 2 * kPi);
    set_colour(cr, rgb8(150, 90, 15));
    cairo_fill(cr);
    cairo_restore(cr);
    // Called after the restore, so position and size are in the caller's units again. The bell's
    // top is 4.6 local units above its centre, which puts the bow right on it.
    small_bow(cr, x, y - 4.6 * s, s * 0.45);
}

// A little striped cane: white tube with coloured dashes over it.
void small_cane(cairo_t* cr, double x, double y, double s, Colour stripe, bool hook_left) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // A negative x scale mirrors the cane, so the hook turns left without a second path.
    cairo_scale(cr, hook_left ? -s : s, s);
    // Stroking clears the path, so it is built anew for the dark edge, the white tube and the
    // stripes.
    auto path = [&] {
        cairo_move_to(cr, 0, 12);
        cairo_line_to(cr, 0, 2.5);
        cairo_arc(cr, 2.6, 2.5, 2.6, kPi, 2 * kPi);
        cairo_line_to(cr, 5.2, 4.5);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path();
    set_colour(cr, rgb8(40, 30, 60), 0.6);
    // The dark line is 3.0 wide and the white one over it 2.1, which leaves an edge of 0.45 on
    // each side.
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    path();
    set_colour(cr, rgb8(255, 252, 245));
    cairo_set_line_width(cr, 2.1);
    cairo_stroke(cr);
    path();
    set_colour(cr, stripe);
    // Round caps would lengthen each 1.4 dash by 1.05 at both ends and close the 1.3 gaps, so the
    // stripes need flat ends. They keep the width of 2.1 set for the tube.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double dash[] = {1.4, 1.3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void holly_leaf(cairo_t* cr, double x, double y, double angle, double len) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // Spiky outline: points along both edges joined by scooped curves.
    const int spikes = 4;
    const double half = len * 0.22;
    std::vector<std::array<double, 2>> pts;
    pts.push_back({0, 0});
    // Spike i sits at i/5 of the length, its height following a sine, so the middle spikes stand
    // out most. For a leaf of 15 the first is about 2.6 from the midrib and the second about 4.2.
    for (int i = 1; i <= spikes; ++i) {
        const double t = static_cast<double>(i) / (spikes + 1);
        pts.push_back({len * t, -half * std::sin(kPi * t) * 1.35});
    }
    pts.push_back({len, 0});
    for (int i = spikes; i >= 1; --i) {
        const double t = static_cast<double>(i) / (spikes + 1);
        pts.push_back({len * t, half * std::sin(kPi * t) * 1.35});
    }
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    // Runs one step past the last point and wraps with the modulo, so the final curve leads back
    // to the stem at point 0.
    for (std::size_t i = 1; i <= pts.size(); ++i) {
        const auto& a = pts[i - 1];
        const auto& b = pts[i % pts.size()];
        const double mx = (a[0] + b[0]) * 0.5, my = (a[1] + b[1]) * 0.5;
        // Both control points sit at the midpoint between two spikes, pulled in to 0.55 of its
        // distance from the midrib; that makes the scoop.
        cairo_curve_to(cr, mx, my * 0.55, mx, my * 0.55, b[0], b[1]);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -half, 0, half);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.25, 0.72, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.05, 0.38, 0.15);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set_colour(cr, rgb8(8, 50, 20));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_move_to(cr, len * 0.08, 0);
    cairo_line_to(cr, len * 0.9, 0);
    set_colour(cr, rgb8(160, 230, 150), 0.7);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Two leaves 1.1 radians apart from one stem, then three berries over the join. The berries'
// offsets do not turn with base_angle, so the cluster looks the same in both corners.
void holly(cairo_t* cr, double x, double y, double base_angle, double len) {
    holly_leaf(cr, x, y, base_angle - 0.55, len);
    holly_leaf(cr, x, y, base_angle + 0.55, len);
    for (const auto& b :
         std::array<std::array<double, 2>, 3>{{{-1.8, -0.9}, {1.8, -0.9}, {0.0, 1.6}}}) {
        cairo_arc(cr, x + b[0], y + b[1], 2.1, 0, 2 * kPi);
        set_colour(cr, rgb8(205, 20, 35));
        cairo_fill_preserve(cr);
        set_colour(cr, rgb8(110, 5, 15));
        cairo_set_line_width(cr, 0.4);
        cairo_stroke(cr);
        cairo_arc(cr, x + b[0] - 0.6, y + b[1] - 0.6, 0.6, 0, 2 * kPi);
        set_colour(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
}

// Flakes placed in a `size` square; drawn `density` times denser. `avoid` is a mask at `size`,
// so that every density keeps the same flakes.
Plane snow_spots(int size, int density, Rng& rng, int count, double rmin, double rmax,
                 const Plane* avoid) {
    const int w = size * density, h = size * density;
    const double k = density;
    Plane spots(w, h);
    for (int n = 0; n < count; ++n) {
        // All four random numbers are drawn before the mask test, so a rejected flake uses up as
        // many as a kept one and the later flakes stay where they are. `count` is the number of
        // tries, not of flakes.
        const double sx = rng.range(2, size - 2), sy = rng.range(2, size - 2),
                     sr = rng.range(rmin, rmax);
        const float strength = static_cast<float>(rng.range(0.45, 1.0));
        if (avoid && avoid->get(static_cast<int>(sx), static_cast<int>(sy)) > 0.1f) continue;
        const double cx = sx * k, cy = sy * k, r = sr * k;
        for (int y = std::max(0, static_cast<int>(cy - r - 2));
             y < std::min(h, static_cast<int>(cy + r + 3)); ++y)
            for (int x = std::max(0, static_cast<int>(cx - r - 2));
                 x < std::min(w, static_cast<int>(cx + r + 3)); ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // One pixel of soft edge: for a radius of 3, a pixel centre 2 away is fully
                // covered, 3 away half, and 3.5 away not at all.
                const float c = static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0)) * strength;
                // Overlapping flakes keep the stronger value instead of adding up, so the mask
                // cannot rise above 1.
                spots.at(x, y) = std::max(spots.at(x, y), c);
            }
    }
    return spots;
}

}  // namespace

Picture draw_card_back(int density) {
    // Paths are laid out on the card's 150 px; a denser card scales them, and its blurs, with it.
    const int D = kCardSize, S = kCardSize * density;
    const double k = density;
    Picture pic(S, S);
    // Deep blue at the rim, lighter in the middle; a rounded-square falloff keeps the corners
    // darkest.
    const Colour centre = rgb8(78, 118, 222), rim = rgb8(10, 18, 70);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const double u = std::abs((x + 0.5) / (S / 2.0) - 1.0),
                         v = std::abs((y + 0.5) / (S / 2.0) - 1.0);
            // u and v run from 0 in the middle to nearly 1 at the edge. Halfway to an edge d is
            // 0.5 and t about 0.33, so the centre colour spreads wide; in the corners d comes to
            // about 1.25 and is clamped to the full rim colour.
            const double d = std::pow(std::pow(u, 3.0) + std::pow(v, 3.0), 1.0 / 3.0);
            const float t = static_cast<float>(std::pow(std::clamp(d, 0.0, 1.0), 1.6));
            const Colour c = mix(centre, rim, t);
            pic.at(x, y) = {c.r, c.g, c.b, 1.0f};
        }

    const double cx = D / 2.0;
    const PathFn tree_shape = [&](cairo_t* cr) {
        for (const Tier& t : kCardTiers) card_tier(cr, cx, t.apex, t.base, t.half_width);
    };
    const PathFn dense_tree_shape = [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        tree_shape(cr);
    };
    const Plane tree_mask = filled(S, S, dense_tree_shape);
    // The flakes are tested against a mask at 1x whatever the density, and at density 1 the tree
    // mask already is that one.
    const Plane flake_mask = density == 1 ? tree_mask : filled(D, D, tree_shape);

    // One generator serves both layers of snow. Changing the first call's count, or the order of
    // the two calls, also moves the flakes in front.
    Rng rng(0x5E0C0A2Dull);
    // Snow behind the tree, soft.
    paint(pic, kWhite, blur(snow_spots(D, density, rng, 70, 0.7, 2.4, &flake_mask), 0.7 * k),
          0.85f);

    // A soft dark shadow under the tree lifts it off the background.
    paint(pic, rgb8(5, 10, 40), blur(tree_mask, 3.5 * k), 0.55f);
    const Plane star_mask = filled(S, S, [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        star_path(cr, cx, 23, 13.5, 6.0);
    });
    paint(pic, rgb8(255, 220, 90), blur(star_mask, 5.0 * k), 0.8f);

    // The tree is drawn whole on its own picture and then laid over the shadow and the star's
    // glow, which show only around its edges.
    const Picture tree = render(S, S, [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        // trunk
        cairo_rectangle(cr, cx - 6, 112, 12, 22);
        cairo_pattern_t* bark = cairo_pattern_create_linear(cx - 6, 0, cx + 6, 0);
        cairo_pattern_add_color_stop_rgb(bark, 0, 0.55, 0.35, 0.18);
        cairo_pattern_add_color_stop_rgb(bark, 1, 0.30, 0.17, 0.08);
        cairo_set_source(cr, bark);
        cairo_fill(cr);
        cairo_pattern_destroy(bark);
        // tiers, bottom first so each upper tier overlaps the one below
        for (const Tier& t : kCardTiers) {
            card_tier(cr, cx, t.apex, t.base, t.half_width);
            cairo_pattern_t* g =
                cairo_pattern_create_linear(cx - t.half_width, t.apex, cx + t.half_width, t.base);
            cairo_pattern_add_color_stop_rgb(g, 0.0, 0.36, 0.80, 0.36);
            cairo_pattern_add_color_stop_rgb(g, 0.5, 0.12, 0.58, 0.24);
            cairo_pattern_add_color_stop_rgb(g, 1.0, 0.04, 0.34, 0.16);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            set_colour(cr, rgb8(6, 52, 26));
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
        // A garland of tiny lights
        cairo_set_line_width(cr, 0.8);
        // Each entry is the start x, a reference y and the end x. The cords go on after the tiers
        // and before the ornaments, which may cover them.
        for (const auto& t : std::array<std::array<double, 3>, 2>{
                 {{cx - 30, 74, cx + 24}, {cx - 40, 99, cx + 36}}}) {
            cairo_move_to(cr, t[0], t[1] - 8);
            cairo_curve_to(cr, t[0] + 15, t[1] + 4, t[2] - 20, t[1] + 2, t[2], t[1] - 12);
            set_colour(cr, rgb8(255, 230, 150), 0.75);
            cairo_stroke(cr);
        }

        // Ornaments
        small_bow(cr, cx - 2, 48, 1.1);
        small_bow(cr, cx - 27, 104, 1.15);
        small_bow(cr, cx + 22, 81, 1.1);
        small_bow(cr, cx + 35, 112, 1.0);
        small_bell(cr, cx + 11, 62, 1.05);
        small_bell(cr, cx - 17, 85, 1.1);
        small_bell(cr, cx + 6, 108, 1.15);
        small_cane(cr, cx - 15, 58, 0.95, rgb8(225, 30, 45), true);
        small_cane(cr, cx + 26, 91, 1.0, rgb8(30, 170, 70), false);
        small_cane(cr, cx - 38, 86, 1.0, rgb8(40, 110, 235), true);
        small_cane(cr, cx - 8, 86, 0.95, rgb8(245, 140, 20), false);
        small_cane(cr, cx + 18, 40, 0.8, rgb8(170, 60, 210), false);

        // Star
        star_path(cr, cx, 23, 13.5, 6.0);
        cairo_pattern_t* gold = cairo_pattern_create_radial(cx - 3, 19, 1, cx, 23, 14);
        cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.99, 0.80);
        cairo_pattern_add_color_stop_rgb(gold, 0.5, 1.0, 0.86, 0.25);
        cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.93, 0.62, 0.06);
        cairo_set_source(cr, gold);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(gold);
        set_colour(cr, rgb8(150, 90, 5));
        cairo_set_line_width(cr, 0.7);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);

        // Holly in the lower corners
        holly(cr, 20, 131, -kPi / 2 - 0.2, 15);
        holly(cr, D - 20, 131, -kPi / 2 + 0.2, 15);
    });
    over(pic, tree);

    // A few flakes drifting in front.
    paint(pic, kWhite, blur(snow_spots(D, density, rng, 10, 0.6, 1.3, nullptr), 0.6 * k), 0.55f);

    // Thin inset frame so overlapping cards stay separate.
    const Plane frame = coverage(S, S, [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        rounded_rect(cr, 4.5, 4.5, D - 9.0, D - 9.0, 9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    });
    paint(pic, rgb8(200, 220, 255), frame, 0.45f);
    return pic;
}

// ------------------------------------------------------------------ motifs

namespace {

// Shapes in a design box of 150 (the star uses 100).
void stocking_path(cairo_t* cr) {
    cairo_move_to(cr, 47, 36);
    cairo_line_to(cr, 95, 36);
    cairo_line_to(cr, 95, 84);
    cairo_curve_to(cr, 95, 92, 101, 96, 110, 98);
    cairo_curve_to(cr, 126, 101, 137, 108, 137, 121);
    cairo_curve_to(cr, 137, 133, 126, 139, 112, 139);
    cairo_line_to(cr, 70, 139);
    cairo_curve_to(cr, 50, 139, 39, 127, 39, 110);
    cairo_curve_to(cr, 39, 100, 47, 93, 47, 84);
    cairo_close_path(cr);
    // Fur cuff, wider than the leg.
    rounded_rect(cr, 37, 11, 68, 30, 9);
}

void bow_path(cairo_t* cr) {
    for (int side : {-1, 1}) {
        // Reflects x about the middle of the 150 box when side is -1: 14 becomes 136. The loop and
        // tail coordinates are written for the left half only.
        auto X = [side](double x) { return 75.0 + side * (x - 75.0); };
        // loop
        cairo_move_to(cr, X(68), 54);
        cairo_curve_to(cr, X(52), 30, X(22), 14, X(14), 32);
        cairo_curve_to(cr, X(7), 48, X(11), 74, X(22), 82);
        cairo_curve_to(cr, X(34), 91, X(56), 78, X(68), 70);
        cairo_close_path(cr);
        // tail with a notched end
        cairo_move_to(cr, X(70), 68);
        cairo_curve_to(cr, X(62), 88, X(50), 110, X(34), 134);
        cairo_line_to(cr, X(50), 128);
        cairo_line_to(cr, X(58), 140);
        cairo_curve_to(cr, X(68), 116, X(76), 96, X(80), 72);
        cairo_close_path(cr);
    }
    // knot
    rounded_rect(cr, 61, 47, 28, 30, 8);
}

// Two bars, both centred on x = 75. They cross between y = 40 and 68.
void cross_path(cairo_t* cr) {
    rounded_rect(cr, 61, 10, 28, 130, 5);
    rounded_rect(cr, 24, 40, 102, 28, 5);
}

// Thick enough that the stem crosses the middle of the card.
constexpr double kCaneWidth = 26.0;

void cane_centre_line(cairo_t* cr) {
    cairo_move_to(cr, 65, 123);
    cairo_line_to(cr, 65, 51);
    // The arc starts at (65, 51), exactly where the stem ends, goes over the top and runs 0.6
    // radians past the horizontal, so the end of the hook points down. With the width of 26 the
    // stem covers x from 52 to 78.
    cairo_arc(cr, 89, 51, 24, kPi, 2 * kPi + 0.6);
}

void star_motif_path(cairo_t* cr) {
    // Centred at 53.5 rather than 50, because a star reaches further up than down: 45 above its
    // centre but only about 36 below.
    star_path(cr, 50, 53.5, 45, 19.5);
}

struct MotifStyle {
    double design;                  // design box size
    void (*path)(cairo_t*);         // filled outline (null for the cane, which is stroked)
    Colour base_top, base_bottom;   // the colour under the bubbles
    std::array<Colour, 5> bubbles;  // bright bubble colours
    // Starts the bubble generator, so a motif gets the same bubbles on every run; a new seed gives
    // a new arrangement.
    std::uint64_t seed;
};

MotifStyle style_of(Motif m) {
    switch (m) {
        case Motif::Stocking:
            return {150,
                    stocking_path,
                    rgb8(200, 20, 60),
                    rgb8(120, 0, 40),
                    {rgb8(255, 60, 90), rgb8(255, 140, 170), rgb8(255, 80, 40), rgb8(255, 210, 80),
                     rgb8(190, 80, 255)},
                    0x5700C1ull};
        case Motif::Bow:
            return {150,
                    bow_path,
                    rgb8(190, 20, 170),
                    rgb8(100, 0, 110),
                    {rgb8(255, 80, 220), rgb8(200, 110, 255), rgb8(255, 150, 230),
                     rgb8(255, 70, 120), rgb8(120, 170, 255)},
                    0xB0Bull};
        case Motif::Cross:
            return {150,
                    cross_path,
                    rgb8(20, 160, 120),
                    rgb8(0, 90, 90),
                    {rgb8(60, 240, 170), rgb8(80, 220, 255), rgb8(170, 255, 90), rgb8(40, 190, 255),
                     rgb8(255, 240, 110)},
                    0xC2055ull};
        case Motif::CandyCane:
            return {150,
                    nullptr,
                    rgb8(215, 20, 40),
                    rgb8(140, 0, 25),
                    {rgb8(255, 50, 60), rgb8(235, 20, 50), rgb8(255, 120, 130), rgb8(255, 90, 40),
                     rgb8(90, 230, 130)},
                    0xCA7Eull};
        case Motif::Star:
            return {100,
                    star_motif_path,
                    rgb8(250, 170, 0),
                    rgb8(220, 100, 0),
                    {rgb8(255, 230, 60), rgb8(255, 170, 40), rgb8(255, 250, 170),
                     rgb8(255, 120, 60), rgb8(120, 255, 120)},
                    0x57A2ull};
    }
    // Reached only by a value outside the enumerators. A new motif needs a case here.
    throw std::logic_error("unknown motif");
}

// A soap-bubble disc: see-through body, brighter rim, a small highlight. The rim and the
// highlight keep a least width in the picture's own pixels (`density` of them to a pixel at 1x).
void bubble(Picture& layer, double cx, double cy, double r, Colour c, float shine, double density) {
    // For a radius of 10 at density 1 the rim is 1.4 wide; for a radius of 5 it would be 0.7, so
    // the least width of 0.9 applies.
    const double rim_w = std::max(0.9 * density, r * 0.14);
    const double hx = cx - r * 0.38, hy = cy - r * 0.40, hr = std::max(0.8 * density, r * 0.24);
    const Colour rim_col = mix(c, kWhite, 0.45f);
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)),
              x1 = std::min(layer.w, static_cast<int>(cx + r + 2));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)),
              y1 = std::min(layer.h, static_cast<int>(cy + r + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = std::hypot(px - cx, py - cy);
            const float cov = static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0));
            if (cov <= 0.0f) continue;
            const double t = std::min(1.0, d / r);
            // body
            float a = static_cast<float>(0.30 + 0.42 * t * t * t);
            Colour col = c;
            // rim
            const float ring =
                static_cast<float>(std::clamp(1.0 - std::abs(d - (r - rim_w)) / rim_w, 0.0, 1.0));
            col = mix(col, rim_col, ring);
            a = a + (0.92f - a) * ring;
            // highlight
            const double hd = std::hypot(px - hx, py - hy);
            // Fully white up to about half of hr from the highlight's centre, then fading to
            // nothing at about 1.2 times hr.
            const float hl = static_cast<float>(std::clamp((hr - hd) / (hr * 0.7) + 0.3, 0.0, 1.0));
            col = mix(col, kWhite, hl * 0.9f * shine);
            a = a + (0.95f - a) * hl * shine;
            // Coverage comes last, so that it thins body, rim and highlight alike at the edge.
            a *= cov;
            Pixel& p = layer.at(x, y);
            const float k = 1.0f - a;
            // Source-over with premultiplied colours: the layer's channels already include its
            // alpha, so they are scaled only by k. On an opaque layer the alpha stays 1.
            p.r = col.r * a + p.r * k;
            p.g = col.g * a + p.g * k;
            p.b = col.b * a + p.b * k;
            p.a = a + p.a * k;
        }
}

// Coverage of the motif's outline at the given pixel size. The cane has to branch off first, as
// its style has no path function to call; its outline is a thick stroke with round ends.
Plane motif_shape(Motif m, const MotifStyle& st, int pixels) {
    const double k = pixels / st.design;
    if (m == Motif::CandyCane) {
        return coverage(pixels, pixels, [&](cairo_t* cr) {
            cairo_scale(cr, k, k);
            cane_centre_line(cr);
            cairo_set_line_width(cr, kCaneWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        });
    }
    return coverage(pixels, pixels, [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        // With the winding rule the crossing of the cross's two bars, which turn the same way,
        // stays solid. An even-odd rule would leave it empty.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        st.path(cr);
        cairo_fill(cr);
    });
}

}  // namespace

int motif_size(Motif m) {
    return m == Motif::Star ? kStarSize : kCardSize;
}

// Layers from back to front: glow, optional dark rim, the bubble-filled body cut to the shape, and
// the bright inner edge. Two scales are in use, k from design units to output pixels and base_k
// from design units to the 1x mask; confusing them would change which bubbles are kept.
Picture draw_motif(Motif m, int base_pixels, const MotifLook& look, int density) {
    const MotifStyle st = style_of(m);
    const int pixels = base_pixels * density;
    const double k = pixels / st.design;
    const Plane shape = motif_shape(m, st, pixels);
    // Bubbles are kept or dropped by the shape at 1x, so that every density has the same ones.
    const double base_k = base_pixels / st.design;
    const Plane base_shape = density == 1 ? shape : motif_shape(m, st, base_pixels);

    Picture pic(pixels, pixels);
    // Soft white glow hugging the outline.
    const Plane glow = scaled(blur(shape, look.glow_sigma * k), look.glow_gain);
    paint(pic, kWhite, glow, 1.0f);

    if (look.dark_rim)
        paint(pic, rgb8(130, 62, 0), scaled(multiply(blur(shape, 2.5 * k), inverted(shape)), 3.0f));

    // Base colour under the bubbles, top to bottom.
    Picture body(pixels, pixels);
    for (int y = 0; y < pixels; ++y) {
        const Colour c =
            mix(st.base_top, st.base_bottom, static_cast<float>(y) / static_cast<float>(pixels));
        for (int x = 0; x < pixels; ++x) body.at(x, y) = {c.r, c.g, c.b, 1.0f};
    }
    // Bubbles: one per cell of a jittered grid so they cover the shape evenly,
    // then a sprinkle of small ones; big ones are drawn first, small ones on top.
    Rng rng(st.seed);
    struct B {
        double x, y, r;
        Colour c;
    };
    std::vector<B> bubbles;
    const double s = look.bubble_scale;
    auto add = [&](double x, double y, double r) {
        // The colour is drawn before the shape test, so a rejected bubble uses up its number too
        // and the sequence does not depend on the outline. The test looks only at the bubble's
        // centre.
        const Colour c = st.bubbles[static_cast<std::size_t>(rng.next() % st.bubbles.size())];
        if (base_shape.get(static_cast<int>(x * base_k), static_cast<int>(y * base_k)) < 0.5f)
            return;
        // Stored in output pixels, whereas x, y and r arrive in design units.
        bubbles.push_back({x * k, y * k, r * k, c});
    };
    // Spacing and radii both grow with the bubble scale, so larger bubbles are also fewer. In a
    // box of 150, scale 1 gives 17 x 17 cells and scale 2 gives 9 x 9.
    const double cell = 9.0 * s;
    for (double gy = 0; gy < st.design; gy += cell)
        for (double gx = 0; gx < st.design; gx += cell) {
            const double x = gx + rng.uniform() * cell, y = gy + rng.uniform() * cell;
            // About three in ten are large. The smallest grid radius, 6 against a cell of 9, still
            // lets neighbours overlap in most places.
            const double pick = rng.uniform();
            add(x, y, (pick < 0.3 ? rng.range(10, 16) : rng.range(6, 10)) * s);
        }
    // Small bubbles number 0.3 per grid cell by area: 150 * 150 / 81 * 0.3 gives 83 tries at scale
    // 1.
    for (int i = 0; i < static_cast<int>(st.design * st.design / (cell * cell) * 0.3); ++i) {
        const double x = rng.range(0, st.design), y = rng.range(0, st.design);
        add(x, y, rng.range(2.5, 5.5) * s);
    }
    // The stable sort keeps equal radii in the order they were made, so the overlaps do not depend
    // on the sorting library.
    std::stable_sort(bubbles.begin(), bubbles.end(),
                     [](const B& a, const B& b) { return a.r > b.r; });
    // Tiny bubbles get a dimmer highlight, or the surface turns to glitter at card size.
    for (const B& b : bubbles)
        bubble(body, b.x, b.y, b.r, b.c, static_cast<float>(std::min(1.0, b.r / (7.0 * k * s))),
               density);

    if (m == Motif::CandyCane) {
        // White diagonal stripes, the way a cane should look.
        const Plane stripes = coverage(pixels, pixels, [&](cairo_t* cr) {
            cairo_scale(cr, k, k);
            // Stripes are 9 wide and 22 apart at 45 degrees, moving 150 sideways over the height
            // of 150. They therefore have to start far left of the box to reach its upper left
            // corner.
            for (int i = -8; i < 14; ++i) {
                const double o = i * 22.0;
                cairo_move_to(cr, o, 150);
                cairo_line_to(cr, o + 9, 150);
                cairo_line_to(cr, o + 159, 0);
                cairo_line_to(cr, o + 150, 0);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        });
        // Painted on the body before the clip, so the stripes end at the cane's outline and the
        // bubbles still show faintly through them.
        paint(body, kWhite, stripes, 0.72f);
    }
    clip(body, shape);
    over(pic, body);

    // Bright inner edge so the silhouette reads even where bubbles are dark.
    const Plane edge = multiply(shape, smooth(inverted(blur(shape, 1.8 * k)), 0.0f, 0.5f));
    paint(pic, kWhite, edge, 0.75f);
    return pic;
}

// Makes every pixel either untouched or fully opaque, since GIF has no partial alpha and
// encode_gif rejects it.
Picture key_for_gif(const Picture& motif) {
    // Mid blue between the board's field and the card back's.
    const Colour matte = rgb8(50, 66, 186);
    constexpr float cut = 0.28f;
    Picture out(motif.w, motif.h);
    for (std::size_t i = 0; i < motif.px.size(); ++i) {
        const Pixel& p = motif.px[i];
        // Faint outer glow is dropped and the pixel stays as the new Picture made it. Raising the
        // cut trims more of the glow, lowering it leaves a wider matte-coloured border.
        if (p.a < cut) continue;
        const float k = 1.0f - p.a;
        // Colours are premultiplied, so only the missing share of matte is added: a pixel with
        // alpha 0.6 keeps its own channels and gains 0.4 of the matte.
        out.px[i] = {p.r + matte.r * k, p.g + matte.g * k, p.b + matte.b * k, 1.0f};
    }
    return out;
}

// ------------------------------------------------------------------ banner

namespace {

// Owns the cairo face and the fontconfig pattern and releases whichever is set, also when an
// exception passes through. It is filled by reference; a copy would release both twice.
struct FontFace {
    cairo_font_face_t* face = nullptr;
    FcPattern* pattern = nullptr;
    ~FontFace() {
        if (face) cairo_font_face_destroy(face);
        if (pattern) FcPatternDestroy(pattern);
    }
};

// The lettering face, found through fontconfig. Falls back from DejaVu Sans Bold to IPAPGothic;
// refuses anything else so the banner never silently changes face.
void open_banner_font(FontFace& out) {
    if (!FcInit()) throw std::runtime_error("fontconfig init failed");
    for (const char* family : {"DejaVu Sans", "IPAPGothic"}) {
        FcPattern* want = FcPatternCreate();
        FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_BOLD);
        FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
        // fontconfig expects these two substitutions before a match: the first applies the user's
        // configuration, the second fills in whatever is still unset.
        FcConfigSubstitute(nullptr, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult res = FcResultNoMatch;
        FcPattern* got = FcFontMatch(nullptr, want, &res);
        FcPatternDestroy(want);
        if (!got) continue;
        FcChar8* name = nullptr;
        if (FcPatternGetString(got, FC_FAMILY, 0, &name) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(name)) == family) {
            // Ownership moves to `out`, whose destructor frees the pattern; only a rejected match
            // is destroyed here.
            out.pattern = got;
            out.face = cairo_ft_font_face_create_for_pattern(got);
            return;
        }
        FcPatternDestroy(got);
    }
    throw std::runtime_error("neither DejaVu Sans nor IPAPGothic is installed");
}

}  // namespace

Picture draw_banner(const std::string& text, int density) {
    // The lettering is laid out on the banner's 796 x 150 px; a denser banner scales it.
    const int W = kBannerWidth, H = kBannerHeight;
    const double k = density;
    Picture pic(W * density, H * density);
    fill(pic, kBoardBlue);

    FontFace font;
    open_banner_font(font);
    const Plane letters = coverage(W * density, H * density, [&](cairo_t* cr) {
        cairo_scale(cr, k, k);
        cairo_font_options_t* opts = cairo_font_options_create();
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        // Without hinting, glyph shapes and spacing scale evenly, so the lettering is laid out
        // alike at every size and density.
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, opts);
        cairo_font_options_destroy(opts);
        cairo_set_font_face(cr, font.face);
        // Fit the line into the banner with a comfortable margin.
        double size = 100.0;
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        // The tighter limit wins. Text measuring 1000 x 80 at size 100 gives min(0.68, 0.925), so
        // size 68 and a width of 680; short text is enlarged until its height is 74.
        size *= std::min(680.0 / ext.width, 74.0 / ext.height);
        cairo_set_font_size(cr, size);
        // Measured again at the final size, because the centring below needs the real extents.
        cairo_text_extents(cr, text.c_str(), &ext);
        // The bearings are the offset from the pen to the edge of the ink, so subtracting them
        // centres the visible letters. A width of 680 with a bearing of 4 starts at (796 - 680) /
        // 2 - 4 = 54.
        const double x = (W - ext.width) / 2.0 - ext.x_bearing;
        const double y = (H - ext.height) / 2.0 - ext.y_bearing;
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        cairo_fill(cr);
    });
    // Soft shadow and a faint glow so the white lifts off the blue.
    paint(pic, rgb8(14, 18, 80), blur(letters, 5.0 * k), 0.7f);
    paint(pic, rgb8(190, 210, 255), blur(letters, 12.0 * k), 0.35f);
    paint(pic, kWhite, letters);
    return pic;
}

Picture draw_icon(int pixels) {
    // Drawn larger, then averaged down for clean edges: four times for the small sizes.
    const int supersample = std::max(1, 128 / pixels);
    // Bubbles and glow keep a size the eye can read: bold at 32 px, as on the cards from 128 px.
    MotifLook look;
    // Set by the final size, not the enlarged one, since that is what is seen. Both bubble radii
    // and glow are in design units, so they shrink with the icon unless raised here.
    look.bubble_scale = pixels <= 32 ? 2.0 : pixels <= 64 ? 1.5 : 1.0;
    look.glow_sigma = pixels <= 64 ? 3.0 : 3.6;
    look.glow_gain = 2.0f;
    look.dark_rim = true;  // so the star reads on light desktops too
    // The enlargement goes in as the base size rather than as a density, so the bubbles are chosen
    // on the enlarged shape. Averaging by the same factor returns exactly `pixels` on each side.
    return downscale(draw_motif(Motif::Star, pixels * supersample, look), supersample);
}

}  // namespace artwork

// Every picture the game shows, drawn from scratch.
#pragma once

#include <string>

#include "raster.hpp"

namespace artwork {

inline constexpr int kBoardWidth = 1280, kBoardHeight = 800;
// The window only ever shows this much of the board.
inline constexpr int kVisibleWidth = 1233, kVisibleHeight = 772;
inline constexpr int kCardSize = 150;
inline constexpr int kStarSize = 100;
inline constexpr int kBannerWidth = 796, kBannerHeight = 150;
inline constexpr int kIconSize = 32;
// The desktop's menus and launchers want the star larger, and so does the page installed on a
// phone.
inline constexpr int kLargeIconSizes[] = {48, 64, 128, 256};
inline constexpr int kPageIconSizes[] = {192, 512};
inline constexpr int kMotifCount = 5;

enum class Motif { Stocking = 0, Bow = 1, Cross = 2, CandyCane = 3, Star = 4 };

// Each picture is drawn at 1x (its size on the laid-out board) or `density` times denser, from
// the same paths: a denser picture is the same drawing with more pixels, not an enlargement.
Picture draw_board(int density = 1);
Picture draw_card_back(int density = 1);
// How a motif is rendered: the game's cards use the defaults; the tiny icon
// wants fewer, larger bubbles, a tighter glow and a dark rim that reads on light desktops.
struct MotifLook {
    double bubble_scale = 1.0;
    double glow_sigma = 4.2;  // design units
    float glow_gain = 2.4f;
    bool dark_rim = false;
};

// Full RGBA with a soft glow, `pixels` × `density` pixels square.
Picture draw_motif(Motif m, int pixels, const MotifLook& look = {}, int density = 1);
int motif_size(Motif m);
Picture draw_banner(const std::string& text, int density = 1);
// The window icon's star at `pixels` × `pixels`; small sizes get bolder bubbles.
Picture draw_icon(int pixels = kIconSize);

// The colour-keyed version of a motif: pixels are either fully transparent or
// fully opaque, with the glow's soft edge pre-mixed towards the blues it is
// shown over (the board and the card back).
Picture key_for_gif(const Picture& motif);

}  // namespace artwork

// The board window's layout: positions and sizes in pixels at 96 dpi.
#include "board/layout.h"

namespace porukane {

namespace {

constexpr SizePx kCardPx{150, 150};
constexpr std::string_view kJapaneseGothic = "ＭＳ Ｐゴシック";

// Cards start enabled because Timer_Timer takes a board with no enabled card as cleared.
constexpr PictureLayout card(int leftPx, int topPx) {
    return {leftPx, topPx, kCardPx, Picture::CardBack, true, true};
}

// Designated initializers must follow the order of Layout's members. Position in box is the card's
// index, which fixes its motif (card 7 has motif 7 / 4 = 1) and its stacking, lower indexes on
// top. The first twenty positions last only until Form_Load scatters those cards. Item runs in
// motif order, matching motifPicture.
constexpr Layout kLayout{
    .caption = "ぽるかね",
    .clientPx = {kClientWidthPx, kClientHeightPx},
    .background = Picture::Board,
    .box = {{
        card(672, 96),
        card(1008, 352),
        card(296, 304),
        card(480, 40),
        card(24, 216),
        card(856, 472),
        card(872, 24),
        card(272, 128),
        card(400, 480),
        card(80, 400),
        card(592, 544),
        card(488, 224),
        card(552, 376),
        card(824, 248),
        card(112, 16),
        card(240, 8),
        card(1032, 56),
        card(1040, 536),
        card(232, 488),
        card(32, 544),
        // The card-back holder: never shown, moved or clicked.
        {1040, 192, kCardPx, Picture::CardBack, false, false},
    }},
    // The motif store: picture boxes smaller than their pictures, never shown.
    .Item = {{
        {80, 24, {81, 113}, Picture::Stocking, false, true},
        {16, 152, {81, 113}, Picture::Bow, false, true},
        {48, 288, {81, 113}, Picture::Cross, false, true},
        {16, 416, {113, 113}, Picture::CandyCane, false, true},
        {72, 536, {81, 113}, Picture::Star, false, true},
    }},
    .Clear = {232, 272, {796, 150}, Picture::Banner, false, true},
    .Label = {72, 704, {105, 49}, "SCORE", kJapaneseGothic, 24.0, true, true},
    .SCORE = {40, 736, {161, 33}, "", kJapaneseGothic, 21.75, true, false},
    .textColour = kPureBlue,
    .timerIntervalMs = 1,
};

}  // namespace

// The layout is a compile-time constant with static lifetime, so the reference and the string
// views in it stay valid for the whole run.
const Layout& boardLayout() {
    return kLayout;
}

}  // namespace porukane

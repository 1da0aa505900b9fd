// The built-in layout of the board window: every element as it stands before play starts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace porukane {

// Client area: 1233 x 772 px at 96 dpi, which the window's own scale calls 1280 x 800 board units.
inline constexpr int kClientWidthPx = 1233;
inline constexpr int kClientHeightPx = 772;
inline constexpr double kBoardWidthUnits = 1280.0;
inline constexpr double kBoardHeightUnits = 800.0;

inline constexpr double boardToPixelsX(double left) {
    return left * kClientWidthPx / kBoardWidthUnits;
}
inline constexpr double boardToPixelsY(double top) {
    return top * kClientHeightPx / kBoardHeightUnits;
}
inline constexpr double pixelsToBoardX(double xPx) {
    return xPx * kBoardWidthUnits / kClientWidthPx;
}
inline constexpr double pixelsToBoardY(double yPx) {
    return yPx * kBoardHeightUnits / kClientHeightPx;
}

inline constexpr int kCardCount = 20;       // box(0)..box(19) are played
inline constexpr int kCardBackHolder = 20;  // box(20) only holds the card-back picture
inline constexpr int kBoxCount = 21;
inline constexpr int kMotifCount = 5;

// The pictures the game carries. A card is "given" a picture by taking over its id: shared, never
// copied.
enum class Picture : std::uint8_t {
    None,
    Board,
    CardBack,
    Stocking,   // motif 0
    Bow,        // motif 1
    Cross,      // motif 2
    CandyCane,  // motif 3
    Star,       // motif 4
    Banner,
};
inline constexpr int kPictureCount = 9;
// Every picture is drawn as it was laid out (density 1) and again at each density up to this one,
// for screens with more pixels per laid-out pixel.
inline constexpr int kDensestPicture = 3;

struct SizePx {
    int width;
    int height;
};

// Each picture's own pixel size; a picture element takes the size of the picture it shows.
inline constexpr SizePx pictureSizePx(Picture p) {
    switch (p) {
        case Picture::None:
            return {0, 0};
        case Picture::Board:
            return {1280, 800};
        case Picture::Star:
            return {100, 100};
        case Picture::Banner:
            return {796, 150};
        default:
            return {150, 150};
    }
}

inline constexpr Picture motifPicture(int motif) {
    return static_cast<Picture>(static_cast<int>(Picture::Stocking) + motif);
}

// A picture element (box, Clear) or picture box (Item) as the layout builds it, in pixels.
struct PictureLayout {
    int leftPx;
    int topPx;
    SizePx sizePx;
    Picture picture;
    bool visible;
    bool enabled;
};

struct TextLayout {
    int leftPx;
    int topPx;
    SizePx sizePx;
    std::string_view text;
    std::string_view fontFace;
    double fontPoints;
    bool visible;
    bool enabled;
};

struct Rgb {
    std::uint8_t r, g, b;
};

inline constexpr Rgb kPureBlue{0, 0, 255};

struct Layout {
    std::string_view caption;
    SizePx clientPx;
    Picture background;
    std::array<PictureLayout, kBoxCount> box;
    std::array<PictureLayout, kMotifCount> Item;
    PictureLayout Clear;
    TextLayout Label;
    TextLayout SCORE;
    Rgb textColour;
    int timerIntervalMs;
};

// The one layout of the one board window.
const Layout& boardLayout();

}  // namespace porukane

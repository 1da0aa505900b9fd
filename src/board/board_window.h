// The board window as plain data: its elements' live properties and the board state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/layout.h"

namespace porukane {

// A picture element shows its whole picture at the picture's own pixel size.
struct PictureElement {
    float left = 0;  // board units
    float top = 0;   // board units
    Picture picture = Picture::None;
    bool visible = false;
    bool enabled = false;

    SizePx sizePx() const { return pictureSizePx(picture); }
};

// A picture box keeps its laid-out size whatever picture it holds.
struct PictureBox {
    float left = 0;
    float top = 0;
    SizePx sizePx{};
    Picture picture = Picture::None;
    bool visible = false;
    bool enabled = false;
};

struct TextElement {
    float left = 0;
    float top = 0;
    SizePx sizePx{};
    std::string text;
    bool visible = false;
    bool enabled = false;
};

struct BoardWindow {
    explicit BoardWindow(const Layout& layout);

    std::array<PictureElement, kBoxCount> box;
    std::array<PictureBox, kMotifCount> Item;
    PictureElement Clear;
    TextElement Label;
    TextElement SCORE;

    // Board state. Each starts out empty; an empty value reads as 0, so 0 is how it is stored.
    int flag = 0;  // 0 no card turned, 1 first pick turned, 2 both turned, 3 pair being taken
    int sel1 = 0;  // first pick's card index
    int sel2 = 0;  // second pick's card index
    std::int64_t scr = 0;  // the score: 64 bits never wrap in a game a person can play
};

inline constexpr int motifOf(int card) {
    return card / 4;
}

}  // namespace porukane

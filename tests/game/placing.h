// Places a picture element's top-left corner on a whole pixel, for tests that say where a card
// lies in pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "board/board_window.h"

namespace porukane::test {

inline void placeAtPx(PictureElement& e, int xPx, int yPx) {
    e.left = static_cast<float>(pixelsToBoardX(xPx));
    e.top = static_cast<float>(pixelsToBoardY(yPx));
    ASSERT_EQ(std::lround(boardToPixelsX(e.left)), xPx);
    ASSERT_EQ(std::lround(boardToPixelsY(e.top)), yPx);
}

}  // namespace porukane::test

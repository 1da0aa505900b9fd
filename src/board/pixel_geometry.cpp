// Elements in client pixels: their board-unit places converted and rounded as they are drawn.
#include "board/pixel_geometry.h"

#include <cmath>

namespace porukane {

namespace {
RectPx drawnRect(float left, float top, SizePx size) {
    return {std::round(boardToPixelsX(left)), std::round(boardToPixelsY(top)), double(size.width),
            double(size.height)};
}
}  // namespace

RectPx elementRectPx(const PictureElement& e) {
    return drawnRect(e.left, e.top, e.sizePx());
}

RectPx elementRectPx(const TextElement& e) {
    return drawnRect(e.left, e.top, e.sizePx);
}

}  // namespace porukane

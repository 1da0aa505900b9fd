// Builds the board window's elements from the layout.
#include "board/board_window.h"

namespace porukane {

namespace {

// The layout's sizePx is left out, since this element takes its size from its picture. Pixels
// become board units: a left of 672 gives 672 * 1280 / 1233, about 697.6.
PictureElement buildPictureElement(const PictureLayout& l) {
    return {static_cast<float>(pixelsToBoardX(l.leftPx)),
            static_cast<float>(pixelsToBoardY(l.topPx)), l.picture, l.visible, l.enabled};
}

// Unlike the element above, the laid-out size is kept, so an 81 x 113 box can hold a 150 x 150
// picture.
PictureBox buildPictureBox(const PictureLayout& l) {
    return {static_cast<float>(pixelsToBoardX(l.leftPx)),
            static_cast<float>(pixelsToBoardY(l.topPx)),
            l.sizePx,
            l.picture,
            l.visible,
            l.enabled};
}

// The text is copied into a string of its own because Form_Load later replaces the score's.
TextElement buildText(const TextLayout& l) {
    return {static_cast<float>(pixelsToBoardX(l.leftPx)),
            static_cast<float>(pixelsToBoardY(l.topPx)),
            l.sizePx,
            std::string(l.text),
            l.visible,
            l.enabled};
}

}  // namespace

BoardWindow::BoardWindow(const Layout& layout)
    : Clear(buildPictureElement(layout.Clear)),
      Label(buildText(layout.Label)),
      SCORE(buildText(layout.SCORE)) {
    for (int i = 0; i < kBoxCount; ++i) box[i] = buildPictureElement(layout.box[i]);
    for (int m = 0; m < kMotifCount; ++m) Item[m] = buildPictureBox(layout.Item[m]);
}

}  // namespace porukane

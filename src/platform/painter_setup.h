// What the painter draws with: the faces with their glyphs loaded and the pictures decoded, each
// made beside the main thread (on a worker thread of its own, where there are threads) while it
// connects to the display and builds the window. They touch no window and no video state.
#pragma once

#include <SDL.h>

#include "board/layout.h"
#include "platform/picture_decoding.h"
#include "platform/sdl_painter.h"
#include "platform/sized_font.h"

namespace porukane {

struct PreparedText {
    bool ttf = false;  // SDL_ttf started: TTF_Quit is owed
    bool faceFound = false;
    SizedFont labelFont;
    SizedFont scoreFont;
};

struct PreparedPictures {
    PictureSurfaces pictures;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;  // the pixel format they were decoded into
    Surface icon;
};

// The denser pictures a board drawn at a scale above 1 is drawn from (sdl_painter.h): none at 1.
struct PreparedDenseSet {
    int density = 1;
    PictureSurfaces pictures;
};

// Starts SDL_ttf, finds the face and opens it at the label's and the score's sizes.
PreparedText prepareText(const Layout& layout);
// Decodes the pictures into pixelFormat, and the window's icon.
PreparedPictures preparePictures(Uint32 pixelFormat);
// Decodes into pixelFormat the denser set that pictures drawn at boardScale are drawn from.
PreparedDenseSet prepareDenseSet(double boardScale, Uint32 pixelFormat);

// The painter of a window surface of pixelFormat: the pictures are decoded again should that not
// be the format they were decoded into, and it is handed the denser set. Says on stderr when no
// face was found.
BoardPainter makePainter(PreparedText text, PreparedPictures pictures, Uint32 pixelFormat,
                         PreparedDenseSet dense = {});

}  // namespace porukane

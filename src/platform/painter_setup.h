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

// Starts SDL_ttf, finds the face and opens it at the label's and the score's sizes.
PreparedText prepareText(const Layout& layout);
// Decodes the pictures into pixelFormat, and the window's icon.
PreparedPictures preparePictures(Uint32 pixelFormat);

// The painter of a window surface of pixelFormat: the pictures are decoded again should that not
// be the format they were decoded into. Says on stderr when no face was found.
BoardPainter makePainter(PreparedText text, PreparedPictures pictures, Uint32 pixelFormat);

}  // namespace porukane

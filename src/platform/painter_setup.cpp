#include "platform/painter_setup.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "platform/font_lookup.h"
#include "platform/host.h"

namespace porukane {

PreparedText prepareText(const Layout& layout) {
    PreparedText t;
    t.ttf = TTF_Init() == 0;
    if (t.ttf) {
        const FontChoice face = findTextFace(layout.Label.fontFace);
        t.faceFound = !face.file.empty();
        if (t.faceFound) {
            t.labelFont = openFontAtPoints(face.file, layout.Label.fontPoints, face.faceIndex);
            t.scoreFont = openFontAtPoints(face.file, layout.SCORE.fontPoints, face.faceIndex);
            // The first text drawn with a face loads and hints its glyphs, which takes longer than
            // painting the whole board: done here, the fonts reach the painter with them cached.
            const SDL_Color c{layout.textColour.r, layout.textColour.g, layout.textColour.b, 255};
            if (t.labelFont.font)
                Surface(TTF_RenderUTF8_Blended(t.labelFont.font.get(),
                                               std::string(layout.Label.text).c_str(), c));
            if (t.scoreFont.font)
                Surface(TTF_RenderUTF8_Blended(t.scoreFont.font.get(), "-0123456789", c));
        }
    }
    // SDL keeps a per-thread error buffer, and frees it by itself only on threads it started.
    SDL_TLSCleanup();
    return t;
}

PreparedPictures preparePictures(Uint32 pixelFormat) {
    PreparedPictures p;
    p.icon = decodeIcon();
    p.pictures = decodePictures(pixelFormat);
    p.format = pixelFormat;
    SDL_TLSCleanup();
    return p;
}

PreparedDenseSet prepareDenseSet(double boardScale, Uint32 pixelFormat) {
    PreparedDenseSet d;
    d.density = pictureDensityFor(boardScale);
    if (d.density > 1) {
        // The board takes longer than all the others together: decoded beside them.
        Surface& board = d.pictures[static_cast<int>(Picture::Board)];
        const std::function<void()> boardMade = startBeside([&board, &d, pixelFormat] {
            board = decodePicture(Picture::Board, pixelFormat, d.density);
            SDL_TLSCleanup();
        });
        for (int p = 0; p < kPictureCount; ++p)
            if (static_cast<Picture>(p) != Picture::Board)
                d.pictures[p] = decodePicture(static_cast<Picture>(p), pixelFormat, d.density);
        boardMade();
    }
    SDL_TLSCleanup();
    return d;
}

BoardPainter makePainter(PreparedText text, PreparedPictures pictures, Uint32 pixelFormat,
                         PreparedDenseSet dense) {
    if (text.ttf && !text.faceFound)
        std::fprintf(stderr, "porukane: no font found for the score; install %s\n",
                     kJapaneseFontPackage);
    if (pictures.format != pixelFormat) pictures.pictures = decodePictures(pixelFormat);
    BoardPainter painter(std::move(pictures.pictures), std::move(text.labelFont),
                         std::move(text.scoreFont));
    if (dense.density > 1) painter.useSet(dense.density, std::move(dense.pictures));
    return painter;
}

}  // namespace porukane

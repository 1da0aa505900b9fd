// The game's face opened at a size in points as it would be at 96 dots per inch, whatever the
// display's own density: the layout gives its texts' sizes so.
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>

namespace porukane {

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontDeleter>;

// A face at a size in points at 96 dpi, and that size.
struct SizedFont {
    Font font;  // null if the face could not be opened
    double points = 0;
};

// Opens the face faceIndex of a font file (a collection holds several) at a size in points.
SizedFont openFontAtPoints(const std::string& file, double points, int faceIndex = 0);

// Sets the font to a size in points, unless it has that size already: a new size drops the
// glyphs the font has cached.
void setFontPoints(SizedFont& font, double points);

}  // namespace porukane

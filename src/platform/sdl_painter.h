// The desktop's painter: the drawing model's draws executed on SDL surfaces with SDL_ttf.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "drawing/board_drawing.h"
#include "platform/picture_decoding.h"
#include "platform/sized_font.h"

namespace porukane {

// A picture's part `from` scaled smoothly to w x h, as the board is drawn at a scale other than 1.
// A picture with a transparent colour or with alpha (straight, blended where it is drawn) comes
// back ARGB with straight alpha, drawn by blending.
Surface scaledPicture(SDL_Surface* picture, SDL_Rect from, int w, int h);

// Executes the drawing model's frames (drawing/board_drawing.h) on an SDL surface: fills, pictures
// and texts, each clipped to its region. What to draw, where and in which order is the model's;
// the painter only draws it. A picture drawn larger than its own pixels is drawn from the denser
// set just above that scale (picture_decoding.h), decoded when first drawn and kept while frames
// draw from it: one denser set at a time.
class BoardPainter {
  public:
    // The fonts may be null: the texts are then left out. Each is set to a text draw's size in
    // points when it differs from the size the font has.
    BoardPainter(PictureSurfaces pictures, SizedFont labelFont, SizedFont scoreFont);

    // Executes the frame's draws onto target, region by region, and returns the target's
    // rectangles painted (the frame's regions): none when nothing visible changed.
    const std::vector<SDL_Rect>& paint(const Frame& frame, SDL_Surface* target);

    // Hands over a denser set decoded beforehand (beside the main thread, for the window's first
    // frame); pictures missing from it are decoded when drawn. Any set held before is let go.
    void useSet(int density, PictureSurfaces pictures);
    // The density of the denser set held, 1 for none.
    int denseSet() const { return denseDensity_; }

  private:
    // A picture scaled to the size of the rectangle it is drawn into, made once and kept while
    // the picture is drawn the same way: one copy a picture, since a frame draws each picture at
    // one size.
    struct Scaled {
        int density = 1;
        TargetRect source;  // in the pixels of the set of that density
        int w = 0, h = 0;
        Surface surface;
    };
    // A text rendered in its face, kept while it shows the same.
    struct RenderedText {
        std::string text;
        double points = 0;
        Rgb colour{0, 0, 0};
        Surface surface;
    };
    // The picture at a density: a denser one decoded into the target's format when first drawn.
    // Null where it has none.
    SDL_Surface* picture(Picture picture, int density, Uint32 format);
    SDL_Surface* scaled(Picture picture, SDL_Surface* own, int density, const TargetRect& source,
                        int w, int h);
    SDL_Surface* rendered(TextRole role, const std::string& text, double points, Rgb colour);
    void drawPicture(const Draw& d, SDL_Surface* target);
    void drawText(const Draw& d, const Frame& frame, SDL_Surface* target, const SDL_Rect& region);

    PictureSurfaces pictures_;
    PictureSurfaces dense_;
    std::array<bool, kPictureCount> decodedDense_{};  // tried, whether or not there was one
    int denseDensity_ = 1;
    bool denseDrawn_ = false;  // in the frame being painted
    std::array<Scaled, kPictureCount> scaled_;
    std::array<SizedFont, 2> fonts_;     // by TextRole
    std::array<RenderedText, 2> texts_;  // by TextRole
    std::vector<SDL_Rect> painted_;
};

}  // namespace porukane

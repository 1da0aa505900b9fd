// Draws the board window's model onto an SDL surface, repainting only what changed.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board_window.h"

namespace porukane {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontDeleter>;

// Decodes one embedded picture into the given pixel format (GIF transparency becomes a colour key).
Surface decodePicture(Picture picture, Uint32 pixelFormat);
// Decodes the window icon, RGBA with its alpha.
Surface decodeIcon();

// The decoded pictures, indexed by Picture.
using PictureSurfaces = std::array<Surface, kPictureCount>;
PictureSurfaces decodePictures(Uint32 pixelFormat);

// A picture's part `from` scaled smoothly to w x h, as the board is drawn at a scale other than 1.
// A picture with a transparent colour comes back ARGB with alpha, drawn by blending.
Surface scaledPicture(SDL_Surface* picture, SDL_Rect from, int w, int h);

// Opens a face at a size in points as it would be at 96 dots per inch; null if it can't.
Font openFontAtPoints(const std::string& file, double points, int faceIndex = 0);

class BoardPainter {
  public:
    // The fonts may be null: the texts are then left out.
    BoardPainter(const Layout& layout, PictureSurfaces pictures, Font labelFont, Font scoreFont);

    // Where the board goes on the target: its top-left corner and its scale. At 1 every element
    // is drawn from its own picture, pixel for pixel; at any other scale from a copy of the
    // picture smoothly scaled once, and the texts from the face at the scaled size, so that the
    // board is drawn at the target's own resolution. The next paint paints everything.
    void place(int x, int y, double scale);

    // Paints onto target what changed since the last call, or everything when full is set, and
    // returns the target's rectangles painted: none when nothing visible changed. At the scale
    // of 1 at 0,0 the target is the laid-out client size.
    const std::vector<SDL_Rect>& paint(const BoardWindow& form, SDL_Surface* target, bool full);

  private:
    // What one element looked like when it was last painted.
    struct Look {
        bool visible = false;
        SDL_Rect rect{};
        Picture picture = Picture::None;
        std::string text;
        bool operator==(const Look& o) const {
            return visible == o.visible && rect.x == o.rect.x && rect.y == o.rect.y &&
                   rect.w == o.rect.w && rect.h == o.rect.h && picture == o.picture &&
                   text == o.text;
        }
    };
    // Bottom to top: Label, SCORE, box(19) .. box(0), Clear.
    static constexpr int kLookCount = 2 + kCardCount + 1;
    using Looks = std::array<Look, kLookCount>;

    // Changes are collected on a grid of tiles, so that what is repainted is close to what changed
    // and no pixel is painted twice in a frame, however the cards overlap.
    static constexpr int kTilePx = 16;
    static constexpr int kTilesX = (kClientWidthPx + kTilePx - 1) / kTilePx;
    static constexpr int kTilesY = (kClientHeightPx + kTilePx - 1) / kTilePx;

    void looksOf(const BoardWindow& form, Looks& looks) const;
    void markTiles(const SDL_Rect& r);
    void collectRegions();
    SDL_Rect toTarget(const SDL_Rect& r) const;
    SDL_Rect regionOnTarget(const SDL_Rect& r) const;
    SDL_Surface* picture(Picture p) const;
    void paintRegion(const Looks& looks, SDL_Surface* target, const SDL_Rect& region);
    void paintLabel(const SDL_Rect& r, const std::string& label, SDL_Surface* target,
                    const SDL_Rect& region);
    void paintScoreBox(const SDL_Rect& r, const std::string& score, SDL_Surface* target,
                       const SDL_Rect& region);
    SDL_Surface* textSurface(TTF_Font* font, const std::string& text, Surface& cache,
                             std::string& cachedText);

    PictureSurfaces pictures_;
    PictureSurfaces scaledPictures_;  // empty at the scale of 1
    int originX_ = 0, originY_ = 0;
    double scale_ = 1;
    bool placed_ = true;  // false: place() changed something since the last paint
    double labelPoints_, scorePoints_;
    Font labelFont_;
    Font scoreFont_;
    SDL_Color textColour_;
    Surface labelText_;
    std::string labelCachedText_;
    Surface scoreText_;
    std::string scoreCachedText_;
    Looks painted_{};
    Looks looks_{};
    std::array<std::uint8_t, kTilesX * kTilesY> tiles_{};
    struct Run {
        int x0, x1, y0, y1;  // tiles, inclusive
    };
    std::vector<Run> runs_, nextRuns_;
    std::vector<SDL_Rect> dirty_;
};

}  // namespace porukane

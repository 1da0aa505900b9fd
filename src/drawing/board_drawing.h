// The board's look, written once: from the board window's elements and where the board lies on a
// target, each frame's regions of the target that changed and, for each region, the draws that
// repaint it, bottom to top. The front ends (SDL surfaces on the desktop, a canvas on the page)
// execute the draws and decide nothing of their own: not the stacking, not what changed, not the
// score box's border, not the letterbox.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_window.h"
#include "board/pixel_geometry.h"
#include "board/stacking.h"

namespace porukane {

// A rectangle of the target's pixels.
struct TargetRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TargetRect&) const = default;
};

// Where the laid-out client area lands on a target: unscaled at the laid-out size, otherwise
// scaled uniformly to the largest size that fits and centred, with a black letterbox around it.
struct Placement {
    TargetRect board;  // the board on the target
    double scale = 1;  // target pixels per laid-out pixel
    int targetW = kClientWidthPx, targetH = kClientHeightPx;
    bool letterboxed() const { return board != TargetRect{0, 0, targetW, targetH}; }
    bool operator==(const Placement&) const = default;
};
Placement placementOn(int targetW, int targetH);
// The density of the pictures a picture scaled by `scale` (target pixels per laid-out picture
// pixel) is best drawn from: the laid-out pictures at 1 or less, else the set just above the
// scale (scaled down from, not up), at most the densest there is. The desktop and the page both
// pick their sets by it.
int pictureDensityFor(double scale);

// The whole pixels of the laid-out client area that an element's rectangle is drawn at.
TargetRect wholePixels(const RectPx& r);

// Which text a text draw shows, in which face size: the label's or the score box's.
enum class TextRole : std::uint8_t { Label, Score };

enum class DrawKind : std::uint8_t { Fill, Picture, Text };

// One draw, always within its region (the front end clips to the region's rectangle).
//   Fill:    `rect` filled with `colour`.
//   Picture: the part `source` of `picture` (the picture's own pixels) drawn into `rect`, scaled
//            smoothly where the sizes differ.
//   Text:    the frame's text of role `text` in the game's face at
//            `points` (points at 96 dpi, already scaled), in `colour`, on one line clipped to
//            `rect`: it starts `insetPx` right of the rectangle's left edge; its line box (the
//            face's ascent and descent) lies at the rectangle's top, or is centred in its height
//            (rounded down), as `centred` says.
struct Draw {
    DrawKind kind = DrawKind::Fill;
    Picture picture = Picture::None;
    TextRole text = TextRole::Label;
    bool centred = false;
    Rgb colour{0, 0, 0};
    TargetRect source;
    TargetRect rect;
    int insetPx = 0;
    double points = 0;

    static Draw fill(Rgb colour, TargetRect rect) {
        Draw d;
        d.colour = colour;
        d.rect = rect;
        return d;
    }
    static Draw pictureInto(Picture picture, TargetRect source, TargetRect rect) {
        Draw d;
        d.kind = DrawKind::Picture;
        d.picture = picture;
        d.source = source;
        d.rect = rect;
        return d;
    }
    static Draw textIn(TextRole role, Rgb colour, TargetRect rect, double points, int insetPx = 0,
                       bool centred = false) {
        Draw d;
        d.kind = DrawKind::Text;
        d.text = role;
        d.colour = colour;
        d.rect = rect;
        d.points = points;
        d.insetPx = insetPx;
        d.centred = centred;
        return d;
    }
};

// A region of the target to repaint, with its draws: draws[firstDraw .. firstDraw + drawCount).
struct Region {
    TargetRect rect;
    int firstDraw = 0;
    int drawCount = 0;
};

struct Frame {
    std::vector<Region> regions;  // none when nothing visible changed
    std::vector<Draw> draws;
    std::array<std::string, 2> texts;  // by TextRole: the label's and the score box's, UTF-8
    const std::string& text(TextRole role) const { return texts[static_cast<int>(role)]; }
};

class BoardDrawing {
  public:
    explicit BoardDrawing(const Layout& layout);

    // The target's size in pixels; a new size (or the first) makes the next frame a full one.
    void placeOn(int targetW, int targetH);
    const Placement& placement() const { return placement_; }
    // Target pixels to client pixels at the laid-out size, for hit testing.
    PointPx toClient(double targetX, double targetY) const;

    // Whether a front end has a picture yet (the page receives its motifs after the first frame).
    // A card whose picture has not arrived keeps showing what it showed last, or stays undrawn.
    // Every picture is there unless said otherwise.
    void setPictureReady(Picture picture, bool ready);
    bool pictureReady(Picture picture) const { return ready_[static_cast<int>(picture)]; }
    // The next frame repaints everything (a window exposed, a text's rendering arrived).
    void invalidate() { full_ = true; }

    // What changed since the last frame, and how to repaint it. The frame stays valid until the
    // next call.
    const Frame& frame(const BoardWindow& form);

  private:
    // What one stacked element looked like when it was last drawn, in laid-out client pixels.
    struct Look {
        bool visible = false;
        TargetRect rect;
        Picture picture = Picture::None;
        std::string text;
        bool operator==(const Look&) const = default;
    };
    using Looks = std::array<Look, kStackedCount>;

    // Changes are collected on a grid of tiles, so that what is repainted is close to what
    // changed and no pixel is painted twice in a frame, however the cards overlap.
    static constexpr int kTilePx = 16;
    static constexpr int kTilesX = (kClientWidthPx + kTilePx - 1) / kTilePx;
    static constexpr int kTilesY = (kClientHeightPx + kTilePx - 1) / kTilePx;

    void looksOf(const BoardWindow& form, Looks& looks) const;
    void markTiles(const TargetRect& r);
    void collectRegions();
    TargetRect toTarget(const TargetRect& r) const;
    TargetRect regionOnTarget(const TargetRect& r) const;
    void drawRegion(const TargetRect& region);
    void drawScoreBox(const TargetRect& box, const TargetRect& region);

    Picture background_;
    double labelPoints_, scorePoints_;
    Rgb textColour_;
    Placement placement_;
    bool full_ = true;
    std::array<bool, kPictureCount> ready_;
    Looks drawn_{};
    Looks looks_{};
    std::array<std::uint8_t, kTilesX * kTilesY> tiles_{};
    struct Run {
        int x0, x1, y0, y1;  // tiles, inclusive
    };
    std::vector<Run> runs_, nextRuns_;
    std::vector<TargetRect> changed_;  // laid-out client pixels
    Frame frame_;
};

}  // namespace porukane

// The board's look: the regions that changed, each repainted from the background up through the
// stacked elements, with the score box's sunken border and the letterbox.
#include "drawing/board_drawing.h"

#include <algorithm>
#include <cmath>

namespace porukane {

namespace {

// The score box: white, with a sunken border of two rings of a pixel each at the laid-out size
// (shadow above and left, light below and right), drawn the same while disabled. Its text starts
// a little inside the border and is centred in the box's height.
constexpr Rgb kScoreFill{255, 255, 255};
constexpr Rgb kShadowOuter{160, 160, 160};
constexpr Rgb kShadowInner{105, 105, 105};
constexpr Rgb kLightOuter{255, 255, 255};
constexpr Rgb kLightInner{227, 227, 227};
constexpr int kScoreBorderRings = 2;
constexpr int kScoreTextInsetPx = 2;
constexpr Rgb kLetterbox{0, 0, 0};

int rounded(double v) {
    return static_cast<int>(std::lround(v));
}

TargetRect intersection(const TargetRect& a, const TargetRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool meets(const TargetRect& a, const TargetRect& b) {
    return intersection(a, b).w > 0;
}

}  // namespace

TargetRect wholePixels(const RectPx& r) {
    return {rounded(r.x), rounded(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

Placement placementOn(int targetW, int targetH) {
    Placement p;
    p.targetW = targetW;
    p.targetH = targetH;
    if (targetW == kClientWidthPx && targetH == kClientHeightPx) {
        p.board = {0, 0, kClientWidthPx, kClientHeightPx};
        return p;
    }
    p.scale = std::min(double(targetW) / kClientWidthPx, double(targetH) / kClientHeightPx);
    if (!(p.scale > 0)) p.scale = 1;
    const int w = std::max(1, int(kClientWidthPx * p.scale));
    const int h = std::max(1, int(kClientHeightPx * p.scale));
    p.board = {(targetW - w) / 2, (targetH - h) / 2, w, h};
    return p;
}

int pictureDensityFor(double scale) {
    if (!(scale > 1)) return 1;
    return scale >= kDensestPicture ? kDensestPicture : static_cast<int>(std::ceil(scale));
}

BoardDrawing::BoardDrawing(const Layout& layout)
    : background_(layout.background),
      labelPoints_(layout.Label.fontPoints),
      scorePoints_(layout.SCORE.fontPoints),
      textColour_(layout.textColour),
      placement_(placementOn(kClientWidthPx, kClientHeightPx)) {
    ready_.fill(true);
}

void BoardDrawing::placeOn(int targetW, int targetH) {
    const Placement p = placementOn(targetW, targetH);
    if (p == placement_) return;
    placement_ = p;
    full_ = true;
}

PointPx BoardDrawing::toClient(double targetX, double targetY) const {
    return {(targetX - placement_.board.x) / placement_.scale,
            (targetY - placement_.board.y) / placement_.scale};
}

void BoardDrawing::setPictureReady(Picture picture, bool ready) {
    ready_[static_cast<int>(picture)] = ready;
}

void BoardDrawing::looksOf(const BoardWindow& form, Looks& looks) const {
    // Assigned in place: the texts keep their storage from frame to frame.
    for (int k = 0; k < kStackedCount; ++k) {
        const Stacked& s = kStackBottomToTop[k];
        Look& look = looks[k];
        if (s.kind == StackedKind::Label || s.kind == StackedKind::Score) {
            const TextElement& t = s.kind == StackedKind::Label ? form.Label : form.SCORE;
            look.visible = t.visible;
            look.rect = wholePixels(elementRectPx(t));
            look.picture = Picture::None;
            look.text = t.text;
            continue;
        }
        const PictureElement& e = s.kind == StackedKind::Card ? form.box[s.card] : form.Clear;
        look.visible = e.visible && e.picture != Picture::None;
        look.rect = wholePixels(elementRectPx(e));
        look.picture = e.picture;
        look.text.clear();
        if (!look.visible || ready_[static_cast<int>(e.picture)]) continue;
        // Its picture has not arrived: what it showed last, where it is now.
        const Look& before = drawn_[k];
        if (before.visible && ready_[static_cast<int>(before.picture)]) {
            look.picture = before.picture;
            look.rect.w = pictureSizePx(before.picture).width;
            look.rect.h = pictureSizePx(before.picture).height;
        } else {
            look.visible = false;
        }
    }
}

const Frame& BoardDrawing::frame(const BoardWindow& form) {
    looksOf(form, looks_);
    frame_.texts[static_cast<int>(TextRole::Label)] = form.Label.text;
    frame_.texts[static_cast<int>(TextRole::Score)] = form.SCORE.text;
    changed_.clear();
    frame_.regions.clear();
    frame_.draws.clear();
    if (full_) {
        changed_.push_back({0, 0, kClientWidthPx, kClientHeightPx});
    } else {
        bool any = false;
        for (int k = 0; k < kStackedCount; ++k) {
            const Look& before = drawn_[k];
            const Look& now = looks_[k];
            if (before == now || (!before.visible && !now.visible)) continue;
            if (before.visible) markTiles(before.rect);
            if (now.visible) markTiles(now.rect);
            any = true;
        }
        if (any) collectRegions();
    }
    if (full_ && placement_.letterboxed()) {
        // The whole target: the letterbox, then the board.
        const TargetRect whole{0, 0, placement_.targetW, placement_.targetH};
        frame_.regions.push_back({whole, 0, 0});
        frame_.draws.push_back(Draw::fill(kLetterbox, whole));
        drawRegion(whole);
        frame_.regions.back().drawCount = static_cast<int>(frame_.draws.size());
    } else {
        for (const TargetRect& r : changed_) {
            const TargetRect region = regionOnTarget(r);
            if (region.w <= 0 || region.h <= 0) continue;
            frame_.regions.push_back({region, static_cast<int>(frame_.draws.size()), 0});
            drawRegion(region);
            frame_.regions.back().drawCount =
                static_cast<int>(frame_.draws.size()) - frame_.regions.back().firstDraw;
        }
    }
    full_ = false;
    std::swap(drawn_, looks_);
    return frame_;
}

void BoardDrawing::markTiles(const TargetRect& r) {
    const TargetRect c = intersection(r, {0, 0, kClientWidthPx, kClientHeightPx});
    if (c.w <= 0) return;
    const int x0 = c.x / kTilePx, x1 = (c.x + c.w - 1) / kTilePx;
    const int y0 = c.y / kTilePx, y1 = (c.y + c.h - 1) / kTilePx;
    for (int ty = y0; ty <= y1; ++ty)
        std::fill(tiles_.begin() + ty * kTilesX + x0, tiles_.begin() + ty * kTilesX + x1 + 1,
                  std::uint8_t{1});
}

// Turns the marked tiles into rectangles: runs of tiles along each row, a run joined to the one
// above it when both span the same columns. The tiles are cleared on the way.
void BoardDrawing::collectRegions() {
    auto close = [this](const Run& r) {
        const int x = r.x0 * kTilePx, y = r.y0 * kTilePx;
        changed_.push_back({x, y, std::min((r.x1 + 1) * kTilePx, kClientWidthPx) - x,
                            std::min((r.y1 + 1) * kTilePx, kClientHeightPx) - y});
    };
    runs_.clear();
    for (int ty = 0; ty < kTilesY; ++ty) {
        nextRuns_.clear();
        std::uint8_t* row = tiles_.data() + ty * kTilesX;
        std::size_t above = 0;
        for (int tx = 0; tx < kTilesX;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int x0 = tx;
            while (tx < kTilesX && row[tx]) row[tx++] = 0;
            const int x1 = tx - 1;
            // The runs above are in column order: close those left behind, extend a matching one.
            while (above < runs_.size() && runs_[above].x0 < x0) close(runs_[above++]);
            if (above < runs_.size() && runs_[above].x0 == x0 && runs_[above].x1 == x1) {
                Run r = runs_[above++];
                r.y1 = ty;
                nextRuns_.push_back(r);
            } else {
                nextRuns_.push_back({x0, x1, ty, ty});
            }
        }
        while (above < runs_.size()) close(runs_[above++]);
        std::swap(runs_, nextRuns_);
    }
    for (const Run& r : runs_) close(r);
}

TargetRect BoardDrawing::toTarget(const TargetRect& r) const {
    const double s = placement_.scale;
    const int ox = placement_.board.x, oy = placement_.board.y;
    if (s == 1) return {r.x + ox, r.y + oy, r.w, r.h};
    const int x0 = rounded(r.x * s), y0 = rounded(r.y * s);
    const int x1 = rounded((r.x + r.w) * s), y1 = rounded((r.y + r.h) * s);
    return {ox + x0, oy + y0, x1 - x0, y1 - y0};
}

// A region to repaint, on the target. A scaled element's edges are rounded on their own, so one
// may reach a pixel past the scaled rectangle it was marked in: the region takes that pixel in,
// within the board.
TargetRect BoardDrawing::regionOnTarget(const TargetRect& r) const {
    const TargetRect t = toTarget(r);
    const double s = placement_.scale;
    if (s == 1) return t;
    const TargetRect board{placement_.board.x, placement_.board.y, rounded(kClientWidthPx * s),
                           rounded(kClientHeightPx * s)};
    return intersection({t.x - 1, t.y - 1, t.w + 2, t.h + 2}, board);
}

// Everything is worked out on the target: an element is drawn wherever its scaled rectangle
// meets the region, so that no rounding leaves a pixel of it out.
void BoardDrawing::drawRegion(const TargetRect& region) {
    const double s = placement_.scale;
    const int ox = placement_.board.x, oy = placement_.board.y;
    auto picture = [&](Picture p, TargetRect source, TargetRect rect) {
        if (!ready_[static_cast<int>(p)] || !meets(rect, region)) return;
        frame_.draws.push_back(Draw::pictureInto(p, source, rect));
    };
    // The board only as far as the client reaches, at the size the client is scaled to.
    picture(background_, {0, 0, kClientWidthPx, kClientHeightPx},
            {ox, oy, rounded(kClientWidthPx * s), rounded(kClientHeightPx * s)});
    for (int k = 0; k < kStackedCount; ++k) {
        const Look& look = looks_[k];
        if (!look.visible) continue;
        switch (kStackBottomToTop[k].kind) {
            case StackedKind::Label: {
                // Transparent: only its text covers the board, clipped to the label.
                const TargetRect r = toTarget(look.rect);
                if (!meets(r, region) || look.text.empty()) break;
                frame_.draws.push_back(
                    Draw::textIn(TextRole::Label, textColour_, r, labelPoints_ * s));
                break;
            }
            case StackedKind::Score: {
                const TargetRect r = toTarget(look.rect);
                if (meets(r, region)) drawScoreBox(r, region);
                break;
            }
            case StackedKind::Card:
            case StackedKind::Banner: {
                const SizePx size = pictureSizePx(look.picture);
                picture(look.picture, {0, 0, size.width, size.height},
                        {ox + rounded(look.rect.x * s), oy + rounded(look.rect.y * s),
                         rounded(size.width * s), rounded(size.height * s)});
                break;
            }
        }
    }
}

void BoardDrawing::drawScoreBox(const TargetRect& r, const TargetRect& region) {
    // Each ring is a pixel at the laid-out size, as many whole pixels scaled.
    const int p = std::max(1, rounded(placement_.scale));
    auto fill = [&](Rgb c, int x, int y, int w, int h) {
        const TargetRect rect{x, y, w, h};
        if (!meets(rect, region)) return;
        frame_.draws.push_back(Draw::fill(c, rect));
    };
    fill(kScoreFill, r.x, r.y, r.w, r.h);
    fill(kShadowOuter, r.x, r.y, r.w, p);
    fill(kShadowOuter, r.x, r.y, p, r.h);
    fill(kShadowInner, r.x + p, r.y + p, r.w - 2 * p, p);
    fill(kShadowInner, r.x + p, r.y + p, p, r.h - 2 * p);
    fill(kLightOuter, r.x, r.y + r.h - p, r.w, p);
    fill(kLightOuter, r.x + r.w - p, r.y, p, r.h);
    fill(kLightInner, r.x + p, r.y + r.h - 2 * p, r.w - 2 * p, p);
    fill(kLightInner, r.x + r.w - 2 * p, r.y + p, p, r.h - 2 * p);

    const int border = kScoreBorderRings * p;
    const TargetRect inner{r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border};
    if (frame_.texts[static_cast<int>(TextRole::Score)].empty() || !meets(inner, region)) return;
    frame_.draws.push_back(Draw::textIn(TextRole::Score, textColour_, inner,
                                        scorePoints_ * placement_.scale, kScoreTextInsetPx * p,
                                        true));
}

}  // namespace porukane

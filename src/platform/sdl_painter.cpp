// Paints the board by regions: each region gets the background, then every visible element over
// it from the bottom of the stack to the top. Only regions whose elements changed are painted.
#include "platform/sdl_painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "input/pointer_clicks.h"
#include "platform/embedded_assets.h"
#include "platform/jpeg_direct.h"

namespace porukane {

namespace {

constexpr int kLabelLook = 0;
constexpr int kScoreLook = 1;
constexpr int kFirstCardLook = 2;  // box(19) first, box(0) last: card 0 lies on top
constexpr int kClearLook = kFirstCardLook + kCardCount;

// The sunken border of the score box, outer then inner ring.
constexpr SDL_Color kShadowOuter{160, 160, 160, 255};
constexpr SDL_Color kShadowInner{105, 105, 105, 255};
constexpr SDL_Color kLightOuter{255, 255, 255, 255};
constexpr SDL_Color kLightInner{227, 227, 227, 255};
constexpr int kScoreBorderPx = 2;
constexpr int kScoreTextInsetPx = 2;

SDL_Rect toPixels(const RectPx& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(r.w), static_cast<int>(r.h)};
}

bool intersects(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

Uint32 mapColour(const SDL_Surface* s, SDL_Color c) {
    return SDL_MapRGB(s->format, c.r, c.g, c.b);
}

void fill(SDL_Surface* s, int x, int y, int w, int h, SDL_Color c) {
    const SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, mapColour(s, c));
}

}  // namespace

Surface decodePicture(Picture picture, Uint32 pixelFormat) {
    const AssetBytes bytes = pictureAsset(picture);
    if (!bytes.data) return nullptr;
    // The board is drawn from its top-left corner and only the client area ever shows.
    const int rowsPx = picture == Picture::Board ? kClientHeightPx : SDL_MAX_SINT32;
    if (Surface direct{decodeJpegDirect(bytes, pixelFormat, rowsPx)}) {
        SDL_SetSurfaceBlendMode(direct.get(), SDL_BLENDMODE_NONE);
        return direct;
    }
    Surface decoded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1));
    if (!decoded) return nullptr;
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(decoded.get(), &key) == 0;
    Surface converted(SDL_ConvertSurfaceFormat(decoded.get(), pixelFormat, 0));
    if (!converted) return nullptr;
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
    if (keyed) {
        // The transparent index's colour, in the new format; run-length encoding skips it fast.
        const SDL_Color c =
            decoded->format->palette ? decoded->format->palette->colors[key] : SDL_Color{};
        SDL_SetColorKey(converted.get(), SDL_TRUE, SDL_MapRGB(converted->format, c.r, c.g, c.b));
        SDL_SetSurfaceRLE(converted.get(), 1);
    }
    return converted;
}

Surface decodeIcon() {
    const AssetBytes bytes = iconAsset();
    return Surface(IMG_Load_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1));
}

PictureSurfaces decodePictures(Uint32 pixelFormat) {
    PictureSurfaces pictures;
    for (int p = 0; p < kPictureCount; ++p)
        pictures[p] = decodePicture(static_cast<Picture>(p), pixelFormat);
    return pictures;
}

Font openFontAtPoints(const std::string& file, double points, int faceIndex) {
    // TTF takes whole points; quarter points at 96 dpi are whole points at 24 dpi.
    const int quarterPoints = static_cast<int>(std::lround(points * 4));
    return Font(TTF_OpenFontIndexDPI(file.c_str(), quarterPoints, faceIndex, 24, 24));
}

BoardPainter::BoardPainter(const Layout& layout, PictureSurfaces pictures, Font labelFont,
                           Font scoreFont)
    : pictures_(std::move(pictures)),
      labelFont_(std::move(labelFont)),
      scoreFont_(std::move(scoreFont)),
      textColour_{layout.textColour.r, layout.textColour.g, layout.textColour.b, 255} {}

void BoardPainter::looksOf(const BoardWindow& form, Looks& looks) const {
    // Assigned in place: the texts keep their storage from frame to frame.
    auto set = [](Look& look, bool visible, SDL_Rect rect, Picture picture,
                  const std::string& text) {
        look.visible = visible;
        look.rect = rect;
        look.picture = picture;
        look.text = text;
    };
    static const std::string kNoText;
    set(looks[kLabelLook], form.Label.visible, toPixels(elementRectPx(form.Label)), Picture::None,
        form.Label.text);
    set(looks[kScoreLook], form.SCORE.visible, toPixels(elementRectPx(form.SCORE)), Picture::None,
        form.SCORE.text);
    for (int i = 0; i < kCardCount; ++i) {
        const PictureElement& card = form.box[kCardCount - 1 - i];
        set(looks[kFirstCardLook + i], card.visible, toPixels(elementRectPx(card)), card.picture,
            kNoText);
    }
    set(looks[kClearLook], form.Clear.visible, toPixels(elementRectPx(form.Clear)),
        form.Clear.picture, kNoText);
}

const std::vector<SDL_Rect>& BoardPainter::paint(const BoardWindow& form, SDL_Surface* target,
                                                 bool full) {
    looksOf(form, looks_);
    dirty_.clear();
    if (full) {
        dirty_.push_back({0, 0, kClientWidthPx, kClientHeightPx});
    } else {
        bool any = false;
        for (int k = 0; k < kLookCount; ++k) {
            const Look& before = painted_[k];
            const Look& now = looks_[k];
            if (before == now || (!before.visible && !now.visible)) continue;
            if (before.visible) markTiles(before.rect);
            if (now.visible) markTiles(now.rect);
            any = true;
        }
        if (any) collectRegions();
    }
    for (const SDL_Rect& region : dirty_) paintRegion(looks_, target, region);
    SDL_SetClipRect(target, nullptr);
    std::swap(painted_, looks_);
    return dirty_;
}

void BoardPainter::markTiles(const SDL_Rect& r) {
    const SDL_Rect client{0, 0, kClientWidthPx, kClientHeightPx};
    SDL_Rect c;
    if (!SDL_IntersectRect(&r, &client, &c)) return;
    const int x0 = c.x / kTilePx, x1 = (c.x + c.w - 1) / kTilePx;
    const int y0 = c.y / kTilePx, y1 = (c.y + c.h - 1) / kTilePx;
    for (int ty = y0; ty <= y1; ++ty)
        std::fill(tiles_.begin() + ty * kTilesX + x0, tiles_.begin() + ty * kTilesX + x1 + 1,
                  std::uint8_t{1});
}

// Turns the marked tiles into rectangles: runs of tiles along each row, a run joined to the one
// above it when both span the same columns. The tiles are cleared on the way.
void BoardPainter::collectRegions() {
    auto close = [this](const Run& r) {
        const int x = r.x0 * kTilePx, y = r.y0 * kTilePx;
        dirty_.push_back({x, y, std::min((r.x1 + 1) * kTilePx, kClientWidthPx) - x,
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

void BoardPainter::paintRegion(const Looks& looks, SDL_Surface* target, const SDL_Rect& region) {
    SDL_SetClipRect(target, &region);
    if (SDL_Surface* background = pictures_[static_cast<int>(Picture::Board)].get()) {
        SDL_Rect source = region;
        SDL_Rect destination = region;
        SDL_BlitSurface(background, &source, target, &destination);
    }
    if (looks[kLabelLook].visible && intersects(looks[kLabelLook].rect, region))
        paintLabel(looks[kLabelLook], target, region);
    if (looks[kScoreLook].visible && intersects(looks[kScoreLook].rect, region))
        paintScoreBox(looks[kScoreLook], target, region);
    for (int k = kFirstCardLook; k <= kClearLook; ++k) {
        const Look& look = looks[k];
        if (!look.visible || !intersects(look.rect, region)) continue;
        if (SDL_Surface* picture = pictures_[static_cast<int>(look.picture)].get()) {
            SDL_Rect destination = look.rect;
            SDL_BlitSurface(picture, nullptr, target, &destination);
        }
    }
}

SDL_Surface* BoardPainter::textSurface(TTF_Font* font, const std::string& text, Surface& cache,
                                       std::string& cachedText) {
    if (!font || text.empty()) return nullptr;
    if (!cache || cachedText != text) {
        cache.reset(TTF_RenderUTF8_Blended(font, text.c_str(), textColour_));
        cachedText = text;
    }
    return cache.get();
}

void BoardPainter::paintLabel(const Look& look, SDL_Surface* target, const SDL_Rect& region) {
    // The label is transparent: only its text covers the board, clipped to the label.
    SDL_Rect clip;
    if (!SDL_IntersectRect(&look.rect, &region, &clip)) return;
    if (SDL_Surface* text =
            textSurface(labelFont_.get(), look.text, labelText_, labelCachedText_)) {
        SDL_SetClipRect(target, &clip);
        SDL_Rect destination = look.rect;
        SDL_BlitSurface(text, nullptr, target, &destination);
        SDL_SetClipRect(target, &region);
    }
}

void BoardPainter::paintScoreBox(const Look& look, SDL_Surface* target, const SDL_Rect& region) {
    const SDL_Rect& r = look.rect;
    // A white box with a sunken border, drawn the same while disabled.
    fill(target, r.x, r.y, r.w, r.h, {255, 255, 255, 255});
    fill(target, r.x, r.y, r.w, 1, kShadowOuter);
    fill(target, r.x, r.y, 1, r.h, kShadowOuter);
    fill(target, r.x + 1, r.y + 1, r.w - 2, 1, kShadowInner);
    fill(target, r.x + 1, r.y + 1, 1, r.h - 2, kShadowInner);
    fill(target, r.x, r.y + r.h - 1, r.w, 1, kLightOuter);
    fill(target, r.x + r.w - 1, r.y, 1, r.h, kLightOuter);
    fill(target, r.x + 1, r.y + r.h - 2, r.w - 2, 1, kLightInner);
    fill(target, r.x + r.w - 2, r.y + 1, 1, r.h - 2, kLightInner);

    SDL_Surface* text = textSurface(scoreFont_.get(), look.text, scoreText_, scoreCachedText_);
    if (!text) return;
    const SDL_Rect inner{r.x + kScoreBorderPx, r.y + kScoreBorderPx, r.w - 2 * kScoreBorderPx,
                         r.h - 2 * kScoreBorderPx};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&inner, &region, &clip)) return;
    SDL_SetClipRect(target, &clip);
    // Left-aligned, centred in the box's height.
    SDL_Rect destination{inner.x + kScoreTextInsetPx, inner.y + (inner.h - text->h) / 2, 0, 0};
    SDL_BlitSurface(text, nullptr, target, &destination);
    SDL_SetClipRect(target, &region);
}

}  // namespace porukane

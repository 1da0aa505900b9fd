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

int quarterPoints(double points) {
    return static_cast<int>(std::lround(points * 4));
}

}  // namespace

// A picture with a transparent colour becomes one with alpha: scaled with its colour
// premultiplied, so that its edges fade into the board rather than into the transparent colour.
Surface scaledPicture(SDL_Surface* source, SDL_Rect from, int w, int h) {
    Uint32 key = 0;
    if (SDL_GetColorKey(source, &key) != 0) {
        Surface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format));
        if (!out || SDL_SoftStretchLinear(source, &from, out.get(), nullptr) != 0) return nullptr;
        SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_NONE);
        return out;
    }
    Uint8 kr = 0, kg = 0, kb = 0;
    SDL_GetRGB(key, source->format, &kr, &kg, &kb);
    const Uint32 keyRgb = Uint32{kr} << 16 | Uint32{kg} << 8 | kb;
    // Copied as it is, the transparent colour included, then made alpha.
    SDL_SetColorKey(source, SDL_FALSE, 0);
    Surface argb(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_SetColorKey(source, SDL_TRUE, key);
    SDL_SetSurfaceRLE(source, 1);
    if (!argb) return nullptr;
    for (int y = 0; y < argb->h; ++y) {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            row[x] = (row[x] & 0xFFFFFF) == keyRgb ? 0 : row[x] | 0xFF000000;
    }
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || SDL_SoftStretchLinear(argb.get(), &from, out.get(), nullptr) != 0) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            const Uint32 a = row[x] >> 24;
            if (a == 0 || a == 255) continue;
            auto channel = [&](int shift) {
                return std::min<Uint32>(255, (((row[x] >> shift) & 0xFF) * 255 + a / 2) / a);
            };
            row[x] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }
    SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
    return out;
}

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
    return Font(TTF_OpenFontIndexDPI(file.c_str(), quarterPoints(points), faceIndex, 24, 24));
}

BoardPainter::BoardPainter(const Layout& layout, PictureSurfaces pictures, Font labelFont,
                           Font scoreFont)
    : pictures_(std::move(pictures)),
      labelPoints_(layout.Label.fontPoints),
      scorePoints_(layout.SCORE.fontPoints),
      labelFont_(std::move(labelFont)),
      scoreFont_(std::move(scoreFont)),
      textColour_{layout.textColour.r, layout.textColour.g, layout.textColour.b, 255} {}

void BoardPainter::place(int x, int y, double scale) {
    if (!(scale > 0)) scale = 1;
    if (x == originX_ && y == originY_ && scale == scale_) return;
    originX_ = x;
    originY_ = y;
    placed_ = false;
    if (scale == scale_) return;
    scale_ = scale;
    for (int p = 0; p < kPictureCount; ++p) {
        scaledPictures_[p].reset();
        SDL_Surface* own = pictures_[p].get();
        if (scale == 1 || !own) continue;
        // The board only as far as the client reaches, to the size the client is scaled to.
        const bool board = static_cast<Picture>(p) == Picture::Board;
        const SDL_Rect from{0, 0, board ? std::min(own->w, kClientWidthPx) : own->w,
                            board ? std::min(own->h, kClientHeightPx) : own->h};
        scaledPictures_[p] = scaledPicture(own, from, static_cast<int>(std::lround(from.w * scale)),
                                           static_cast<int>(std::lround(from.h * scale)));
    }
    // The faces at the scaled size: the texts are drawn, not stretched.
    if (labelFont_)
        TTF_SetFontSizeDPI(labelFont_.get(), quarterPoints(labelPoints_ * scale), 24, 24);
    if (scoreFont_)
        TTF_SetFontSizeDPI(scoreFont_.get(), quarterPoints(scorePoints_ * scale), 24, 24);
    labelText_.reset();
    scoreText_.reset();
}

SDL_Rect BoardPainter::toTarget(const SDL_Rect& r) const {
    if (scale_ == 1) return {r.x + originX_, r.y + originY_, r.w, r.h};
    const int x0 = static_cast<int>(std::lround(r.x * scale_));
    const int y0 = static_cast<int>(std::lround(r.y * scale_));
    const int x1 = static_cast<int>(std::lround((r.x + r.w) * scale_));
    const int y1 = static_cast<int>(std::lround((r.y + r.h) * scale_));
    return {originX_ + x0, originY_ + y0, x1 - x0, y1 - y0};
}

// A region to repaint, on the target. A scaled element's edges are rounded on their own, so one
// may reach a pixel past the scaled rectangle it was marked in: the region takes that pixel in,
// within the board.
SDL_Rect BoardPainter::regionOnTarget(const SDL_Rect& r) const {
    SDL_Rect t = toTarget(r);
    if (scale_ == 1) return t;
    const SDL_Rect board{originX_, originY_, static_cast<int>(std::lround(kClientWidthPx * scale_)),
                         static_cast<int>(std::lround(kClientHeightPx * scale_))};
    t = {t.x - 1, t.y - 1, t.w + 2, t.h + 2};
    SDL_Rect inside{};
    SDL_IntersectRect(&t, &board, &inside);
    return inside;
}

SDL_Surface* BoardPainter::picture(Picture p) const {
    const int i = static_cast<int>(p);
    return scale_ == 1 ? pictures_[i].get() : scaledPictures_[i].get();
}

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
    if (!placed_) full = true;
    placed_ = true;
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
    for (SDL_Rect& region : dirty_) {
        paintRegion(looks_, target, region);
        region = regionOnTarget(region);
    }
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

// Everything is worked out on the target: an element is painted wherever its scaled rectangle
// meets the scaled region, so that no rounding leaves a pixel of it out.
void BoardPainter::paintRegion(const Looks& looks, SDL_Surface* target,
                               const SDL_Rect& layoutRegion) {
    const SDL_Rect region = regionOnTarget(layoutRegion);
    SDL_SetClipRect(target, &region);
    if (SDL_Surface* background = picture(Picture::Board)) {
        SDL_Rect source{region.x - originX_, region.y - originY_, region.w, region.h};
        SDL_Rect destination = region;
        SDL_BlitSurface(background, &source, target, &destination);
    }
    for (int k : {kLabelLook, kScoreLook}) {
        const Look& look = looks[k];
        if (!look.visible) continue;
        const SDL_Rect r = toTarget(look.rect);
        if (!intersects(r, region)) continue;
        if (k == kLabelLook) {
            paintLabel(r, look.text, target, region);
        } else {
            paintScoreBox(r, look.text, target, region);
        }
    }
    for (int k = kFirstCardLook; k <= kClearLook; ++k) {
        const Look& look = looks[k];
        if (!look.visible) continue;
        SDL_Surface* drawn = picture(look.picture);
        if (!drawn) continue;
        SDL_Rect destination{originX_ + static_cast<int>(std::lround(look.rect.x * scale_)),
                             originY_ + static_cast<int>(std::lround(look.rect.y * scale_)),
                             drawn->w, drawn->h};
        if (intersects(destination, region)) SDL_BlitSurface(drawn, nullptr, target, &destination);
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

void BoardPainter::paintLabel(const SDL_Rect& r, const std::string& label, SDL_Surface* target,
                              const SDL_Rect& region) {
    // The label is transparent: only its text covers the board, clipped to the label.
    SDL_Rect clip;
    if (!SDL_IntersectRect(&r, &region, &clip)) return;
    if (SDL_Surface* text = textSurface(labelFont_.get(), label, labelText_, labelCachedText_)) {
        SDL_SetClipRect(target, &clip);
        SDL_Rect destination = r;
        SDL_BlitSurface(text, nullptr, target, &destination);
        SDL_SetClipRect(target, &region);
    }
}

void BoardPainter::paintScoreBox(const SDL_Rect& r, const std::string& score, SDL_Surface* target,
                                 const SDL_Rect& region) {
    // A white box with a sunken border, drawn the same while disabled; each ring of the border is
    // a pixel at the laid-out size, as many whole pixels scaled.
    const int p = std::max(1, static_cast<int>(std::lround(scale_)));
    fill(target, r.x, r.y, r.w, r.h, {255, 255, 255, 255});
    fill(target, r.x, r.y, r.w, p, kShadowOuter);
    fill(target, r.x, r.y, p, r.h, kShadowOuter);
    fill(target, r.x + p, r.y + p, r.w - 2 * p, p, kShadowInner);
    fill(target, r.x + p, r.y + p, p, r.h - 2 * p, kShadowInner);
    fill(target, r.x, r.y + r.h - p, r.w, p, kLightOuter);
    fill(target, r.x + r.w - p, r.y, p, r.h, kLightOuter);
    fill(target, r.x + p, r.y + r.h - 2 * p, r.w - 2 * p, p, kLightInner);
    fill(target, r.x + r.w - 2 * p, r.y + p, p, r.h - 2 * p, kLightInner);

    SDL_Surface* text = textSurface(scoreFont_.get(), score, scoreText_, scoreCachedText_);
    if (!text) return;
    const int border = kScoreBorderPx * p;
    const SDL_Rect inner{r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&inner, &region, &clip)) return;
    SDL_SetClipRect(target, &clip);
    // Left-aligned, centred in the box's height.
    SDL_Rect destination{inner.x + kScoreTextInsetPx * p, inner.y + (inner.h - text->h) / 2, 0, 0};
    SDL_BlitSurface(text, nullptr, target, &destination);
    SDL_SetClipRect(target, &region);
}

}  // namespace porukane

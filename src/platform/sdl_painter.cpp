// Executes the drawing model's draws on an SDL surface: each region clipped, its draws in the
// order given. Scaled pictures and rendered texts are kept between frames.
#include "platform/sdl_painter.h"

#include <algorithm>
#include <cmath>

namespace porukane {

namespace {

SDL_Rect sdlRect(const TargetRect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

// A picture with a transparent colour, or with alpha, is scaled with its colour premultiplied,
// so that its edges fade into the board rather than into the colour of its transparent pixels.
Surface scaledPicture(SDL_Surface* source, SDL_Rect from, int w, int h) {
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(source, &key) == 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &blend);
    const bool alpha = !keyed && blend == SDL_BLENDMODE_BLEND && source->format->Amask != 0;
    if (!keyed && !alpha) {
        Surface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format));
        if (!out || SDL_SoftStretchLinear(source, &from, out.get(), nullptr) != 0) return nullptr;
        SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_NONE);
        return out;
    }
    Surface argb;
    if (keyed) {
        Uint8 kr = 0, kg = 0, kb = 0;
        SDL_GetRGB(key, source->format, &kr, &kg, &kb);
        const Uint32 keyRgb = Uint32{kr} << 16 | Uint32{kg} << 8 | kb;
        // Copied as it is, the transparent colour included, then made alpha.
        SDL_SetColorKey(source, SDL_FALSE, 0);
        argb.reset(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_SetColorKey(source, SDL_TRUE, key);
        SDL_SetSurfaceRLE(source, 1);
        if (!argb) return nullptr;
        for (int y = 0; y < argb->h; ++y) {
            Uint32* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                row[x] = (row[x] & 0xFFFFFF) == keyRgb ? 0 : row[x] | 0xFF000000;
        }
    } else {
        argb.reset(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb) return nullptr;
        for (int y = 0; y < argb->h; ++y) {
            Uint32* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                const Uint32 a = row[x] >> 24;
                if (a == 255) continue;
                auto channel = [&](int shift) {
                    return (((row[x] >> shift) & 0xFF) * a + 127) / 255;
                };
                row[x] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
            }
        }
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

BoardPainter::BoardPainter(PictureSurfaces pictures, SizedFont labelFont, SizedFont scoreFont)
    : pictures_(std::move(pictures)) {
    fonts_[static_cast<int>(TextRole::Label)] = std::move(labelFont);
    fonts_[static_cast<int>(TextRole::Score)] = std::move(scoreFont);
}

const std::vector<SDL_Rect>& BoardPainter::paint(const Frame& frame, SDL_Surface* target) {
    painted_.clear();
    for (const Region& region : frame.regions) {
        const SDL_Rect clip = sdlRect(region.rect);
        SDL_SetClipRect(target, &clip);
        for (int i = region.firstDraw; i < region.firstDraw + region.drawCount; ++i) {
            const Draw& d = frame.draws[i];
            switch (d.kind) {
                case DrawKind::Fill: {
                    const SDL_Rect r = sdlRect(d.rect);
                    SDL_FillRect(target, &r,
                                 SDL_MapRGB(target->format, d.colour.r, d.colour.g, d.colour.b));
                    break;
                }
                case DrawKind::Picture:
                    drawPicture(d, target);
                    break;
                case DrawKind::Text:
                    drawText(d, frame, target, clip);
                    break;
            }
        }
        painted_.push_back(clip);
    }
    SDL_SetClipRect(target, nullptr);
    // A denser set that no draw of a frame asked for is let go: every region draws the board.
    if (!frame.regions.empty() && !denseDrawn_) useSet(1, {});
    denseDrawn_ = false;
    return painted_;
}

void BoardPainter::useSet(int density, PictureSurfaces pictures) {
    dense_ = std::move(pictures);
    denseDensity_ = density;
    for (int p = 0; p < kPictureCount; ++p) decodedDense_[p] = dense_[p] != nullptr;
    // Copies scaled from a set let go go with it.
    for (Scaled& s : scaled_)
        if (s.density != 1 && s.density != density) s.surface.reset();
}

SDL_Surface* BoardPainter::picture(Picture picture, int density, Uint32 format) {
    const int p = static_cast<int>(picture);
    if (density == 1) return pictures_[p].get();
    if (density != denseDensity_) useSet(density, {});
    if (!decodedDense_[p]) {
        dense_[p] = decodePicture(picture, format, density);
        decodedDense_[p] = true;
    }
    return dense_[p].get();
}

// Drawn larger than its own pixels, a picture is drawn from the denser set just above the scale
// (its source in that set's pixels), scaled down to the rectangle or copied where it fits as is.
void BoardPainter::drawPicture(const Draw& d, SDL_Surface* target) {
    if (d.source.w <= 0 || d.source.h <= 0) return;
    int density =
        pictureDensityFor(std::max(double(d.rect.w) / d.source.w, double(d.rect.h) / d.source.h));
    SDL_Surface* own = picture(d.picture, density, target->format->format);
    if (density > 1) {
        if (own) {
            denseDrawn_ = true;
        } else {  // no denser picture: the laid-out one, scaled up
            density = 1;
            own = picture(d.picture, 1, target->format->format);
        }
    }
    if (!own) return;
    const TargetRect source{d.source.x * density, d.source.y * density, d.source.w * density,
                            d.source.h * density};
    SDL_Rect at = sdlRect(d.rect);
    if (source.w == d.rect.w && source.h == d.rect.h) {
        SDL_Rect from = sdlRect(source);
        SDL_BlitSurface(own, &from, target, &at);
        return;
    }
    if (SDL_Surface* copy = scaled(d.picture, own, density, source, d.rect.w, d.rect.h))
        SDL_BlitSurface(copy, nullptr, target, &at);
}

SDL_Surface* BoardPainter::scaled(Picture picture, SDL_Surface* own, int density,
                                  const TargetRect& source, int w, int h) {
    Scaled& s = scaled_[static_cast<int>(picture)];
    if (s.surface && s.density == density && s.source == source && s.w == w && s.h == h)
        return s.surface.get();
    s.surface.reset();
    if (w <= 0 || h <= 0) return nullptr;
    s.density = density;
    s.source = source;
    s.w = w;
    s.h = h;
    s.surface = scaledPicture(own, sdlRect(source), w, h);
    return s.surface.get();
}

SDL_Surface* BoardPainter::rendered(TextRole role, const std::string& text, double points,
                                    Rgb colour) {
    SizedFont& font = fonts_[static_cast<int>(role)];
    if (!font.font || text.empty()) return nullptr;
    RenderedText& t = texts_[static_cast<int>(role)];
    if (t.surface && t.text == text && t.points == points && t.colour.r == colour.r &&
        t.colour.g == colour.g && t.colour.b == colour.b)
        return t.surface.get();
    // The face at the draw's size: the texts are drawn at the target's resolution, not stretched.
    setFontPoints(font, points);
    t.surface.reset(
        TTF_RenderUTF8_Blended(font.font.get(), text.c_str(), {colour.r, colour.g, colour.b, 255}));
    t.text = text;
    t.points = points;
    t.colour = colour;
    return t.surface.get();
}

void BoardPainter::drawText(const Draw& d, const Frame& frame, SDL_Surface* target,
                            const SDL_Rect& region) {
    SDL_Surface* text = rendered(d.text, frame.text(d.text), d.points, d.colour);
    if (!text) return;
    const SDL_Rect box = sdlRect(d.rect);
    SDL_Rect clip;
    if (!SDL_IntersectRect(&box, &region, &clip)) return;
    SDL_SetClipRect(target, &clip);
    // Centred: rounded down, also where the text is taller than the rectangle.
    const int y = d.centred ? box.y + static_cast<int>(std::floor((box.h - text->h) / 2.0)) : box.y;
    SDL_Rect at{box.x + d.insetPx, y, 0, 0};
    SDL_BlitSurface(text, nullptr, target, &at);
    SDL_SetClipRect(target, &region);
}

}  // namespace porukane

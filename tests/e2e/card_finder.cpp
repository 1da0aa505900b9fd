// Looks at a screenshot of the game's window as a player does: where is a face-down card that
// nothing covers, and is the card back still there after a click?
//
//   card_finder find SHOT CARD-BACK [CLEAR X Y...]
//                                            prints the centre "x y" of a fully visible card back
//                                            whose centre is CLEAR px or more (across or down)
//                                            from each (X, Y)
//   card_finder gone SHOT CARD-BACK X Y R     succeeds when no whole card back lies within R px
//                                            of a card whose centre was (X, Y)
//   card_finder near SHOT CARD-BACK X Y R     prints the centre of a whole card back within R px
//                                            of (X, Y), the nearest one
//   card_finder track SHOT CARD-BACK R X Y... as near, for each (X, Y): one line each, the centre
//                                            found or "X Y" unchanged when none lies within R px
// SHOT is a PNG of the window (ImageMagick's import); CARD-BACK the game's committed picture.
// With CARD_BACK_PX=N in the environment the card back is looked for at N x N px, as the game
// draws it for a window of another size: its own card back of the density it draws from at that
// scale, scaled the game's way.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/picture_decoding.h"
#include "platform/sdl_painter.h"

namespace {

using porukane::Surface;

Surface loadRgb(const char* path) {
    Surface loaded(IMG_Load(path));
    if (!loaded) {
        std::fprintf(stderr, "card_finder: cannot read %s: %s\n", path, IMG_GetError());
        std::exit(2);
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
}

const Uint8* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
}

bool near(const Uint8* a, const Uint8* b) {
    return std::abs(a[0] - b[0]) <= 6 && std::abs(a[1] - b[1]) <= 6 && std::abs(a[2] - b[2]) <= 6;
}

// The whole card back at (x, y): a coarse grid first, then every third pixel.
bool backAt(const SDL_Surface* shot, const SDL_Surface* back, int x, int y) {
    if (x < 0 || y < 0 || x + back->w > shot->w || y + back->h > shot->h) return false;
    for (int step : {37, 3})
        for (int v = 0; v < back->h; v += step)
            for (int u = 0; u < back->w; u += step)
                if (!near(pixel(shot, x + u, y + v), pixel(back, u, v))) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: card_finder find|near|gone SHOT CARD-BACK [X Y R]\n");
        return 2;
    }
    const Surface shot = loadRgb(argv[2]);
    Surface back = loadRgb(argv[3]);
    if (const char* px = std::getenv("CARD_BACK_PX")) {
        using namespace porukane;
        const int n = std::atoi(px);
        const int density = pictureDensityFor(n / double(pictureSizePx(Picture::CardBack).width));
        Surface own = decodePicture(Picture::CardBack, SDL_PIXELFORMAT_XRGB8888, density);
        Surface scaled = !own || n <= 0 ? nullptr
                         : own->w == n  ? std::move(own)
                                        : scaledPicture(own.get(), {0, 0, own->w, own->h}, n, n);
        if (!scaled) {
            std::fprintf(stderr, "card_finder: cannot scale the card back to %s px\n", px);
            return 2;
        }
        back.reset(SDL_ConvertSurfaceFormat(scaled.get(), SDL_PIXELFORMAT_RGB24, 0));
    }
    if (std::strcmp(argv[1], "find") == 0 && (argc == 4 || argc % 2 == 1)) {
        // Cards to keep clear of: CLEAR px around each of their centres, both ways.
        const int keepClear = argc > 4 ? std::atoi(argv[4]) : 0;
        auto clear = [&](int cx, int cy) {
            for (int i = 5; i + 1 < argc; i += 2)
                if (std::abs(cx - std::atoi(argv[i])) < keepClear &&
                    std::abs(cy - std::atoi(argv[i + 1])) < keepClear)
                    return false;
            return true;
        };
        for (int y = 0; y + back->h <= shot->h; ++y)
            for (int x = 0; x + back->w <= shot->w; ++x)
                if (clear(x + back->w / 2, y + back->h / 2) &&
                    backAt(shot.get(), back.get(), x, y)) {
                    std::printf("%d %d\n", x + back->w / 2, y + back->h / 2);
                    return 0;
                }
        std::fprintf(stderr, "card_finder: no whole card back in %s\n", argv[2]);
        return 1;
    }
    // The centre of the whole card back nearest to the card centred at (x, y), within r px.
    auto nearest = [&](int x, int y, int r, SDL_Point& found) {
        const int cx = x - back->w / 2, cy = y - back->h / 2;
        int best = -1;
        for (int v = cy - r; v <= cy + r; ++v)
            for (int u = cx - r; u <= cx + r; ++u) {
                const int d = (u - cx) * (u - cx) + (v - cy) * (v - cy);
                if ((best < 0 || d < best) && backAt(shot.get(), back.get(), u, v)) {
                    best = d;
                    found = {u + back->w / 2, v + back->h / 2};
                }
            }
        return best >= 0;
    };
    if (std::strcmp(argv[1], "near") == 0 && argc == 7) {
        SDL_Point found;
        if (!nearest(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), found)) return 1;
        std::printf("%d %d\n", found.x, found.y);
        return 0;
    }
    if (std::strcmp(argv[1], "track") == 0 && argc >= 5 && argc % 2 == 1) {
        const int r = std::atoi(argv[4]);
        for (int i = 5; i + 1 < argc; i += 2) {
            SDL_Point at{std::atoi(argv[i]), std::atoi(argv[i + 1])};
            nearest(at.x, at.y, r, at);
            std::printf("%d %d\n", at.x, at.y);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "gone") == 0 && argc == 7) {
        const int cx = std::atoi(argv[4]) - back->w / 2, cy = std::atoi(argv[5]) - back->h / 2;
        const int r = std::atoi(argv[6]);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (backAt(shot.get(), back.get(), x, y)) {
                    std::fprintf(stderr, "card_finder: the card back is still at %d %d\n", x, y);
                    return 1;
                }
        return 0;
    }
    std::fprintf(stderr, "card_finder: unknown command %s\n", argv[1]);
    return 2;
}

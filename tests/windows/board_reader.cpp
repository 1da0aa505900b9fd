// Reads a screenshot of the game's window as a player does, for the tests that play the Windows
// game under Wine: the pictures are the game's own (decoded from the embedded artwork) and the
// texts are drawn by the game's own painter, so what the screen should show is known exactly.
//
//   board_reader board SHOT              succeeds when the board picture shows around the cards
//   board_reader backs SHOT              prints how many card backs have a whole corner in sight
//   board_reader motif SHOT X Y R        prints the motif (0..4) face up on the card whose centre
//                                        was (X, Y), looked for within R px of it, and the centre
//                                        of its picture now: "motif x y"
//   board_reader banner SHOT             succeeds when the banner shows
//   board_reader texts SHOT FACE...      prints the score shown and the face it is drawn in, and
//                                        succeeds when "SCORE" and the score match that face
// SHOT is a PNG of the window's client area (ImageMagick's import).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "board/board_window.h"
#include "board/layout.h"
#include "platform/sdl_painter.h"

namespace porukane {
namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB24;

Surface loadShot(const char* path) {
    Surface loaded(IMG_Load(path));
    if (!loaded) {
        std::fprintf(stderr, "board_reader: cannot read %s: %s\n", path, IMG_GetError());
        std::exit(2);
    }
    Surface shot(SDL_ConvertSurfaceFormat(loaded.get(), kFormat, 0));
    if (shot->w != kClientWidthPx || shot->h != kClientHeightPx) {
        std::fprintf(stderr, "board_reader: %s is %d x %d, not the client area\n", path, shot->w,
                     shot->h);
        std::exit(2);
    }
    return shot;
}

const Uint8* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
}

// JPEG pictures decode the same everywhere within a few levels.
bool near(const Uint8* a, const Uint8* b, int tolerance = 8) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

bool transparent(const SDL_Surface* picture, int u, int v) {
    Uint32 key = 0;
    if (SDL_GetColorKey(const_cast<SDL_Surface*>(picture), &key) != 0) return false;
    const Uint8* p = pixel(picture, u, v);
    Uint8 r, g, b;
    SDL_GetRGB(key, picture->format, &r, &g, &b);
    return p[0] == r && p[1] == g && p[2] == b;
}

// The share of the picture's drawn pixels in the rectangle (u0, v0, w, h) that the shot shows
// with the picture's top-left corner at (x, y); sampled every `step` pixels.
double matchShare(const SDL_Surface* shot, const SDL_Surface* picture, int x, int y, int u0, int v0,
                  int w, int h, int step) {
    int drawn = 0, same = 0;
    for (int v = v0; v < v0 + h; v += step)
        for (int u = u0; u < u0 + w; u += step) {
            const int sx = x + u, sy = y + v;
            if (sx < 0 || sy < 0 || sx >= shot->w || sy >= shot->h) return 0;
            if (transparent(picture, u, v)) continue;
            ++drawn;
            if (near(pixel(shot, sx, sy), pixel(picture, u, v))) ++same;
        }
    return drawn == 0 ? 0 : double(same) / drawn;
}

int board(const SDL_Surface* shot) {
    const Surface picture = decodePicture(Picture::Board, kFormat);
    long same = 0;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x)
            if (near(pixel(shot, x, y), pixel(picture.get(), x, y))) ++same;
    const double share = double(same) / (long(shot->w) * shot->h);
    std::printf("%.0f%% of the window shows the board picture\n", share * 100);
    // Twenty cards of 150 x 150 px cover at most 47% of it; the score box a little more.
    return share >= 0.45 ? 0 : 1;
}

int backs(const SDL_Surface* shot) {
    const Surface back = decodePicture(Picture::CardBack, kFormat);
    constexpr int kCorner = 24;
    const int w = back->w, h = back->h;
    const int corners[4][2] = {
        {0, 0}, {w - kCorner, 0}, {0, h - kCorner}, {w - kCorner, h - kCorner}};
    std::vector<SDL_Point> found;
    for (int y = -h; y < shot->h; ++y)
        for (int x = -w; x < shot->w; ++x) {
            bool seen = false;
            for (const auto& c : corners)
                if (matchShare(shot, back.get(), x, y, c[0], c[1], kCorner, kCorner, 12) == 1 &&
                    matchShare(shot, back.get(), x, y, c[0], c[1], kCorner, kCorner, 2) >= 0.98) {
                    seen = true;
                    break;
                }
            if (!seen) continue;
            bool known = false;
            for (const SDL_Point& p : found)
                known |= std::abs(p.x - x) <= 2 && std::abs(p.y - y) <= 2;
            if (!known) found.push_back({x, y});
        }
    std::printf("%zu\n", found.size());
    return 0;
}

int motif(const SDL_Surface* shot, int cx, int cy, int r) {
    const Surface back = decodePicture(Picture::CardBack, kFormat);
    const int x0 = cx - back->w / 2, y0 = cy - back->h / 2;
    // The nearest match: another card face up close by must not be taken for this one. A card
    // that drifted under another may show only part of its motif: most of it is enough, the five
    // motifs differ in every colour.
    int found = -1, nearest = 0, foundX = 0, foundY = 0, foundW = 0, foundH = 0;
    for (int m = 0; m < kMotifCount; ++m) {
        const Surface picture =
            decodePicture(static_cast<Picture>(int(Picture::Stocking) + m), kFormat);
        for (int y = y0 - r; y <= y0 + r; ++y)
            for (int x = x0 - r; x <= x0 + r; ++x) {
                const int d = (x - x0) * (x - x0) + (y - y0) * (y - y0);
                if (found >= 0 && d >= nearest) continue;
                if (matchShare(shot, picture.get(), x, y, 0, 0, picture->w, picture->h, 9) >= 0.6 &&
                    matchShare(shot, picture.get(), x, y, 0, 0, picture->w, picture->h, 2) >= 0.6) {
                    found = m;
                    nearest = d;
                    foundX = x;
                    foundY = y;
                    foundW = picture->w;
                    foundH = picture->h;
                }
            }
    }
    if (found >= 0) {
        // The centre of the picture: a card showing the star shrinks to the star's 100 x 100 px.
        std::printf("%d %d %d\n", found, foundX + foundW / 2, foundY + foundH / 2);
        return 0;
    }
    std::fprintf(stderr, "board_reader: no motif face up near %d %d\n", cx, cy);
    return 1;
}

int banner(const SDL_Surface* shot) {
    const BoardWindow form{boardLayout()};
    const Surface picture = decodePicture(Picture::Banner, kFormat);
    const double share = matchShare(
        shot, picture.get(), int(std::lround(boardToPixelsX(form.Clear.left))),
        int(std::lround(boardToPixelsY(form.Clear.top))), 0, 0, picture->w, picture->h, 2);
    std::printf("%.0f%% of the banner shows\n", share * 100);
    return share >= 0.98 ? 0 : 1;
}

// Pixels of the rectangle where the shot and the painted board differ clearly.
int differing(const SDL_Surface* shot, const SDL_Surface* painted, const SDL_Rect& r) {
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (!near(pixel(shot, x, y), pixel(painted, x, y), 48)) ++count;
    return count;
}

int texts(const SDL_Surface* shot, const std::vector<std::string>& faces) {
    if (TTF_Init() != 0) return 2;
    const Layout& layout = boardLayout();
    const SDL_Rect label{layout.Label.leftPx, layout.Label.topPx, layout.Label.sizePx.width,
                         layout.Label.sizePx.height};
    const SDL_Rect score{layout.SCORE.leftPx, layout.SCORE.topPx, layout.SCORE.sizePx.width,
                         layout.SCORE.sizePx.height};
    Surface painted(
        SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx, kClientHeightPx, 24, kFormat));

    struct Best {
        int differing = std::numeric_limits<int>::max();
        std::string text, face;
    } best, second;
    int labelDiffering = 0;
    for (const std::string& face : faces) {
        BoardPainter painter(layout, decodePictures(kFormat),
                             openFontAtPoints(face, layout.Label.fontPoints),
                             openFontAtPoints(face, layout.SCORE.fontPoints));
        BoardWindow form{layout};
        for (auto& card : form.box) card.visible = false;
        bool full = true;  // after the first, each paint redraws just the score box
        for (int value = -500; value <= 100; value += 5) {
            form.SCORE.text = std::to_string(value);
            painter.paint(form, painted.get(), full);
            full = false;
            const int d = differing(shot, painted.get(), score);
            if (d < best.differing) {
                second = best;
                best = {d, form.SCORE.text, face};
                labelDiffering = differing(shot, painted.get(), label);
            } else if (d < second.differing) {
                second = {d, form.SCORE.text, face};
            }
        }
    }
    std::printf("%s %s\n", best.text.c_str(), best.face.c_str());
    std::fprintf(
        stderr,
        "board_reader: score box %d px off, next best %s in %s %d px off; caption %d px off\n",
        best.differing, second.text.c_str(), second.face.c_str(), second.differing, labelDiffering);
    TTF_Quit();
    const int boxPixels = score.w * score.h;
    return best.differing * 100 <= boxPixels && second.differing >= best.differing + 20 &&
                   labelDiffering * 20 <= label.w * label.h
               ? 0
               : 1;
}

}  // namespace
}  // namespace porukane

int main(int argc, char** argv) {
    using namespace porukane;
    if (argc < 3) {
        std::fprintf(stderr, "usage: board_reader board|backs|motif|texts SHOT ...\n");
        return 2;
    }
    const Surface shot = loadShot(argv[2]);
    const std::string mode = argv[1];
    if (mode == "board") return board(shot.get());
    if (mode == "backs") return backs(shot.get());
    if (mode == "banner") return banner(shot.get());
    if (mode == "motif" && argc == 6)
        return motif(shot.get(), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (mode == "texts" && argc >= 4) return texts(shot.get(), {argv + 3, argv + argc});
    std::fprintf(stderr, "board_reader: unknown command %s\n", argv[1]);
    return 2;
}

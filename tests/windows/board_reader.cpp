// Reads a screenshot of the game's window as a player does, for the tests that play the Windows
// game under Wine: the pictures are the game's own (decoded from the embedded artwork) and the
// texts are drawn by the game's own painter, so what the screen should show is known exactly.
//
//   board_reader board SHOT              succeeds when the board picture shows around the cards
//   board_reader denser SHOT             succeeds when the board is drawn from the denser set the
//                                        game draws from at the shot's scale, not scaled up
//   board_reader backs SHOT              prints how many card backs have a whole corner in sight
//   board_reader motif SHOT X Y R        prints the motif (0..4) face up on the card whose centre
//                                        was (X, Y), looked for within R px of it, and the centre
//                                        of its picture now: "motif x y"
//   board_reader banner SHOT             succeeds when the banner shows
//   board_reader texts SHOT FACE...      prints the score shown and the face it is drawn in, and
//                                        succeeds when the score and "SCORE" (as far as no card
//                                        covers it) match that face
//   board_reader look SHOT [face X Y R | card X Y R | open]...
//                                        one look at the board, as a player takes it in: a line
//                                        for each question in turn, then every whole card back
//                                        in sight, "back x y" (its centre). "face X Y R" is
//                                        motif's question: "face motif x y", or "face none".
//                                        "card X Y R": the card back whose centre was (X, Y),
//                                        followed to where it lies now within R px, whole or
//                                        partly covered: "card x y whole|part", or "card X Y
//                                        none" where no back lies there in sight (covered
//                                        whole); a back is given to one question only, the
//                                        one it lies nearest. With "open", last, every card
//                                        back in sight, whole or partly covered, with a point
//                                        of it on top: "open x y px py" (centre, point).
// SHOT is a PNG or BMP of the window's client area (ImageMagick's import), at the laid-out size or
// at any other: the board is then looked for as the game draws it in a window of that size, scaled
// uniformly and centred, the pictures drawn from the game's set for that scale and the texts in
// the scaled face.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "board/board_window.h"
#include "board/layout.h"
#include "drawing/board_drawing.h"
#include "platform/picture_decoding.h"
#include "platform/sdl_painter.h"

namespace porukane {
namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB24;
// The transparent colour of a scaled picture's copy: pixels the game blends with what lies below.
constexpr SDL_Color kSeeThrough{255, 0, 255, 255};

// Where the board lies in the shot: its top-left corner and its scale, as the game places it.
struct View {
    double scale = 1;
    int x = 0, y = 0;
};
View view;

int scaled(double px) {
    return static_cast<int>(std::lround(px * view.scale));
}

// A picture as the shot shows it, in kFormat: the game's own at the laid-out size; otherwise
// drawn from the set of the density given (by default the one the game draws from at the view's
// scale), as it is or scaled the game's way, with the pixels it blends made transparent.
Surface reference(Picture p, int density = 0) {
    if (view.scale == 1) return decodePicture(p, kFormat);
    if (density == 0) density = pictureDensityFor(view.scale);
    Surface own = decodePicture(p, SDL_PIXELFORMAT_XRGB8888, density);
    if (!own) return nullptr;
    const bool board = p == Picture::Board;
    const SDL_Rect from{0, 0, board ? std::min(own->w, kClientWidthPx * density) : own->w,
                        board ? std::min(own->h, kClientHeightPx * density) : own->h};
    const int w = scaled(double(from.w) / density), h = scaled(double(from.h) / density);
    Surface drawn =
        w == from.w && h == from.h ? std::move(own) : scaledPicture(own.get(), from, w, h);
    if (!drawn) return nullptr;
    if (drawn->format->Amask) {
        for (int y = 0; y < drawn->h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(drawn->pixels) + y * drawn->pitch);
            for (int x = 0; x < drawn->w; ++x)
                if (row[x] >> 24 != 255) row[x] = 0xFF000000 | kSeeThrough.r << 16 | kSeeThrough.b;
        }
        SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_NONE);
    }
    Surface out(SDL_ConvertSurfaceFormat(drawn.get(), kFormat, 0));
    if (out && drawn->format->Amask)
        SDL_SetColorKey(out.get(), SDL_TRUE,
                        SDL_MapRGB(out->format, kSeeThrough.r, kSeeThrough.g, kSeeThrough.b));
    return out;
}

Surface loadShot(const char* path) {
    Surface loaded(IMG_Load(path));
    if (!loaded) {
        std::fprintf(stderr, "board_reader: cannot read %s: %s\n", path, IMG_GetError());
        std::exit(2);
    }
    Surface shot(SDL_ConvertSurfaceFormat(loaded.get(), kFormat, 0));
    // The game's placement: scaled uniformly to the window, centred.
    const Placement placement = placementOn(shot->w, shot->h);
    view = {placement.scale, placement.board.x, placement.board.y};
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

// The share of the shot's pixels within tolerance of the board picture where the game draws it.
double boardShare(const SDL_Surface* shot, const SDL_Surface* picture, int tolerance) {
    const int w = std::min(picture->w, shot->w - view.x),
              h = std::min(picture->h, shot->h - view.y);
    long same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (near(pixel(shot, view.x + x, view.y + y), pixel(picture, x, y), tolerance)) ++same;
    return double(same) / (long(w) * h);
}

int board(const SDL_Surface* shot) {
    const double share = boardShare(shot, reference(Picture::Board).get(), 8);
    std::printf("%.0f%% of the window shows the board picture\n", share * 100);
    // Twenty cards of 150 x 150 px cover at most 47% of it; the score box a little more.
    return share >= 0.45 ? 0 : 1;
}

// Scaled up, which set the board is drawn from. Where the set the game draws from at this scale
// and the laid-out board scaled up differ clearly (the board's edges and sparkles; its plain blue
// is the same in both), the shot's pixels are counted as the one or the other they show. Succeeds
// when the denser set's outnumber the other's three to one over a good part of the window.
int denser(const SDL_Surface* shot) {
    const int density = pictureDensityFor(view.scale);
    if (density == 1) {
        std::fprintf(stderr, "board_reader: at scale %.3f the laid-out set is drawn\n", view.scale);
        return 2;
    }
    const Surface dense = reference(Picture::Board, density),
                  stretched = reference(Picture::Board, 1);
    const int w = std::min(dense->w, shot->w - view.x), h = std::min(dense->h, shot->h - view.y);
    long differ = 0, showDense = 0, showStretched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint8 *d = pixel(dense.get(), x, y), *u = pixel(stretched.get(), x, y);
            if (near(d, u, 12)) continue;
            ++differ;
            const Uint8* s = pixel(shot, view.x + x, view.y + y);
            if (near(s, d, 4))
                ++showDense;
            else if (near(s, u, 4))
                ++showStretched;
        }
    std::printf(
        "of %ld pixels where the %dx board and the 1x one scaled up differ, %ld show the "
        "%dx board, %ld the 1x one\n",
        differ, density, showDense, density, showStretched);
    return showDense * 100 >= long(w) * h && showDense >= 3 * showStretched ? 0 : 1;
}

// A picture's pixels that the game draws (not its transparent ones), every `step` pixels across
// and down within a rectangle of it (by default the whole picture), in the order a match tries
// them.
struct Samples {
    struct Point {
        int u, v;
        Uint8 rgb[3];
    };
    std::vector<Point> points;
    SDL_Rect within{};
    int w = 0, h = 0;  // the picture's size
};

Samples samplesOf(const SDL_Surface* picture, int step, SDL_Rect within = {}) {
    Samples s;
    s.w = picture->w;
    s.h = picture->h;
    s.within = within.w > 0 ? within : SDL_Rect{0, 0, picture->w, picture->h};
    for (int v = s.within.y; v < s.within.y + s.within.h; v += step)
        for (int u = s.within.x; u < s.within.x + s.within.w; u += step) {
            if (transparent(picture, u, v)) continue;
            const Uint8* p = pixel(picture, u, v);
            s.points.push_back({u, v, {p[0], p[1], p[2]}});
        }
    return s;
}

// How many of the samples the shot shows with the picture's top-left corner at (x, y), the whole
// picture in the shot; -1 as soon as fewer than `need` can match.
int matching(const SDL_Surface* shot, const Samples& s, int x, int y, int need, int tolerance = 8) {
    if (x < 0 || y < 0 || x + s.w > shot->w || y + s.h > shot->h) return -1;
    int same = 0, left = int(s.points.size());
    for (const Samples::Point& p : s.points) {
        if (near(pixel(shot, x + p.u, y + p.v), p.rgb, tolerance)) ++same;
        --left;
        if (same + left < need) return -1;
    }
    return same;
}

bool shareAtLeast(const SDL_Surface* shot, const Samples& s, int x, int y, double share) {
    const int need = int(std::ceil(share * double(s.points.size())));
    return !s.points.empty() && matching(shot, s, x, y, need) >= 0;
}

// A motif as the shot shows it, sampled coarse to fine.
struct MotifLook {
    int motif;
    int w, h;
    Samples coarse, middle, fine;
};

std::vector<MotifLook> motifLooks() {
    std::vector<MotifLook> looks;
    for (int m = 0; m < kMotifCount; ++m) {
        const Surface picture = reference(static_cast<Picture>(int(Picture::Stocking) + m));
        looks.push_back({m, picture->w, picture->h, samplesOf(picture.get(), 27),
                         samplesOf(picture.get(), 9), samplesOf(picture.get(), 2)});
    }
    return looks;
}

struct Found {
    int motif = -1;
    int x = 0, y = 0;  // the centre of its picture
};

// The motif face up nearest the card whose centre was (cx, cy), its picture's corner within r px.
Found faceNear(const SDL_Surface* shot, const std::vector<MotifLook>& looks, int backW, int backH,
               int cx, int cy, int r) {
    const int x0 = cx - backW / 2, y0 = cy - backH / 2;
    // The nearest match: another card face up close by must not be taken for this one. A card
    // that drifted under another may show only part of its motif: most of it is enough, the five
    // motifs differ in every colour.
    Found found;
    int nearest = 0;
    for (const MotifLook& look : looks) {
        // Only places where the whole picture lies in the shot can match: R may reach past them.
        const int yFrom = std::max(y0 - r, 0), yTo = std::min(y0 + r, shot->h - look.h);
        const int xFrom = std::max(x0 - r, 0), xTo = std::min(x0 + r, shot->w - look.w);
        for (int y = yFrom; y <= yTo; ++y)
            for (int x = xFrom; x <= xTo; ++x) {
                const int d = (x - x0) * (x - x0) + (y - y0) * (y - y0);
                if (found.motif >= 0 && d >= nearest) continue;
                // A sparse look first: most places miss at once.
                if (shareAtLeast(shot, look.coarse, x, y, 0.4) &&
                    shareAtLeast(shot, look.middle, x, y, 0.4) &&
                    shareAtLeast(shot, look.fine, x, y, 0.4)) {
                    found = {look.motif, x + look.w / 2, y + look.h / 2};
                    nearest = d;
                }
            }
    }
    return found;
}

int backs(const SDL_Surface* shot) {
    const Surface back = reference(Picture::CardBack);
    const int kCorner = scaled(24);
    const int w = back->w, h = back->h;
    // Each corner sampled sparsely (every sample must match) and densely (almost every one).
    std::vector<std::pair<Samples, Samples>> corners;
    for (const SDL_Point c : {SDL_Point{0, 0}, SDL_Point{w - kCorner, 0}, SDL_Point{0, h - kCorner},
                              SDL_Point{w - kCorner, h - kCorner}}) {
        const SDL_Rect r{c.x, c.y, kCorner, kCorner};
        corners.emplace_back(samplesOf(back.get(), 12, r), samplesOf(back.get(), 2, r));
    }
    std::vector<SDL_Point> found;
    for (int y = -h; y < shot->h; ++y)
        for (int x = -w; x < shot->w; ++x) {
            bool seen = false;
            for (const auto& [sparse, dense] : corners)
                if (matching(shot, sparse, x, y, int(sparse.points.size())) >= 0 &&
                    matching(shot, dense, x, y,
                             int(std::ceil(0.98 * double(dense.points.size())))) >= 0) {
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
    const Surface back = reference(Picture::CardBack);
    const Found found = faceNear(shot, motifLooks(), back->w, back->h, cx, cy, r);
    if (found.motif >= 0) {
        // The centre of the picture: a card showing the star shrinks to the star's 100 x 100 px.
        std::printf("%d %d %d\n", found.motif, found.x, found.y);
        return 0;
    }
    std::fprintf(stderr, "board_reader: no motif face up near %d %d\n", cx, cy);
    return 1;
}

// The card back as the shot shows it: whole (every sample, coarse then fine, within the JPEG's
// few levels) or partly covered (a good share of a middle grid, the best place near).
struct BackLook {
    int w, h;
    Samples coarse, middle, fine;
    Surface picture;
    const Uint8* rgb(int u, int v) const { return pixel(picture.get(), u, v); }
};

BackLook backLook() {
    Surface back = reference(Picture::CardBack);
    const int w = back->w, h = back->h;
    Samples coarse = samplesOf(back.get(), 37), middle = samplesOf(back.get(), scaled(25)),
            fine = samplesOf(back.get(), 3);
    return {w, h, std::move(coarse), std::move(middle), std::move(fine), std::move(back)};
}

bool wholeBackAt(const SDL_Surface* shot, const BackLook& back, int x, int y) {
    return matching(shot, back.coarse, x, y, int(back.coarse.points.size()), 6) >= 0 &&
           matching(shot, back.fine, x, y, int(back.fine.points.size()), 6) >= 0;
}

std::vector<SDL_Point> wholeBacks(const SDL_Surface* shot, const BackLook& back) {
    std::vector<SDL_Point> found;
    for (int y = 0; y + back.h <= shot->h; ++y)
        for (int x = 0; x + back.w <= shot->w; ++x) {
            if (!wholeBackAt(shot, back, x, y)) continue;
            bool known = false;
            for (const SDL_Point& p : found)
                known |= std::abs(p.x - x - back.w / 2) <= 2 && std::abs(p.y - y - back.h / 2) <= 2;
            if (!known) found.push_back({x + back.w / 2, y + back.h / 2});
        }
    return found;
}

// Where the card back centred at (cx, cy) lies now within r px: the place within reach that shows
// most of the back (a third at least: the rest may be under other cards), the nearest of equals.
struct Followed {
    SDL_Point at;
    int share = -1;  // of the middle grid's samples; -1 when no back lies within reach
    bool whole = false;
};

Followed followBack(const SDL_Surface* shot, const BackLook& back, int cx, int cy, int r) {
    const int x0 = cx - back.w / 2, y0 = cy - back.h / 2;
    const int third = int(back.middle.points.size()) / 3;
    Followed best{{cx, cy}};
    int bestD = 0;
    for (int y = y0 - r; y <= y0 + r; ++y)
        for (int x = x0 - r; x <= x0 + r; ++x) {
            const int need = std::max(third, best.share);
            const int same = matching(shot, back.middle, x, y, need);
            if (same < 0) continue;
            const int d = (x - x0) * (x - x0) + (y - y0) * (y - y0);
            if (same == best.share && d >= bestD) continue;
            best = {{x + back.w / 2, y + back.h / 2}, same, false};
            bestD = d;
        }
    if (best.share >= 0)
        best.whole = wholeBackAt(shot, back, best.at.x - back.w / 2, best.at.y - back.h / 2);
    return best;
}

// The card backs in sight, whole or partly covered (a third of the middle grid at least, the best
// place of each), each with a point of it that is on top: the back shows all round it (every
// third pixel of a square of 120 laid-out px: a card covering it must drift 60 px to reach the
// point, more than it does between a look and a click) and it lies as far inside the card; of
// those, the point farthest outside the face-up cards' rectangles given (a back seen through a
// face-up card's transparent parts is not on top), the nearest the card's centre of equals. Cards a
// little apart may be one: the better seen is kept.
std::vector<std::pair<SDL_Point, SDL_Point>> openBacks(const SDL_Surface* shot,
                                                       const BackLook& back,
                                                       const std::vector<SDL_Rect>& faceUp) {
    const int third = int(back.middle.points.size()) / 3;
    struct Seen {
        SDL_Point at;
        int share;
    };
    std::vector<Seen> seen;
    for (int y = 0; y + back.h <= shot->h; ++y)
        for (int x = 0; x + back.w <= shot->w; ++x) {
            const int same = matching(shot, back.middle, x, y, third);
            if (same < 0) continue;
            bool merged = false;
            for (Seen& s : seen)
                if (std::abs(s.at.x - x) <= scaled(40) && std::abs(s.at.y - y) <= scaled(40)) {
                    if (same > s.share) s = {{x, y}, same};
                    merged = true;
                    break;
                }
            if (!merged) seen.push_back({{x, y}, same});
        }
    const int half = scaled(60), inset = scaled(60), step = std::max(1, scaled(10));
    Samples square;
    std::vector<std::pair<SDL_Point, SDL_Point>> open;
    for (const Seen& s : seen) {
        SDL_Point best{};
        int bestD = -1, bestClear = 0;
        for (int v = inset; v <= back.h - inset; v += step)
            for (int u = inset; u <= back.w - inset; u += step) {
                const int d =
                    (u - back.w / 2) * (u - back.w / 2) + (v - back.h / 2) * (v - back.h / 2);
                const int px = s.at.x + u, py = s.at.y + v;
                int clear = std::numeric_limits<int>::max();
                for (const SDL_Rect& r : faceUp)
                    clear = std::min(
                        clear, std::max({r.x - px, px - (r.x + r.w), r.y - py, py - (r.y + r.h)}));
                if (bestD >= 0 && (clear < bestClear || (clear == bestClear && d >= bestD)))
                    continue;
                bool shows = true;
                for (int b = v - half; shows && b <= v + half; b += 3)
                    for (int a = u - half; shows && a <= u + half; a += 3) {
                        const SDL_Point at{s.at.x + a, s.at.y + b};
                        if (at.x < 0 || at.y < 0 || at.x >= shot->w || at.y >= shot->h ||
                            !near(pixel(shot, at.x, at.y), back.rgb(a, b), 6))
                            shows = false;
                    }
                if (!shows) continue;
                best = {px, py};
                bestD = d;
                bestClear = clear;
            }
        if (bestD >= 0) open.push_back({{s.at.x + back.w / 2, s.at.y + back.h / 2}, best});
    }
    return open;
}

int look(const SDL_Surface* shot, int argc, char** argv) {
    const BackLook back = backLook();
    std::vector<MotifLook> looks;
    struct Card {
        int x, y;
        Followed now;
    };
    std::vector<Card> cards;
    std::vector<std::string> lines;
    std::vector<int> cardLine;  // the line of each card question
    std::vector<Found> faces;   // the face-up cards found
    bool open = false;
    for (int i = 0; i < argc; i += 4) {
        if (std::string(argv[i]) == "open") {
            open = true;
            i -= 3;
            continue;
        }
        if (i + 3 >= argc) return 2;
        const std::string what = argv[i];
        const int x = std::atoi(argv[i + 1]), y = std::atoi(argv[i + 2]),
                  r = std::atoi(argv[i + 3]);
        if (what == "face") {
            if (looks.empty()) looks = motifLooks();
            const Found f = faceNear(shot, looks, back.w, back.h, x, y, r);
            if (f.motif >= 0) faces.push_back(f);
            lines.push_back(f.motif < 0 ? "face none"
                                        : "face " + std::to_string(f.motif) + " " +
                                              std::to_string(f.x) + " " + std::to_string(f.y));
        } else if (what == "card") {
            cards.push_back({x, y, followBack(shot, back, x, y, r)});
            cardLine.push_back(int(lines.size()));
            lines.emplace_back();
        } else {
            return 2;
        }
    }
    // One back, one card: where two questions found the same back, the one that was nearest to
    // it keeps it; the other's card is out of sight (under it, or elsewhere).
    const auto distance2 = [](const Card& c) {
        return (c.now.at.x - c.x) * (c.now.at.x - c.x) + (c.now.at.y - c.y) * (c.now.at.y - c.y);
    };
    for (Card& a : cards)
        for (Card& b : cards) {
            if (&a == &b || a.now.share < 0 || b.now.share < 0) continue;
            if (std::abs(a.now.at.x - b.now.at.x) > scaled(10) ||
                std::abs(a.now.at.y - b.now.at.y) > scaled(10))
                continue;
            Card& loser = distance2(a) <= distance2(b) ? b : a;
            loser.now = {{loser.x, loser.y}};
        }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Followed& f = cards[i].now;
        lines[cardLine[i]] = "card " + std::to_string(f.at.x) + " " + std::to_string(f.at.y) +
                             (f.share < 0 ? " none"
                              : f.whole   ? " whole"
                                          : " part");
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    for (const SDL_Point& p : wholeBacks(shot, back)) std::printf("back %d %d\n", p.x, p.y);
    std::vector<SDL_Rect> faceUp;
    for (const Found& f : faces) {
        const MotifLook& m = looks[std::size_t(f.motif)];
        faceUp.push_back({f.x - m.w / 2, f.y - m.h / 2, m.w, m.h});
    }
    if (open)
        for (const auto& [card, point] : openBacks(shot, back, faceUp))
            std::printf("open %d %d %d %d\n", card.x, card.y, point.x, point.y);
    return 0;
}

int banner(const SDL_Surface* shot) {
    const BoardWindow form{boardLayout()};
    const Surface picture = reference(Picture::Banner);
    const double share = matchShare(
        shot, picture.get(), view.x + scaled(double(std::lround(boardToPixelsX(form.Clear.left)))),
        view.y + scaled(double(std::lround(boardToPixelsY(form.Clear.top)))), 0, 0, picture->w,
        picture->h, 2);
    std::printf("%.0f%% of the banner shows\n", share * 100);
    return share >= 0.98 ? 0 : 1;
}

// A pixel of a painted board (XRGB8888) as the shot's are: red, green, blue.
void paintedPixel(const SDL_Surface* painted, int x, int y, Uint8 rgb[3]) {
    const Uint32 p = static_cast<const Uint32*>(painted->pixels)[y * painted->pitch / 4 + x];
    rgb[0] = Uint8(p >> 16);
    rgb[1] = Uint8(p >> 8);
    rgb[2] = Uint8(p);
}

// Pixels of the rectangle where the shot and the painted board differ clearly.
int differing(const SDL_Surface* shot, const SDL_Surface* painted, const SDL_Rect& r) {
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Uint8 rgb[3];
            paintedPixel(painted, x, y, rgb);
            if (!near(pixel(shot, x, y), rgb, 48)) ++count;
        }
    return count;
}

// The caption as far as it shows. The cards drift over it (never over the score box, which lies
// below their reach). Of the caption's ink (where the painted board with its texts stands out from
// the board without them), a pixel the shot shows as painted (within the rasterisers' own way) is
// in sight, one it shows as the bare board (as exactly as a decoded picture) is ink missing, and
// one it shows as neither lies under a card and is not judged. { ink in sight, ink missing }.
struct CaptionSeen {
    int inSight = 0, missing = 0;
};
CaptionSeen captionSeen(const SDL_Surface* shot, const SDL_Surface* painted,
                        const SDL_Surface* bare, const SDL_Rect& r) {
    CaptionSeen seen;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Uint8 withTexts[3], board[3];
            paintedPixel(painted, x, y, withTexts);
            paintedPixel(bare, x, y, board);
            if (near(withTexts, board, 48)) continue;  // no ink here
            const Uint8* s = pixel(shot, x, y);
            if (near(s, withTexts, 48))
                ++seen.inSight;
            else if (near(s, board))
                ++seen.inSight, ++seen.missing;
        }
    return seen;
}

int texts(const SDL_Surface* shot, const std::vector<std::string>& faces) {
    if (TTF_Init() != 0) return 2;
    const Layout& layout = boardLayout();
    // The elements' rectangles where the game draws them at the view's scale.
    const auto drawnAt = [](int x, int y, int w, int h) {
        const int x0 = scaled(x), y0 = scaled(y);
        return SDL_Rect{view.x + x0, view.y + y0, scaled(x + w) - x0, scaled(y + h) - y0};
    };
    const SDL_Rect label = drawnAt(layout.Label.leftPx, layout.Label.topPx,
                                   layout.Label.sizePx.width, layout.Label.sizePx.height);
    const SDL_Rect score = drawnAt(layout.SCORE.leftPx, layout.SCORE.topPx,
                                   layout.SCORE.sizePx.width, layout.SCORE.sizePx.height);
    const auto canvas = [&] {
        return Surface(
            SDL_CreateRGBSurfaceWithFormat(0, shot->w, shot->h, 32, SDL_PIXELFORMAT_XRGB8888));
    };
    Surface painted = canvas(), bare = canvas();
    {
        // The board without its texts (no face): the ground the caption's ink is told from.
        BoardPainter textless(decodePictures(SDL_PIXELFORMAT_XRGB8888), {}, {});
        BoardDrawing drawing(layout);
        drawing.placeOn(bare->w, bare->h);
        BoardWindow form{layout};
        for (auto& card : form.box) card.visible = false;
        textless.paint(drawing.frame(form), bare.get());
    }

    struct Best {
        int differing = std::numeric_limits<int>::max();
        std::string text, face;
    } best, second;
    CaptionSeen caption;
    for (const std::string& face : faces) {
        BoardPainter painter(decodePictures(SDL_PIXELFORMAT_XRGB8888),
                             openFontAtPoints(face, layout.Label.fontPoints),
                             openFontAtPoints(face, layout.SCORE.fontPoints));
        BoardDrawing drawing(layout);
        drawing.placeOn(painted->w, painted->h);
        BoardWindow form{layout};
        for (auto& card : form.box) card.visible = false;
        // After the first, each paint redraws just the score box.
        for (int value = -500; value <= 100; value += 5) {
            form.SCORE.text = std::to_string(value);
            painter.paint(drawing.frame(form), painted.get());
            const int d = differing(shot, painted.get(), score);
            if (d < best.differing) {
                second = best;
                best = {d, form.SCORE.text, face};
                caption = captionSeen(shot, painted.get(), bare.get(), label);
            } else if (d < second.differing) {
                second = {d, form.SCORE.text, face};
            }
        }
    }
    std::printf("%s %s\n", best.text.c_str(), best.face.c_str());
    std::fprintf(stderr,
                 "board_reader: score box %d px off, next best %s in %s %d px off; caption: %d "
                 "px of its ink in sight, %d of them missing\n",
                 best.differing, second.text.c_str(), second.face.c_str(), second.differing,
                 caption.inSight, caption.missing);
    TTF_Quit();
    const int boxPixels = score.w * score.h;
    return best.differing * 100 <= boxPixels && second.differing >= best.differing + 20 &&
                   caption.missing * 20 <= caption.inSight
               ? 0
               : 1;
}

}  // namespace
}  // namespace porukane

int main(int argc, char** argv) {
    using namespace porukane;
    if (argc < 3) {
        std::fprintf(stderr, "usage: board_reader board|denser|backs|motif|texts|look SHOT ...\n");
        return 2;
    }
    const Surface shot = loadShot(argv[2]);
    const std::string mode = argv[1];
    if (mode == "board") return board(shot.get());
    if (mode == "denser") return denser(shot.get());
    if (mode == "backs") return backs(shot.get());
    if (mode == "banner") return banner(shot.get());
    if (mode == "motif" && argc == 6)
        return motif(shot.get(), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (mode == "texts" && argc >= 4) return texts(shot.get(), {argv + 3, argv + argc});
    if (mode == "look") return look(shot.get(), argc - 3, argv + 3);
    std::fprintf(stderr, "board_reader: unknown command %s\n", argv[1]);
    return 2;
}

// One board drawn by the desktop's painter into a plain surface at the board's own size, no window:
// the board as a frame file describes it (the page's board state, written out by parity_test.mjs),
// with the pictures decoded from the files the page drew with. Writes the frame as a PNG; the
// same frame without its texts (the ground they are drawn on, for comparing the texts by their
// ink); and where each text shows through what lies above it. Lists the frame's draws on stdout.
//
//   desktop_frame [--fault FAULT] FRAME_FILE OUT.png OUT_WITHOUT_TEXTS.png OUT_TEXTS_SHOW.png
//
// The frame file has a line for each of:
//   picture N FILE           the file of picture N (the core's numbering)
//   score TEXT               the score box's text
//   banner 0|1               whether the banner shows
//   card I PICTURE VISIBLE X Y   card I: its picture, whether it shows, its top-left corner in the
//                                board's pixels as drawn
//
// OUT_TEXTS_SHOW.png: at each pixel, in red and green (red + 256 green), one more than the index
// (among the listed draws) of the topmost text whose rectangle holds the pixel, 0 for none; in
// blue, how much of that text shows there through what is drawn above it: 255 where nothing covers
// it, 0 where something opaque does. A text's rectangle is filled black, then white, in its place
// among the draws: the difference is what of it shows.
//
// A FAULT draws the board wrongly on purpose, the whole output alike, for the comparison's own
// check that it sees such faults: texts-over-cards (every text drawn last, above the cards and the
// banner), cards-reversed (the cards and the banner drawn in reverse order) or no-border (the score
// box without its sunken border).
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/board_window.h"
#include "drawing/board_drawing.h"
#include "platform/painter_setup.h"
#include "platform/picture_decoding.h"
#include "platform/sdl_painter.h"

namespace porukane {
namespace {

// The desktop's window surface, as the X server's shared-memory image gives it.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_XRGB8888;

struct FrameFile {
    std::array<std::string, kPictureCount> pictureFiles;
    BoardWindow form{boardLayout()};
};

bool fail(const std::string& what) {
    std::fprintf(stderr, "desktop_frame: %s\n", what.c_str());
    return false;
}

bool readFrameFile(const char* path, FrameFile& frame) {
    std::ifstream in(path);
    if (!in) return fail(std::string("cannot read ") + path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        bool ok = false;
        if (key == "picture") {
            int n = -1;
            std::string file;
            ok = words >> n >> file && n > 0 && n < kPictureCount;
            if (ok) frame.pictureFiles[n] = file;
        } else if (key == "score") {
            ok = static_cast<bool>(words >> frame.form.SCORE.text);
        } else if (key == "banner") {
            ok = static_cast<bool>(words >> frame.form.Clear.visible);
        } else if (key == "card") {
            int i = -1, picture = -1;
            bool visible = false;
            int x = 0, y = 0;
            ok = words >> i >> picture >> visible >> x >> y && i >= 0 && i < kCardCount &&
                 picture >= 0 && picture < kPictureCount;
            if (ok) {
                PictureElement& card = frame.form.box[i];
                card.picture = static_cast<Picture>(picture);
                card.visible = visible;
                card.left = static_cast<float>(pixelsToBoardX(x));
                card.top = static_cast<float>(pixelsToBoardY(y));
                // Drawn where the page drew it, to the pixel.
                const TargetRect drawn = wholePixels(elementRectPx(card));
                ok = drawn.x == x && drawn.y == y;
            }
        }
        if (!ok) return fail(std::string(path) + ":" + std::to_string(number) + ": " + line);
    }
    return true;
}

bool decodeAll(const FrameFile& frame, PictureSurfaces& pictures) {
    for (int p = 1; p < kPictureCount; ++p) {
        const std::string& file = frame.pictureFiles[p];
        if (file.empty()) return fail("no file for picture " + std::to_string(p));
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.empty()) return fail("cannot read " + file);
        pictures[p] =
            decodePictureBytes(static_cast<Picture>(p), {bytes.data(), bytes.size()}, kFormat);
        if (!pictures[p]) return fail("cannot decode " + file + ": " + SDL_GetError());
    }
    return true;
}

// The frame's draws on stdout, bottom to top, one a line:
//   fill RRGGBB X Y W H  |  picture N X Y W H  |  text label|score X Y W H
void listDraws(const Frame& frame) {
    for (const Draw& d : frame.draws) {
        const TargetRect& r = d.rect;
        switch (d.kind) {
            case DrawKind::Fill:
                std::printf("fill %02x%02x%02x", d.colour.r, d.colour.g, d.colour.b);
                break;
            case DrawKind::Picture:
                std::printf("picture %d", static_cast<int>(d.picture));
                break;
            case DrawKind::Text:
                std::printf("text %s", d.text == TextRole::Label ? "label" : "score");
                break;
        }
        std::printf(" %d %d %d %d\n", r.x, r.y, r.w, r.h);
    }
}

enum class Fault { None, TextsOverCards, CardsReversed, NoBorder };

bool readFault(const char* name, Fault& fault) {
    const std::pair<const char*, Fault> known[] = {{"texts-over-cards", Fault::TextsOverCards},
                                                   {"cards-reversed", Fault::CardsReversed},
                                                   {"no-border", Fault::NoBorder}};
    for (const auto& [n, f] : known) {
        if (std::strcmp(name, n) == 0) {
            fault = f;
            return true;
        }
    }
    return fail(std::string("no such fault: ") + name);
}

// The frame whole (one region, as a fresh drawing's first frame is at the board's own size), with
// the fault made in it.
Frame wholeFrame(const BoardWindow& form, Fault fault) {
    BoardDrawing drawing(boardLayout());
    drawing.placeOn(kClientWidthPx, kClientHeightPx);
    Frame frame = drawing.frame(form);
    std::vector<Draw>& draws = frame.draws;
    auto isText = [](const Draw& d) { return d.kind == DrawKind::Text; };
    // The board is the first picture; every picture after it is a card or the banner.
    auto above = [](const Draw& d) {
        return d.kind == DrawKind::Picture && d.picture != Picture::Board;
    };
    switch (fault) {
        case Fault::None:
            break;
        case Fault::TextsOverCards:
            std::stable_partition(draws.begin(), draws.end(),
                                  [&](const Draw& d) { return !isText(d); });
            break;
        case Fault::CardsReversed: {
            std::vector<Draw> reversed;
            for (const Draw& d : draws)
                if (above(d)) reversed.insert(reversed.begin(), d);
            auto next = reversed.begin();
            for (Draw& d : draws)
                if (above(d)) d = *next++;
            break;
        }
        case Fault::NoBorder: {
            // The score box is the frame's fills: its white first, then the rings.
            bool first = true;
            std::erase_if(draws, [&](const Draw& d) {
                if (d.kind != DrawKind::Fill) return false;
                const bool ring = !first;
                first = false;
                return ring;
            });
            break;
        }
    }
    frame.regions.assign(
        1, {{0, 0, kClientWidthPx, kClientHeightPx}, 0, static_cast<int>(draws.size())});
    return frame;
}

// The frame painted onto a fresh surface of the board's size; null (and said) if it cannot be.
Surface painted(const Frame& frame, BoardPainter& painter) {
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx, kClientHeightPx, 32, kFormat));
    if (!target) {
        fail(SDL_GetError());
        return target;
    }
    painter.paint(frame, target.get());
    return target;
}

bool save(const Surface& surface, const char* out) {
    if (!surface) return false;
    if (IMG_SavePNG(surface.get(), out) != 0) return fail(std::string("cannot write ") + out);
    return true;
}

// The frame with each text's rectangle filled with `colour` instead of the text.
Frame textsFilled(Frame frame, Rgb colour) {
    for (Draw& d : frame.draws)
        if (d.kind == DrawKind::Text) d = Draw::fill(colour, d.rect);
    return frame;
}

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// Where each text shows, as OUT_TEXTS_SHOW.png holds it, from the frame with the texts' rectangles
// filled black and filled white.
Surface textsShow(const Frame& frame, const SDL_Surface* black, const SDL_Surface* white) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx, kClientHeightPx, 32, kFormat));
    if (!out) return out;
    SDL_FillRect(out.get(), nullptr, 0);
    Uint32* row = static_cast<Uint32*>(out->pixels);
    for (int k = 0; k < static_cast<int>(frame.draws.size()); ++k) {
        const Draw& d = frame.draws[k];
        if (d.kind != DrawKind::Text) continue;
        const TargetRect& r = d.rect;
        for (int y = std::max(0, r.y); y < std::min(kClientHeightPx, r.y + r.h); ++y) {
            for (int x = std::max(0, r.x); x < std::min(kClientWidthPx, r.x + r.w); ++x) {
                Uint8 br, bg, bb, wr, wg, wb;
                SDL_GetRGB(pixelAt(black, x, y), black->format, &br, &bg, &bb);
                SDL_GetRGB(pixelAt(white, x, y), white->format, &wr, &wg, &wb);
                const int shows = std::max({wr - br, wg - bg, wb - bb, 0});
                const int index = k + 1;
                row[y * (out->pitch / 4) + x] =
                    SDL_MapRGB(out->format, static_cast<Uint8>(index & 0xff),
                               static_cast<Uint8>(index >> 8), static_cast<Uint8>(shows));
            }
        }
    }
    return out;
}

int run(int argc, char** argv) {
    Fault fault = Fault::None;
    if (argc == 7 && std::strcmp(argv[1], "--fault") == 0) {
        if (!readFault(argv[2], fault)) return 2;
        argc -= 2;
        argv += 2;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: desktop_frame [--fault FAULT] FRAME_FILE OUT.png "
                     "OUT_WITHOUT_TEXTS.png OUT_TEXTS_SHOW.png\n");
        return 2;
    }
    FrameFile file;
    if (!readFrameFile(argv[1], file)) return 1;
    PictureSurfaces withTexts, withoutTexts;
    if (!decodeAll(file, withTexts) || !decodeAll(file, withoutTexts)) return 1;
    PreparedText text = prepareText(boardLayout());
    if (!text.faceFound || !text.labelFont.font || !text.scoreFont.font) {
        fail("no face for the texts");
        return 1;
    }
    bool ok = false;
    {
        BoardPainter painter(std::move(withTexts), std::move(text.labelFont),
                             std::move(text.scoreFont));
        BoardPainter textless(std::move(withoutTexts), {}, {});
        const Frame frame = wholeFrame(file.form, fault);
        listDraws(frame);
        const Surface black = painted(textsFilled(frame, {0, 0, 0}), textless);
        const Surface white = painted(textsFilled(frame, {255, 255, 255}), textless);
        ok = save(painted(frame, painter), argv[2]) && save(painted(frame, textless), argv[3]) &&
             black && white && save(textsShow(frame, black.get(), white.get()), argv[4]);
    }  // the fonts closed before SDL_ttf ends
    TTF_Quit();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace porukane

int main(int argc, char** argv) {
    return porukane::run(argc, argv);
}

// One board drawn by the desktop's painter into a plain surface at the board's own size, no window:
// the board as a frame file describes it (the page's board state, written out by parity_test.mjs),
// with the pictures decoded from the files the page drew with. Writes the frame as a PNG, and the
// same frame without its texts (the ground they are drawn on, for comparing the texts by their
// ink), and lists the frame's draws on stdout.
//
//   desktop_frame FRAME_FILE OUT.png OUT_WITHOUT_TEXTS.png
//
// The frame file has a line for each of:
//   picture N FILE           the file of picture N (the core's numbering)
//   score TEXT               the score box's text
//   banner 0|1               whether the banner shows
//   card I PICTURE VISIBLE X Y   card I: its picture, whether it shows, its top-left corner in the
//                                board's pixels as drawn
#include <SDL_image.h>

#include <cstdio>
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

// The frame painted whole onto a fresh surface of the board's size, saved as a PNG.
bool paintAndSave(const BoardWindow& form, BoardPainter& painter, const char* out, bool list) {
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx, kClientHeightPx, 32, kFormat));
    if (!target) return fail(SDL_GetError());
    BoardDrawing drawing(boardLayout());
    drawing.placeOn(kClientWidthPx, kClientHeightPx);
    const Frame& frame = drawing.frame(form);
    painter.paint(frame, target.get());
    if (list) listDraws(frame);
    if (IMG_SavePNG(target.get(), out) != 0) return fail(std::string("cannot write ") + out);
    return true;
}

int run(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: desktop_frame FRAME_FILE OUT.png OUT_WITHOUT_TEXTS.png\n");
        return 2;
    }
    FrameFile frame;
    if (!readFrameFile(argv[1], frame)) return 1;
    PictureSurfaces withTexts, withoutTexts;
    if (!decodeAll(frame, withTexts) || !decodeAll(frame, withoutTexts)) return 1;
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
        ok = paintAndSave(frame.form, painter, argv[2], true) &&
             paintAndSave(frame.form, textless, argv[3], false);
    }  // the fonts closed before SDL_ttf ends
    TTF_Quit();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace porukane

int main(int argc, char** argv) {
    return porukane::run(argc, argv);
}

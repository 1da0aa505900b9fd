// Drawing the board into a plain surface, with no window, through the drawing model and the
// painter as the window's presenter joins them: what shows where, and that repainting only what
// changed gives the same picture as painting everything.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "board/board_window.h"
#include "game/placing.h"
#include "input/pointer_clicks.h"
#include "platform/embedded_assets.h"
#include "platform/font_lookup.h"
#include "platform/jpeg_direct.h"
#include "platform/picture_decoding.h"
#include "platform/sdl_painter.h"

namespace porukane {
namespace {

using test::placeAtPx;

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;

Surface makeScreen() {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, kClientWidthPx, kClientHeightPx, 32, kFormat));
}

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

SDL_Color colourAt(const SDL_Surface* s, int x, int y) {
    SDL_Color c{};
    SDL_GetRGB(pixelAt(s, x, y), s->format, &c.r, &c.g, &c.b);
    return c;
}

// The JPEG pictures decoded straight into the window's format hold the very pixels that SDL_image
// and a conversion give, over the rows asked for; anything else is left to SDL_image.
TEST(DirectJpeg, GivesSdlImagesPixelsOverTheRowsAskedFor) {
    struct Case {
        Picture picture;
        int rowsPx;
        int expectedRows;  // 0: the decoder declines
        Uint32 format = kFormat;
    };
    const Case cases[] = {
        {Picture::Board, kClientHeightPx, kClientHeightPx},
        {Picture::Board, 100000, 800},
        {Picture::CardBack, 100000, 150},
        {Picture::Banner, 100000, 150},
        {Picture::Banner, 1, 1},
        {Picture::Star, 100000, 0},                                    // a GIF
        {Picture::Board, kClientHeightPx, 0, SDL_PIXELFORMAT_RGB565},  // another format
        {Picture::Board, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "picture " << int(c.picture) << ", " << c.rowsPx
                                          << " rows, " << SDL_GetPixelFormatName(c.format));
        const AssetBytes bytes = pictureAsset(c.picture);
        Surface direct(decodeJpegDirect(bytes, c.format, c.rowsPx));
        if (c.expectedRows == 0) {
            EXPECT_FALSE(direct);
            continue;
        }
        ASSERT_TRUE(direct);
        Surface decoded(
            IMG_Load_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1));
        ASSERT_TRUE(decoded);
        Surface reference(SDL_ConvertSurfaceFormat(decoded.get(), c.format, 0));
        ASSERT_TRUE(reference);
        ASSERT_EQ(direct->format->format, c.format);
        ASSERT_EQ(direct->w, reference->w);
        ASSERT_EQ(direct->h, c.expectedRows);
        int differing = 0;
        for (int y = 0; y < direct->h; ++y) {
            const auto* a = static_cast<const Uint32*>(direct->pixels) + y * direct->pitch / 4;
            const auto* b =
                static_cast<const Uint32*>(reference->pixels) + y * reference->pitch / 4;
            for (int x = 0; x < direct->w; ++x) differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
        }
        EXPECT_EQ(differing, 0);
    }
}

// A corrupt JPEG is declined, not half decoded.
TEST(DirectJpeg, DeclinesACorruptFile) {
    const AssetBytes board = pictureAsset(Picture::Board);
    const std::string truncated(reinterpret_cast<const char*>(board.data), 2000);
    std::string garbled(reinterpret_cast<const char*>(board.data), board.size);
    for (std::size_t i = 600; i < garbled.size(); i += 97) garbled[i] = char(0xFF);
    for (const std::string& bytes : {truncated, garbled}) {
        Surface direct(decodeJpegDirect(
            {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, kFormat, 800));
        EXPECT_FALSE(direct);
    }
}

// The drawing model and the painter, joined as the window's presenter joins them: the board placed
// on the target's whole surface.
struct DrawnBoard {
    BoardDrawing drawing{boardLayout()};
    BoardPainter painter;
    // Paints what changed since the last call, or everything when full is set.
    const std::vector<SDL_Rect>& paint(const BoardWindow& form, SDL_Surface* target, bool full) {
        drawing.placeOn(target->w, target->h);
        if (full) drawing.invalidate();
        return painter.paint(drawing.frame(form), target);
    }
};

class PainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        for (int p = 0; p < kPictureCount; ++p)
            reference[p] = decodePicture(static_cast<Picture>(p), kFormat);
        ASSERT_TRUE(reference[int(Picture::Board)]);
        ASSERT_TRUE(reference[int(Picture::Star)]);
        face = findTextFace(boardLayout().Label.fontFace);
        ASSERT_FALSE(face.file.empty()) << "no font for the score";
        painter = makePainter();
        screen = makeScreen();
        ASSERT_TRUE(screen);
        form.SCORE.text = "0";
        // Park every card in the top-right region, away from the spots the tests look at.
        for (int i = 0; i < kCardCount; ++i) placeAtPx(form.box[i], 1000, 20);
    }
    void TearDown() override {
        painter.reset();
        TTF_Quit();
    }

    // A painter with the game's pictures and its two text sizes in the face found for the score.
    std::unique_ptr<DrawnBoard> makePainter() const {
        const Layout& layout = boardLayout();
        return std::unique_ptr<DrawnBoard>(new DrawnBoard{
            BoardDrawing(layout),
            BoardPainter(decodePictures(kFormat),
                         openFontAtPoints(face.file, layout.Label.fontPoints, face.faceIndex),
                         openFontAtPoints(face.file, layout.SCORE.fontPoints, face.faceIndex))});
    }

    // The picture's own pixel, as it would be blitted at (x0, y0).
    Uint32 picturePixel(Picture p, int dx, int dy) const {
        return pixelAt(reference[int(p)].get(), dx, dy);
    }
    bool isKey(Picture p, int dx, int dy) const {
        Uint32 key = 0;
        return SDL_GetColorKey(reference[int(p)].get(), &key) == 0 &&
               picturePixel(p, dx, dy) == key;
    }

    PictureSurfaces reference;
    FontChoice face;
    std::unique_ptr<DrawnBoard> painter;
    Surface screen;
    BoardWindow form{boardLayout()};
};

// The painter draws what a frame says and nothing else: only inside the frame's regions, a text
// only inside its rectangle, a picture drawn at twice its size drawn from its twice-as-dense
// picture, pixel for pixel.
TEST_F(PainterTest, DrawsOnlyInsideTheRegionsAndATextOnlyInsideItsRectangle) {
    constexpr Uint32 kGrey = 0x808080;
    SDL_FillRect(screen.get(), nullptr, kGrey);
    Frame frame;
    frame.texts[int(TextRole::Score)] = "-33000";
    const TargetRect a{100, 100, 200, 100}, b{600, 300, 150, 150};
    const TargetRect textBox{150, 120, 60, 20};   // lower than the text: it is cut above and below
    const TargetRect cardAt{550, 250, 300, 300};  // the card back at twice its size
    Draw white;
    white.kind = DrawKind::Fill;
    white.colour = {255, 255, 255};
    white.rect = {0, 0, kClientWidthPx, kClientHeightPx};
    Draw score;
    score.kind = DrawKind::Text;
    score.text = TextRole::Score;
    score.centred = true;
    score.colour = kPureBlue;
    score.rect = textBox;
    score.insetPx = 2;
    score.points = boardLayout().SCORE.fontPoints;
    Draw card;
    card.kind = DrawKind::Picture;
    card.picture = Picture::CardBack;
    card.source = {0, 0, 150, 150};
    card.rect = cardAt;
    frame.draws = {white, score, card};
    frame.regions = {{a, 0, 2}, {b, 2, 1}};

    const std::vector<SDL_Rect>& painted = painter->painter.paint(frame, screen.get());
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_TRUE(painted[0].x == a.x && painted[0].y == a.y && painted[0].w == a.w &&
                painted[0].h == a.h);
    EXPECT_TRUE(painted[1].x == b.x && painted[1].y == b.y && painted[1].w == b.w &&
                painted[1].h == b.h);

    const Surface denseBack = decodePicture(Picture::CardBack, kFormat, 2);
    ASSERT_TRUE(denseBack);
    ASSERT_EQ(denseBack->w, 300);
    const auto inside = [](const TargetRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    int blue = 0, wrong = 0;
    for (int y = 0; y < kClientHeightPx; ++y)
        for (int x = 0; x < kClientWidthPx; ++x) {
            const Uint32 p = pixelAt(screen.get(), x, y) & 0xFFFFFF;
            if (inside(b, x, y)) {
                wrong += p != (pixelAt(denseBack.get(), x - cardAt.x, y - cardAt.y) & 0xFFFFFF);
            } else if (inside(a, x, y) && inside(textBox, x, y)) {
                const SDL_Color c = colourAt(screen.get(), x, y);
                blue += c.r < 40 && c.g < 40 && c.b > 215;
            } else {
                wrong += p != (inside(a, x, y) ? 0xFFFFFFu : kGrey);
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels other than the frame says";
    EXPECT_GT(blue, 40) << "the score's text";
}

TEST_F(PainterTest, BoardShowsWhereNoElementLies) {
    painter->paint(form, screen.get(), true);
    for (auto [x, y] : {std::pair{5, 5}, {600, 400}, {1232, 771}, {300, 700}}) {
        EXPECT_EQ(pixelAt(screen.get(), x, y), picturePixel(Picture::Board, x, y)) << x << "," << y;
    }
}

TEST_F(PainterTest, FaceDownCardShowsTheCardBackAtItsPlace) {
    placeAtPx(form.box[7], 400, 300);
    painter->paint(form, screen.get(), true);
    for (auto [dx, dy] : {std::pair{0, 0}, {75, 75}, {149, 149}, {149, 0}}) {
        EXPECT_EQ(pixelAt(screen.get(), 400 + dx, 300 + dy),
                  picturePixel(Picture::CardBack, dx, dy));
    }
    EXPECT_EQ(pixelAt(screen.get(), 400 + 150, 300 + 75), picturePixel(Picture::Board, 550, 375));
}

TEST_F(PainterTest, FaceUpMotifShowsTheBoardThroughItsTransparentPixels) {
    for (int m = 0; m < kMotifCount; ++m) {
        const Picture motif = motifPicture(m);
        const SizePx size = pictureSizePx(motif);
        PictureElement& card = form.box[4 * m];
        card.picture = motif;
        placeAtPx(card, 100 + 200 * m, 300);
        painter->paint(form, screen.get(), true);
        int transparent = 0, opaque = 0;
        for (int dy = 0; dy < size.height; dy += 3) {
            for (int dx = 0; dx < size.width; dx += 3) {
                const int x = 100 + 200 * m + dx, y = 300 + dy;
                const Uint32 expected = isKey(motif, dx, dy) ? picturePixel(Picture::Board, x, y)
                                                             : picturePixel(motif, dx, dy);
                ASSERT_EQ(pixelAt(screen.get(), x, y), expected)
                    << "motif " << m << " at " << dx << "," << dy;
                (isKey(motif, dx, dy) ? transparent : opaque)++;
            }
        }
        EXPECT_GT(transparent, 0) << "motif " << m;
        EXPECT_GT(opaque, 0) << "motif " << m;
    }
}

TEST_F(PainterTest, StarCardCoversOnlyItsHundredPixels) {
    form.box[16].picture = Picture::Star;
    placeAtPx(form.box[16], 500, 200);
    painter->paint(form, screen.get(), true);
    // Where a 150 px card would reach, the board shows.
    EXPECT_EQ(pixelAt(screen.get(), 500 + 120, 200 + 120), picturePixel(Picture::Board, 620, 320));
    EXPECT_EQ(pixelAt(screen.get(), 500 + 100, 200 + 50), picturePixel(Picture::Board, 600, 250));
}

TEST_F(PainterTest, HiddenElementsAreNotDrawn) {
    // Item, Clear and the card-back holder are hidden after building; nothing lies over them.
    painter->paint(form, screen.get(), true);
    const auto showsBoardOver = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; y += 7)
            for (int x = x0; x < x0 + w; x += 7)
                if (pixelAt(screen.get(), x, y) != picturePixel(Picture::Board, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(showsBoardOver(232, 272, 700, 150)) << "Clear";
    EXPECT_TRUE(showsBoardOver(16, 24, 113, 600)) << "Item";
    form.Clear.visible = true;
    painter->paint(form, screen.get(), false);
    EXPECT_EQ(pixelAt(screen.get(), 232 + 398, 272 + 75), picturePixel(Picture::Banner, 398, 75));
}

TEST_F(PainterTest, ScoreAndItsCaptionAreWrittenInPureBlue) {
    const auto bluePixels = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const SDL_Color c = colourAt(screen.get(), x, y);
                if (c.r < 40 && c.g < 40 && c.b > 215) ++n;
            }
        return n;
    };
    form.SCORE.text = "0";
    painter->paint(form, screen.get(), true);
    const int labelBlue = bluePixels(72, 704, 105, 49);
    const int zeroBlue = bluePixels(40, 736, 161, 33);
    EXPECT_GT(labelBlue, 150) << "the caption SCORE";
    EXPECT_GT(zeroBlue, 20) << "the digit 0";
    // The box is white around its text.
    const SDL_Color inside = colourAt(screen.get(), 190, 752);
    EXPECT_EQ(inside.r + inside.g + inside.b, 3 * 255);

    form.SCORE.text = "-33000";
    const auto& painted = painter->paint(form, screen.get(), false);
    EXPECT_FALSE(painted.empty());
    EXPECT_GT(bluePixels(40, 736, 161, 33), 3 * zeroBlue)
        << "a longer score covers more of the box";
}

TEST_F(PainterTest, NothingIsPaintedWhenNothingVisibleChanged) {
    painter->paint(form, screen.get(), true);
    EXPECT_TRUE(painter->paint(form, screen.get(), false).empty());
    // A taken card drifting unseen changes nothing on the screen.
    form.box[3].visible = false;
    EXPECT_FALSE(painter->paint(form, screen.get(), false).empty());
    form.box[3].left += 40;
    form.box[3].top += 40;
    EXPECT_TRUE(painter->paint(form, screen.get(), false).empty());
}

// Cards heaped on each other, over the caption and the score box now and then, with the banner over
// everything at times: every pixel shows what painting the whole stack from the bottom up leaves
// there (box(0) on top of the cards), whether the frame is repainted in full or only where it
// changed.
TEST_F(PainterTest, HeapedElementsShowInStackOrder) {
    // The board with the caption and the score box, nothing over them.
    Surface under = makeScreen();
    {
        BoardWindow bare = form;
        for (auto& card : bare.box) card.visible = false;
        makePainter()->paint(bare, under.get(), true);
    }
    Surface expected = makeScreen();
    Surface full = makeScreen();
    const std::unique_ptr<DrawnBoard> fullPainter = makePainter();
    painter->paint(form, screen.get(), true);
    std::mt19937 rng(1213);
    const auto uniform = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    for (int heap = 0; heap < 40; ++heap) {
        const int x0 = uniform(0, kClientWidthPx - 150 - 180);
        const int y0 =
            heap % 4 == 0 ? kClientHeightPx - 150 : uniform(0, kClientHeightPx - 150 - 150);
        for (int i = 0; i < kCardCount; ++i) {
            PictureElement& card = form.box[i];
            placeAtPx(card, std::min(x0 + uniform(0, 180), kClientWidthPx - 150),
                      std::min(y0 + uniform(0, 150), kClientHeightPx - 150));
            card.picture = uniform(0, 1) ? Picture::CardBack : motifPicture(motifOf(i));
            card.visible = uniform(0, 9) != 0;
        }
        form.Clear.visible = heap % 5 == 4;

        SDL_BlitSurface(under.get(), nullptr, expected.get(), nullptr);
        for (int i = kCardCount - 1; i >= 0; --i) {
            const PictureElement& card = form.box[i];
            if (!card.visible) continue;
            SDL_Rect at{int(std::lround(boardToPixelsX(card.left))),
                        int(std::lround(boardToPixelsY(card.top))), 0, 0};
            SDL_BlitSurface(reference[int(card.picture)].get(), nullptr, expected.get(), &at);
        }
        if (form.Clear.visible) {
            SDL_Rect at{int(std::lround(boardToPixelsX(form.Clear.left))),
                        int(std::lround(boardToPixelsY(form.Clear.top))), 0, 0};
            SDL_BlitSurface(reference[int(Picture::Banner)].get(), nullptr, expected.get(), &at);
        }
        const size_t bytes = size_t(expected->pitch) * expected->h;
        painter->paint(form, screen.get(), false);
        ASSERT_EQ(0, std::memcmp(screen->pixels, expected->pixels, bytes)) << "heap " << heap;
        fullPainter->paint(form, full.get(), true);
        ASSERT_EQ(0, std::memcmp(full->pixels, expected->pixels, bytes)) << "heap " << heap;
    }
}

// Many frames of drifting, turning and taking, each repainted only where it changed, must end as
// the same picture that one full repaint makes: at the laid-out size, and with the board scaled
// into a window of another size, where each element's scaled edges are rounded on their own.
struct Placed {
    int screenW, screenH;
};

class RepaintTest : public PainterTest, public testing::WithParamInterface<Placed> {};

TEST_P(RepaintTest, RepaintingOnlyChangesMatchesAFullRepaint) {
    const Placed where = GetParam();
    const auto makeTarget = [&where] {
        return Surface(
            SDL_CreateRGBSurfaceWithFormat(0, where.screenW, where.screenH, 32, kFormat));
    };
    screen = makeTarget();
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<float> step(-7, 7), left(0, 1000), top(0, 600);
    for (int i = 0; i < kCardCount; ++i) {
        form.box[i].left = left(rng);
        form.box[i].top = top(rng);
    }
    painter->paint(form, screen.get(), true);
    const std::unique_ptr<DrawnBoard> fullPainter = makePainter();
    Surface full = makeTarget();
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < kCardCount; ++i) {
            form.box[i].left = std::clamp(form.box[i].left + step(rng), 0.f, 1000.f);
            form.box[i].top = std::clamp(form.box[i].top + step(rng), 0.f, 600.f);
        }
        const int card = int(rng() % kCardCount);
        switch (rng() % 4) {
            case 0:
                form.box[card].picture = motifPicture(motifOf(card));
                break;
            case 1:
                form.box[card].picture = Picture::CardBack;
                break;
            case 2:
                if (frame > 150) form.box[card].visible = false;
                break;
            default:
                form.SCORE.text = std::to_string(frame * 5 - 300);
                break;
        }
        if (frame == 190) form.Clear.visible = true;
        painter->paint(form, screen.get(), false);
        if (frame % 25 != 24 && frame != 199) continue;
        fullPainter->paint(form, full.get(), true);
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < where.screenH; ++y)
            for (int x = 0; x < where.screenW; ++x)
                if (pixelAt(screen.get(), x, y) != pixelAt(full.get(), x, y) && differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        ASSERT_EQ(differ, 0) << "frame " << frame << ": the first at " << firstX << "," << firstY;
    }
}

void PrintTo(const Placed& p, std::ostream* os) {
    const Placement at = placementOn(p.screenW, p.screenH);
    *os << p.screenW << "x" << p.screenH << ": the board at " << at.board.x << "," << at.board.y
        << ", scale " << at.scale;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, RepaintTest,
    testing::Values(Placed{kClientWidthPx, kClientHeightPx},
                    // Fitted to a 1366 x 768 screen's work area, and to 150 % on a 1080p one.
                    Placed{1086, 680}, Placed{1664, 1042}, Placed{1850, 1158},
                    // At 200 %, drawn from the twice-as-dense pictures as they are.
                    Placed{2466, 1544},
                    // Letterboxed in a window of another shape.
                    Placed{1000, 1000}));

// At another scale every picture is drawn scaled smoothly, and the texts from the face at the
// scaled size: the score's digits are as tall as the scale makes them, not stretched or cut.
TEST_F(PainterTest, ScaledBoardDrawsItsTextsInTheScaledFace) {
    constexpr double kScale = 1.5;
    Surface big(SDL_CreateRGBSurfaceWithFormat(0, 1850, 1158, 32, kFormat));
    ASSERT_EQ(placementOn(big->w, big->h).scale, kScale);
    painter->paint(form, big.get(), true);
    painter->paint(form, screen.get(), true);
    // The rows of the score box holding pure blue (the text's colour) pixels.
    const auto textRows = [](const SDL_Surface* s, SDL_Rect box) {
        int first = -1, last = -1;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                const SDL_Color c = colourAt(s, x, y);
                if (c.b > 200 && c.r < 80 && c.g < 80) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        return last - first + 1;
    };
    const RectPx box = elementRectPx(form.SCORE);
    const SDL_Rect at1{int(box.x), int(box.y), int(box.w), int(box.h)};
    const SDL_Rect at15{int(std::lround(box.x * kScale)), int(std::lround(box.y * kScale)),
                        int(std::lround(box.w * kScale)), int(std::lround(box.h * kScale))};
    const int rows1 = textRows(screen.get(), at1), rows15 = textRows(big.get(), at15);
    ASSERT_GT(rows1, 8);
    EXPECT_NEAR(rows15, rows1 * kScale, 2) << rows1 << " rows at 1, " << rows15 << " at 1.5";
    // The board's own pixels around the cards are the board scaled, not black or left over.
    const SDL_Color corner = colourAt(big.get(), 1845, 1150);
    EXPECT_GT(corner.b, 100);
}

// How much a picture changes from one pixel to the next, over a rectangle: the mean square of the
// differences between horizontal and vertical neighbours, all three channels. A picture scaled up
// is smoother than one drawn at that size.
double gradientEnergy(const SDL_Surface* s, SDL_Rect r) {
    double sum = 0;
    long n = 0;
    for (int y = r.y; y + 1 < r.y + r.h; ++y)
        for (int x = r.x; x + 1 < r.x + r.w; ++x) {
            const SDL_Color c = colourAt(s, x, y), right = colourAt(s, x + 1, y),
                            below = colourAt(s, x, y + 1);
            for (auto [a, b] : {std::pair{c.r, right.r},
                                {c.g, right.g},
                                {c.b, right.b},
                                {c.r, below.r},
                                {c.g, below.g},
                                {c.b, below.b}}) {
                const double d = double(a) - double(b);
                sum += d * d;
            }
            n += 6;
        }
    return n ? sum / double(n) : 0;
}

// Scaled up, the board is drawn from the set just above its scale: as it is where the scale is the
// set's density, scaled down from it otherwise. A face-down card then shows that set's card back,
// with the detail the laid-out card back scaled up lacks; a motif's transparent pixels still show
// the board. Back at the laid-out size the denser set is let go.
struct DenseCase {
    int screenW, screenH;
    int density;
};

class DenseSetTest : public PainterTest, public testing::WithParamInterface<DenseCase> {};

TEST_P(DenseSetTest, ScaledBoardIsDrawnFromTheSetJustAboveItsScale) {
    const DenseCase c = GetParam();
    Surface big(SDL_CreateRGBSurfaceWithFormat(0, c.screenW, c.screenH, 32, kFormat));
    ASSERT_TRUE(big);
    const double scale = placementOn(c.screenW, c.screenH).scale;
    ASSERT_EQ(placementOn(c.screenW, c.screenH).board.x, 0) << "not letterboxed sideways";
    placeAtPx(form.box[7], 400, 300);
    const Picture motif = motifPicture(2);
    form.box[8].picture = motif;
    placeAtPx(form.box[8], 700, 300);
    painter->paint(form, big.get(), true);
    EXPECT_EQ(painter->painter.denseSet(), c.density);

    // The card back: exactly the denser card back, as it is or scaled down to the card's size.
    const auto onTarget = [scale](int px) { return int(std::lround(px * scale)); };
    const SDL_Rect card{onTarget(400), onTarget(300), onTarget(150), onTarget(150)};
    const Surface denseBack = decodePicture(Picture::CardBack, kFormat, c.density);
    ASSERT_TRUE(denseBack);
    ASSERT_EQ(denseBack->w, 150 * c.density);
    const Surface expected =
        denseBack->w == card.w
            ? decodePicture(Picture::CardBack, kFormat, c.density)
            : scaledPicture(denseBack.get(), {0, 0, denseBack->w, denseBack->h}, card.w, card.h);
    ASSERT_TRUE(expected);
    int differing = 0;
    for (int y = 0; y < card.h; ++y)
        for (int x = 0; x < card.w; ++x)
            differing += (pixelAt(big.get(), card.x + x, card.y + y) & 0xFFFFFF) !=
                         (pixelAt(expected.get(), x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "card back pixels other than the denser set's";
    const Surface stretched =
        scaledPicture(reference[int(Picture::CardBack)].get(), {0, 0, 150, 150}, card.w, card.h);
    ASSERT_TRUE(stretched);
    const double drawn = gradientEnergy(big.get(), card),
                 upscaled = gradientEnergy(stretched.get(), {0, 0, card.w, card.h});
    EXPECT_GT(drawn, upscaled * 1.3)
        << "drawn " << drawn << ", the laid-out back scaled up " << upscaled;

    // The motif: where its denser picture is fully transparent the denser board shows, where it
    // is opaque the motif does.
    const Surface denseMotif = decodePicture(motif, kFormat, c.density);
    const Surface denseBoard = decodePicture(Picture::Board, kFormat, c.density);
    ASSERT_TRUE(denseMotif && denseBoard);
    ASSERT_TRUE(SDL_ISPIXELFORMAT_ALPHA(denseMotif->format->format));
    if (denseMotif->w == onTarget(pictureSizePx(motif).width)) {
        int transparent = 0, opaque = 0;
        for (int y = 0; y < denseMotif->h; y += 2)
            for (int x = 0; x < denseMotif->w; x += 2) {
                const Uint32 m = pixelAt(denseMotif.get(), x, y);
                const int tx = onTarget(700) + x, ty = onTarget(300) + y;
                const Uint32 shown = pixelAt(big.get(), tx, ty) & 0xFFFFFF;
                if (m >> 24 == 0) {
                    ASSERT_EQ(shown, pixelAt(denseBoard.get(), tx, ty) & 0xFFFFFF) << x << "," << y;
                    ++transparent;
                } else if (m >> 24 == 255) {
                    ASSERT_EQ(shown, m & 0xFFFFFF) << x << "," << y;
                    ++opaque;
                }
            }
        EXPECT_GT(transparent, 100);
        EXPECT_GT(opaque, 100);
    }

    // Back at the laid-out size: the laid-out pictures, pixel for pixel, and no denser set held.
    painter->paint(form, screen.get(), true);
    EXPECT_EQ(painter->painter.denseSet(), 1);
    for (auto [dx, dy] : {std::pair{0, 0}, {75, 75}, {149, 149}})
        EXPECT_EQ(pixelAt(screen.get(), 400 + dx, 300 + dy),
                  picturePixel(Picture::CardBack, dx, dy));
}

void PrintTo(const DenseCase& c, std::ostream* os) {
    *os << c.screenW << "x" << c.screenH << ": scale " << placementOn(c.screenW, c.screenH).scale
        << ", the " << c.density << "x set";
}

INSTANTIATE_TEST_SUITE_P(Scales, DenseSetTest,
                         testing::Values(DenseCase{1850, 1158, 2}, DenseCase{2466, 1544, 2},
                                         DenseCase{3083, 1930, 3}, DenseCase{3699, 2316, 3}));

// A picture with transparent pixels scales into one whose edge pixels keep the colour of what is
// opaque beside them, with partial alpha: no fringe of the transparent pixels' colour, whether
// the transparency is a colour key or straight alpha with transparent black.
TEST(ScaledPicture, EdgesFadeOutInTheOpaqueColourNotTheTransparentOne) {
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "colour key" : "straight alpha");
        Surface s(SDL_CreateRGBSurfaceWithFormat(
            0, 8, 2, 32, keyed ? kFormat : Uint32(SDL_PIXELFORMAT_ARGB8888)));
        ASSERT_TRUE(s);
        const Uint32 white = keyed ? 0xFFFFFF : 0xFFFFFFFF, clear = keyed ? 0x000000 : 0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = x < 4 ? white : clear;
        if (keyed)
            SDL_SetColorKey(s.get(), SDL_TRUE, 0x000000);
        else
            SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
        const Surface out = scaledPicture(s.get(), {0, 0, 8, 2}, 5, 2);
        ASSERT_TRUE(out);
        int partial = 0;
        for (int x = 0; x < 5; ++x) {
            const Uint32 p = pixelAt(out.get(), x, 0);
            const Uint32 a = p >> 24;
            if (a == 0) continue;
            partial += a < 255;
            EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << "pixel " << x << ", alpha " << a;
        }
        EXPECT_GT(partial, 0) << "no edge pixel between opaque and transparent";
    }
}

}  // namespace
}  // namespace porukane

// The board's look, without any front end: which regions a frame repaints and what it draws there,
// bottom to top; and that repainting only those regions shows what painting everything shows.
#include "drawing/board_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/placing.h"
#include "motion/tick_pacer.h"

namespace porukane {
namespace {

using test::placeAtPx;

// The table is indexed by the enum's value, so its order must follow Picture's, and a new picture
// needs a name here.
std::string describe(Picture p) {
    static const char* const kNames[] = {"none",  "board", "back", "stocking", "bow",
                                         "cross", "cane",  "star", "banner"};
    return kNames[static_cast<int>(p)];
}

std::string describe(const TargetRect& r) {
    // Room enough for four 32-bit ints: 11 characters each at most, three separators and the
    // terminator make 48.
    char s[64];
    std::snprintf(s, sizeof s, "%d,%d %dx%d", r.x, r.y, r.w, r.h);
    return s;
}

// Needs the frame because a text draw holds only a reference, which frame.text turns into the
// string.
std::string describe(const Draw& d, const Frame& frame) {
    char s[160];
    switch (d.kind) {
        case DrawKind::Fill:
            std::snprintf(s, sizeof s, "fill %02x%02x%02x %s", d.colour.r, d.colour.g, d.colour.b,
                          describe(d.rect).c_str());
            return s;
        case DrawKind::Picture: {
            std::string out = describe(d.picture) + " " + describe(d.rect);
            // The source is named only when the draw scales it. At the laid-out size a card reads
            // "back 204,203 150x150"; at 1.5 it reads "back 306,305 225x225 from 0,0 150x150".
            if (d.source.w != d.rect.w || d.source.h != d.rect.h)
                out += " from " + describe(d.source);
            return out;
        }
        case DrawKind::Text:
            // %g drops trailing zeros, so the expected texts say 24pt and 21.75pt. The inset and
            // the centring appear only when they are set.
            std::snprintf(s, sizeof s, "text \"%s\" %gpt %02x%02x%02x %s%s%s",
                          frame.text(d.text).c_str(), d.points, d.colour.r, d.colour.g, d.colour.b,
                          describe(d.rect).c_str(),
                          d.insetPx ? (" inset " + std::to_string(d.insetPx)).c_str() : "",
                          d.centred ? " centred" : "");
            return s;
    }
    return "?";
}

// Each region as "x,y wxh:" followed by its draws, one a line.
std::vector<std::string> describe(const Frame& frame) {
    std::vector<std::string> out;
    for (const Region& r : frame.regions) {
        out.push_back(describe(r.rect) + ":");
        // All regions share one list of draws, and each owns the run of drawCount entries from
        // firstDraw on.
        for (int i = r.firstDraw; i < r.firstDraw + r.drawCount; ++i)
            out.push_back("  " + describe(frame.draws[i], frame));
    }
    return out;
}

// The laid-out board with every card hidden: a case shows the cards it is about.
BoardWindow sparseBoard() {
    // The score is fixed at "0" so that the first frame's text is known; everything else stays as
    // the layout sets it.
    BoardWindow form(boardLayout());
    for (PictureElement& card : form.box) card.visible = false;
    form.SCORE.text = "0";
    return form;
}

void showCard(BoardWindow& form, int card, int xPx, int yPx, Picture p = Picture::CardBack) {
    placeAtPx(form.box[card], xPx, yPx);
    form.box[card].visible = true;
    form.box[card].picture = p;
}

// The score box at the laid-out size: white, two shadow rings above and left, two light rings
// below and right; then its text, inside the border.
const std::vector<std::string> kScoreBox = {
    "  fill ffffff 40,736 161x33", "  fill a0a0a0 40,736 161x1", "  fill a0a0a0 40,736 1x33",
    "  fill 696969 41,737 159x1",  "  fill 696969 41,737 1x31",  "  fill ffffff 40,768 161x1",
    "  fill ffffff 200,736 1x33",  "  fill e3e3e3 41,767 159x1", "  fill e3e3e3 199,737 1x31",
};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row of the table: before sets up the sparse board for a first frame, change alters it, and
// expected describes only the second frame.
struct FrameCase {
    const char* name;
    int targetW, targetH;
    std::function<void(BoardWindow&)> before;  // the board as first drawn
    std::function<void(BoardWindow&)> change;  // what happens before the frame looked at
    std::vector<std::string> expected;         // that frame, described
};

// The expected regions cover the old and the new place together, grown outward to multiples of 16
// and cut at the board's edge. A card going from 200,200 to 204,203 covers 200 to 354 across and
// 200 to 353 down, which grows to 192 to 368 both ways: "192,192 176x176". The draws listed under
// a region are whole rectangles, not cut to it.
TEST(BoardDrawing, RepaintsTheRegionsThatChangedFromTheBackgroundUp) {
    const FrameCase cases[] = {
        {"a card drifting over another: both drawn, the one above last",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) {
             // The lower-numbered card lies on top: card 5 is drawn after card 6. Both must be
             // drawn although only card 5 moves, since the background painted over the region
             // wipes part of card 6.
             showCard(f, 5, 200, 200);
             showCard(f, 6, 260, 200);
         },
         [](BoardWindow& f) { placeAtPx(f.box[5], 204, 203); },
         {"192,192 176x176:", "  board 0,0 1233x772", "  back 260,200 150x150",
          "  back 204,203 150x150"}},
        {"a pick turned: its motif in place of its back",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) { showCard(f, 9, 400, 300); },
         [](BoardWindow& f) { f.box[9].picture = Picture::Cross; },
         {"400,288 160x176:", "  board 0,0 1233x772", "  cross 400,300 150x150"}},
        {"the star turned: smaller than the back it covered, which is repainted whole",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) { showCard(f, 16, 400, 300); },
         [](BoardWindow& f) { f.box[16].picture = Picture::Star; },
         {"400,288 160x176:", "  board 0,0 1233x772", "  star 400,300 100x100"}},
        {"a pair taken: each card's place shows the board again",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) {
             // The two places are far enough apart to stay two regions, so the board between them
             // is not repainted.
             showCard(f, 0, 100, 100, Picture::Stocking);
             showCard(f, 1, 600, 100, Picture::Stocking);
         },
         [](BoardWindow& f) { f.box[0].visible = f.box[1].visible = false; },
         {"96,96 160x160:", "  board 0,0 1233x772", "592,96 160x160:", "  board 0,0 1233x772"}},
        {"the banner: over the cards it covers",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) { showCard(f, 2, 300, 300); },
         [](BoardWindow& f) { f.Clear.visible = true; },
         {"224,272 816x160:", "  board 0,0 1233x772", "  back 300,300 150x150",
          "  banner 232,272 796x150"}},
        {"the score changing: the box, its border and its text, over the label's text",
         kClientWidthPx, kClientHeightPx, [](BoardWindow&) {},
         [](BoardWindow& f) { f.SCORE.text = "-5"; },
         join({{"32,736 176x36:", "  board 0,0 1233x772",
                "  text \"SCORE\" 24pt 0000ff 72,704 105x49"},
               kScoreBox,
               {"  text \"-5\" 21.75pt 0000ff 42,738 157x29 inset 2 centred"}})},
        {"a scale of 1.5: the region scaled and a pixel wider each side, the card scaled",
         1850,
         1158,
         [](BoardWindow& f) { showCard(f, 5, 200, 200); },
         [](BoardWindow& f) { placeAtPx(f.box[5], 204, 203); },
         {"287,287 266x266:", "  board 0,0 1850x1158 from 0,0 1233x772",
          "  back 306,305 225x225 from 0,0 150x150"}},
        {"a card partly off the board: the region stops at the board's edge",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) { showCard(f, 3, 1150, 700); },
         [](BoardWindow& f) { placeAtPx(f.box[3], 1152, 700); },
         {"1136,688 97x84:", "  board 0,0 1233x772", "  back 1152,700 150x150"}},
        {"nothing changed: no region",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) { showCard(f, 5, 200, 200); },
         [](BoardWindow&) {},
         {}},
        {"a hidden card moving: no region",
         kClientWidthPx,
         kClientHeightPx,
         [](BoardWindow& f) {
             // Shown and then hidden, so the card has a picture and a place and only its
             // visibility keeps it out of the frame.
             showCard(f, 5, 200, 200);
             f.box[5].visible = false;
         },
         [](BoardWindow& f) { placeAtPx(f.box[5], 300, 300); },
         {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWindow form = sparseBoard();
        c.before(form);
        BoardDrawing drawing(boardLayout());
        drawing.placeOn(c.targetW, c.targetH);
        // This first frame paints everything and its result is dropped. It is needed so that the
        // drawing knows what is on show, and the next call returns only the difference.
        drawing.frame(form);
        c.change(form);
        EXPECT_EQ(describe(drawing.frame(form)), c.expected);
    }
}

TEST(BoardDrawing, FirstFrameAndANewTargetPaintEverythingWithTheLetterbox) {
    BoardWindow form = sparseBoard();
    showCard(form, 4, 24, 216);
    BoardDrawing drawing(boardLayout());
    // No placeOn yet: the drawing starts out at the laid-out size, so nothing is scaled and there
    // is no letterbox.
    EXPECT_EQ(describe(drawing.frame(form)),
              join({{"0,0 1233x772:", "  board 0,0 1233x772",
                     "  text \"SCORE\" 24pt 0000ff 72,704 105x49"},
                    kScoreBox,
                    {"  text \"0\" 21.75pt 0000ff 42,738 157x29 inset 2 centred",
                     "  back 24,216 150x150"}}));
    // The first call recorded what it drew, so an unchanged board gives no region at all.
    EXPECT_TRUE(drawing.frame(form).regions.empty());

    // Twice the size, the target taller than the board's aspect: black bands above and below,
    // each ring of the border two pixels, the texts at twice their points.
    drawing.placeOn(2466, 1600);
    // The smaller of the two ratios sets the scale: 2466 / 1233 is 2, while 1600 / 772 is a little
    // over 2. The board is then 772 x 2 = 1544 high, and the 56 pixels left over split into 28
    // above and 28 below.
    EXPECT_EQ(drawing.placement().board, (TargetRect{0, 28, 2466, 1544}));
    // Changing the target forces a full repaint in one region, with black under the whole target
    // before the board. Positions are doubled and moved down by 28: the score box at 40,736 lands
    // at 80, 736 x 2 + 28 = 1500, and its text grows from 21.75 to 43.5 points.
    EXPECT_EQ(describe(drawing.frame(form)),
              (std::vector<std::string>{
                  "0,0 2466x1600:",
                  "  fill 000000 0,0 2466x1600",
                  "  board 0,28 2466x1544 from 0,0 1233x772",
                  "  text \"SCORE\" 48pt 0000ff 144,1436 210x98",
                  "  fill ffffff 80,1500 322x66",
                  "  fill a0a0a0 80,1500 322x2",
                  "  fill a0a0a0 80,1500 2x66",
                  "  fill 696969 82,1502 318x2",
                  "  fill 696969 82,1502 2x62",
                  "  fill ffffff 80,1564 322x2",
                  "  fill ffffff 400,1500 2x66",
                  "  fill e3e3e3 82,1562 318x2",
                  "  fill e3e3e3 398,1502 2x62",
                  "  text \"0\" 43.5pt 0000ff 84,1504 314x58 inset 4 centred",
                  "  back 48,460 300x300 from 0,0 150x150",
              }));
    // Hit testing goes back through the same placement.
    const PointPx p = drawing.toClient(48 + 10, 460 + 20);
    // The way back takes off the board's offset and divides by the scale: 58 / 2 = 29 across, and
    // (480 - 28) / 2 = 226 down.
    EXPECT_DOUBLE_EQ(p.x, 24 + 5);
    EXPECT_DOUBLE_EQ(p.y, 216 + 10);

    // The same target again changes nothing; asking for everything repaints the whole target.
    drawing.placeOn(2466, 1600);
    EXPECT_TRUE(drawing.frame(form).regions.empty());
    drawing.invalidate();
    EXPECT_EQ(drawing.frame(form).regions.size(), 1u);
}

// The pictures a scale draws from: the laid-out ones up to the laid-out size, else the set just
// above the scale, never past the densest.
TEST(BoardDrawing, APlacementDrawsFromTheSetJustAboveItsScale) {
    const struct {
        double scale;
        int density;
    } cases[] = {{0.3, 1}, {0.99, 1}, {1.0, 1}, {1.0001, 2}, {1.135, 2},
                 {2.0, 2}, {2.33, 3}, {3.0, 3}, {4.5, 3},    {0.0, 1}};
    // The table's values come out as the scale rounded up and held between 1 and 3: 1.135 gives 2,
    // 2.33 gives 3, 4.5 stays at 3, and a scale of 0 still gives 1.
    for (const auto& c : cases) EXPECT_EQ(pictureDensityFor(c.scale), c.density) << c.scale;
    // A 1440 x 900 window at a pixel ratio of 2: the board covers 2875 x 1800 device pixels.
    EXPECT_EQ(pictureDensityFor(placementOn(2875, 1800).scale), 3);
    // The laid-out size has to give a scale of exactly 1, since the table above shows that 1.0001
    // already asks for the denser set.
    EXPECT_EQ(pictureDensityFor(placementOn(kClientWidthPx, kClientHeightPx).scale), 1);
}

// The page's motifs arrive after the first frame: a card turned before its motif came keeps its
// back until it does.
TEST(BoardDrawing, ACardWhosePictureHasNotArrivedKeepsWhatItShowed) {
    BoardWindow form = sparseBoard();
    showCard(form, 9, 400, 300);
    showCard(form, 17, 700, 300, Picture::Star);
    BoardDrawing drawing(boardLayout());
    drawing.setPictureReady(Picture::Cross, false);
    drawing.setPictureReady(Picture::Star, false);
    // Card 9 still shows its back, which is ready. Card 17 has shown nothing before, so there is
    // no earlier picture to fall back on and it is left out.
    const std::vector<std::string> first = describe(drawing.frame(form));
    EXPECT_EQ(std::count(first.begin(), first.end(), "  star 700,300 100x100"), 0)
        << "a card whose picture never arrived is not drawn";

    // Turned and moved in the same step: the move has to show at once, with the old back drawn at
    // the new place, while the turn waits.
    form.box[9].picture = Picture::Cross;
    placeAtPx(form.box[9], 402, 300);
    EXPECT_EQ(describe(drawing.frame(form)),
              (std::vector<std::string>{"400,288 160x176:", "  board 0,0 1233x772",
                                        "  back 402,300 150x150"}));

    drawing.setPictureReady(Picture::Cross, true);
    drawing.setPictureReady(Picture::Star, true);
    // Nothing on the board changed since the last frame, so the pictures becoming ready is enough
    // to repaint. The star's region covers just its own 100x100 at 700,300, grown to 688 to 800
    // across and 288 to 400 down, as no back was ever shown there.
    EXPECT_EQ(describe(drawing.frame(form)),
              (std::vector<std::string>{
                  "688,288 112x112:", "  board 0,0 1233x772", "  star 700,300 100x100",
                  "400,288 160x176:", "  board 0,0 1233x772", "  cross 402,300 150x150"}));
}

// A raster of what each pixel shows (which picture and which of its pixels, which colour, which
// text), painted by executing a frame's draws under their regions' clips.
class ShownRaster {
  public:
    // Zero stands for a pixel never painted. Each kind of draw sets a nonzero tag in the top four
    // bits, so no painted pixel can equal it.
    ShownRaster(int w, int h) : w_(w), h_(h), pixels_(std::size_t(w) * h, 0) {}

    // Pixels outside the frame's regions keep what earlier frames left, as on a real screen.
    // Within a region, later draws overwrite earlier ones, so a wrong order shows up as a
    // difference.
    void execute(const Frame& frame) {
        for (const Region& region : frame.regions)
            for (int i = region.firstDraw; i < region.firstDraw + region.drawCount; ++i)
                execute(frame.draws[i], region.rect, frame);
    }
    bool operator==(const ShownRaster& o) const { return pixels_ == o.pixels_; }
    // The first pixel that differs, for the failure message.
    std::string firstDifference(const ShownRaster& o) const {
        // Both rasters must be the same size, as they are walked with one index. The index turns
        // back into x,y by the width: at 1233 wide, pixel 2470 is 4,2.
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            if (pixels_[i] != o.pixels_[i])
                return std::to_string(i % w_) + "," + std::to_string(i / w_);
        return "none";
    }

  private:
    void execute(const Draw& d, TargetRect clip, const Frame& frame) {
        if (d.kind == DrawKind::Text) clip = intersect(clip, d.rect);
        // A draw reaches only the pixels it shares with its region. When they share none the
        // rectangle has no size and the loops do nothing.
        const TargetRect r = intersect(clip, d.rect);
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                std::uint64_t v = 0;
                switch (d.kind) {
                    case DrawKind::Fill:
                        // Tag 1 on top and the colour in the low 24 bits, so fills of different
                        // colours differ.
                        v = 1ull << 60 | d.colour.r << 16 | d.colour.g << 8 | d.colour.b;
                        break;
                    case DrawKind::Picture: {
                        // Measured from the draw's own rectangle, not from the clip, so a pixel
                        // maps to the same source pixel however small the repainted region is.
                        // With a 150 wide source drawn 225 wide, the pixel 3 from the left shows
                        // source pixel 3 x 150 / 225 = 2.
                        const auto sx =
                            std::uint64_t(d.source.x + (x - d.rect.x) * d.source.w / d.rect.w);
                        const auto sy =
                            std::uint64_t(d.source.y + (y - d.rect.y) * d.source.h / d.rect.h);
                        // Tag 2, then the picture from bit 40, the source x from bit 20 and the
                        // source y below it. The fields stay apart as long as source coordinates
                        // are under 2^20, or 1,048,576.
                        v = 2ull << 60 | std::uint64_t(d.picture) << 40 | sx << 20 | sy;
                        break;
                    }
                    case DrawKind::Text:
                        // Shifting the hash right by 8 clears its top bits, which leaves tag 3
                        // intact. The whole rectangle gets one value, so this tells which string
                        // is shown, not its glyphs, size or colour.
                        v = 3ull << 60 | std::hash<std::string>{}(frame.text(d.text)) >> 8;
                        break;
                }
                pixels_[std::size_t(y) * w_ + x] = v;
            }
        }
    }
    static TargetRect intersect(const TargetRect& a, const TargetRect& b) {
        const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        // Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give the empty
        // rectangle, never one of negative size.
        return x1 > x0 && y1 > y0 ? TargetRect{x0, y0, x1 - x0, y1 - y0} : TargetRect{};
    }

    int w_, h_;
    std::vector<std::uint64_t> pixels_;
};

// Frame after frame of drifting, turning, taking and scoring, what the repainted regions show is
// what a drawing from scratch shows: no region left out, nothing drawn in the wrong order.
TEST(BoardDrawing, RepaintingWhatChangedShowsWhatPaintingEverythingShows) {
    struct Target {
        int w, h;
    };
    // The laid-out size first, then a scale of 1.5, where card edges no longer fall on whole
    // pixels and a region rounded too tightly would leave old pixels behind.
    for (const Target t : {Target{kClientWidthPx, kClientHeightPx}, Target{1850, 1158}}) {
        SCOPED_TRACE(std::to_string(t.w) + "x" + std::to_string(t.h));
        // Seeded anew for each target, so both go through the same steps and a failure can be
        // repeated.
        std::mt19937 random(7);
        auto uniform = [&random](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(random);
        };
        BoardWindow form(boardLayout());
        // Lives through all the steps, because it has to remember what the last frame showed; so
        // does the raster beside it.
        BoardDrawing incremental(boardLayout());
        incremental.placeOn(t.w, t.h);
        ShownRaster shown(t.w, t.h);
        for (int step = 0; step < 60; ++step) {
            for (int i = 0; i < kCardCount; ++i) {
                PictureElement& card = form.box[i];
                // The limits lie beyond the 1233 x 772 board, so cards can drift partly or wholly
                // off its right and bottom edges and the cutting of regions there is exercised
                // too.
                card.left = static_cast<float>(std::clamp(card.left + uniform(-7, 7), 0.0, 1300.0));
                card.top = static_cast<float>(std::clamp(card.top + uniform(-7, 7), 0.0, 800.0));
            }
            // The upper bound is left out of the range and the cast drops the fraction, so the
            // index runs from 0 to kCardCount - 1.
            const int card = int(uniform(0, kCardCount));
            // The remainders spread the events over the steps: a card turns at 1, 6, 11, a back
            // returns at 3, 8, 13, and a card is taken at 10, 21, 32. The score changes at 6, 13,
            // 20, to -70, -35, 0, so its text varies in length and sign. Taken cards stay hidden,
            // though they still move and may still be turned.
            if (step % 5 == 1) form.box[card].picture = motifPicture(motifOf(card));
            if (step % 5 == 3) form.box[card].picture = Picture::CardBack;
            if (step % 11 == 10) form.box[card].visible = false;
            if (step % 7 == 6) form.SCORE.text = std::to_string(step * 5 - 100);
            // Late enough that the remaining steps repaint cards moving under the banner.
            if (step == 50) form.Clear.visible = true;
            shown.execute(incremental.frame(form));

            // A new drawing remembers nothing, so its first frame paints the whole target from the
            // same board and serves as the reference.
            BoardDrawing fresh(boardLayout());
            fresh.placeOn(t.w, t.h);
            ShownRaster everything(t.w, t.h);
            everything.execute(fresh.frame(form));
            // Stops at the first step that differs: later steps would carry the same stale pixels
            // along and hide where the trouble began.
            ASSERT_TRUE(shown == everything)
                << "step " << step << ": first difference at " << shown.firstDifference(everything);
        }
    }
}

TEST(TickPacer, RunsTheTicksDueAtMostSoManyAndDropsTheRest) {
    constexpr double kP = TickPacer::kGranularityMs;
    struct Step {
        double nowMs;
        int maxTicks;
        int ran;
        double nextDueMs;
    };
    // The steps of a case run in order on one pacer, so each starts from where the last left the
    // clock. nextDueMs is the value after the call.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Being slightly late does not move the schedule: a tick run at 2 kP + 1 is still followed by
    // one at 3 kP. When the limit is hit, the schedule restarts from now: with a period of 15.625
    // ms, six ticks are due at 100 ms, four run, two are dropped, and the next is due at 115.625.
    const Case cases[] = {
        {"the first tick a period after the start, then one a period",
         {{kP - 0.01, 4, 0, kP}, {kP, 4, 1, 2 * kP}, {2 * kP + 1, 4, 1, 3 * kP}}},
        {"two periods late: both ticks", {{2 * kP, 4, 2, 3 * kP}}},
        {"a stall: a few ticks, the rest dropped, the next a period after now",
         {{100, 4, 4, 100 + kP}, {100 + kP, 4, 1, 100 + 2 * kP}}},
        {"one a wake-up: the missed ones dropped", {{3 * kP, 1, 1, 3 * kP + kP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickPacer pacer;
        // Starting at 0 makes the first tick due at one period, not at once.
        pacer.start(0);
        for (const Step& s : c.steps) {
            EXPECT_EQ(pacer.due(s.nowMs, s.maxTicks), s.ran) << "at " << s.nowMs;
            EXPECT_DOUBLE_EQ(pacer.nextDueMs(), s.nextDueMs) << "at " << s.nowMs;
        }
    }
}

TEST(TickPacer, AskedPeriodIsDeliveredRoundedUpToTheTimersGranularity) {
    constexpr double kG = TickPacer::kGranularityMs;
    // Whole periods of the granularity, and never fewer than one: 0 and 1 both give one. At 15.625
    // ms a period, 16 needs two, and 100 needs seven (109.375), since six make only 93.75.
    const std::pair<int, double> cases[] = {
        {1, kG}, {0, kG}, {15, kG}, {16, 2 * kG}, {100, 7 * kG}};
    for (const auto& [askedMs, deliveredMs] : cases)
        EXPECT_DOUBLE_EQ(TickPacer::periodFor(askedMs), deliveredMs) << askedMs << " ms asked";
    EXPECT_DOUBLE_EQ(TickPacer::periodFor(boardLayout().timerIntervalMs), 1000.0 / 64)
        << "the board's timer drifts the cards 64 times a second";
}

TEST(TickPacer, AStoppedClockStartsAgainWithNothingOwed) {
    TickPacer pacer;
    EXPECT_EQ(pacer.due(500, 4), 0);  // never started: starts now
    // The call at 500 set the start, so exactly one period later one tick is due.
    EXPECT_EQ(pacer.due(500 + TickPacer::kGranularityMs, 4), 1);
    pacer.pause();
    // After a pause the first call acts as on a new pacer: it runs nothing and makes its own time
    // the new start.
    EXPECT_EQ(pacer.due(60'000, 4), 0);  // a minute hidden: nothing caught up
    EXPECT_EQ(pacer.due(60'000 + TickPacer::kGranularityMs, 4), 1);
    // The argument looks further ahead: the next tick is due 2 periods after 60,000, and 63 more
    // make 65.
    EXPECT_DOUBLE_EQ(pacer.nextDueMs(63), 60'000 + 65 * TickPacer::kGranularityMs);
}

}  // namespace
}  // namespace porukane

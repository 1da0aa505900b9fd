// The built board against the game's own figures: scale, card places, picture sizes and the
// elements' flags and texts as the board is built, before play starts.
#include "board/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_window.h"

namespace porukane {
namespace {

// Checks the freshly built board from two sides: figures as numbers, and flags, pictures and texts
// as state. The first test gathers measurements into a table of Figure rows and compares each
// within its row's tolerance; the second walks the elements and expects the state they have before
// any input. Both build their own BoardWindow from boardLayout(), so neither depends on the other
// or on test order.
struct Figure {
    std::string what;
    double actual;
    double expected;
    // Largest allowed difference either way; 0 demands an exact match, as used for whole pixel
    // sizes.
    double tolerance;
};

TEST(Layout, ScaleAndPlacesMatchTheBoardFigures) {
    const BoardWindow form(boardLayout());
    // A copy, because form is const and card 16 must keep its own picture. The size follows from
    // the picture shown, so swapping it alone takes the card from 150 to 100 px.
    PictureElement starCard = form.box[16];
    starCard.picture = Picture::Star;

    // Places are in board units, sizes in pixels. The scale is 1233/1280 across and 772/800 down,
    // so 1000 units come to 963.28125 px and 600 units to 579 px. Expected values written to two
    // decimals need the wider tolerances.
    const std::vector<Figure> figures = {
        {"left 1000 units in px (963.28125)", boardToPixelsX(1000), 963.28, 0.005},
        {"top 600 units in px", boardToPixelsY(600), 579, 1e-9},
        {"right edge 1280 units in px", boardToPixelsX(1280), 1233, 1e-9},
        {"bottom edge 800 units in px", boardToPixelsY(800), 772, 1e-9},
        {"1233 px across in units", pixelsToBoardX(1233), 1280, 1e-9},
        {"772 px down in units", pixelsToBoardY(772), 800, 1e-9},
        {"card 0 left", form.box[0].left, 697.62, 0.01},
        {"card 0 top", form.box[0].top, 99.48, 0.01},
        {"card 1 left", form.box[1].left, 1046.42, 0.01},
        {"card 16 left", form.box[16].left, 1071.34, 0.01},
        {"card 16 top", form.box[16].top, 58.03, 0.01},
        {"card 17 left", form.box[17].left, 1079.64, 0.01},
        {"card 17 top", form.box[17].top, 555.44, 0.01},
        {"card 19 top", form.box[19].top, 563.73, 0.01},
        {"box(20) left", form.box[20].left, 1079.64, 0.01},
        {"box(20) top", form.box[20].top, 198.96, 0.01},
        {"card face down width px", double(form.box[3].sizePx().width), 150, 0},
        {"card face down height px", double(form.box[3].sizePx().height), 150, 0},
        {"card with the star width px", double(starCard.sizePx().width), 100, 0},
        {"card with the star height px", double(starCard.sizePx().height), 100, 0},
        {"Clear width px", double(form.Clear.sizePx().width), 796, 0},
        {"Clear height px", double(form.Clear.sizePx().height), 150, 0},
        {"Item(0) width px", double(form.Item[0].sizePx.width), 81, 0},
        {"Item(0) height px", double(form.Item[0].sizePx.height), 113, 0},
        {"Item(3) width px", double(form.Item[3].sizePx.width), 113, 0},
        {"Item(3) height px", double(form.Item[3].sizePx.height), 113, 0},
        {"Item(4) width px", double(form.Item[4].sizePx.width), 81, 0},
        {"Label width px", double(form.Label.sizePx.width), 105, 0},
        {"SCORE height px", double(form.SCORE.sizePx.height), 33, 0},
    };
    for (const Figure& f : figures) EXPECT_NEAR(f.actual, f.expected, f.tolerance) << f.what;
}

TEST(Layout, BuiltBoardHasCardsFaceDownInPlayAndEverythingElseAsLaidOut) {
    const BoardWindow form(boardLayout());
    for (int i = 0; i < kCardCount; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_EQ(form.box[i].picture, Picture::CardBack);
        EXPECT_TRUE(form.box[i].visible);
        EXPECT_TRUE(form.box[i].enabled);
    }
    // Index 20 lies just past the cards the loop covers: same picture, but hidden and disabled.
    EXPECT_EQ(form.box[20].picture, Picture::CardBack);
    EXPECT_FALSE(form.box[20].visible);
    EXPECT_FALSE(form.box[20].enabled);

    for (int m = 0; m < kMotifCount; ++m) {
        SCOPED_TRACE("Item " + std::to_string(m));
        EXPECT_EQ(form.Item[m].picture, motifPicture(m));
        EXPECT_FALSE(form.Item[m].visible);
    }
    // The loop compares against motifPicture itself, so this ties one motif to a fixed picture.
    EXPECT_EQ(motifPicture(4), Picture::Star);

    EXPECT_EQ(form.Clear.picture, Picture::Banner);
    EXPECT_FALSE(form.Clear.visible);

    EXPECT_EQ(form.Label.text, "SCORE");
    EXPECT_TRUE(form.Label.visible);
    EXPECT_EQ(form.SCORE.text, "");
    EXPECT_TRUE(form.SCORE.visible);
    // Shown but disabled, unlike the cards, which are both shown and enabled.
    EXPECT_FALSE(form.SCORE.enabled);

    EXPECT_EQ(form.flag, 0);
    EXPECT_EQ(form.sel1, 0);
    EXPECT_EQ(form.sel2, 0);
    EXPECT_EQ(form.scr, 0);
}

}  // namespace
}  // namespace porukane

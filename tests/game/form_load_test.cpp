// The start of play: music first, then one seed, then forty draws that scatter the cards;
// flag and score start at 0 and nothing else on the board is touched.
#include "board/form_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board_dump.h"
#include "test_doubles.h"

namespace porukane {
namespace {

using test::CallJournal;
using test::describe;
using test::kLargestDrawBelowOne;
using test::RecordingSound;
using test::ScriptedRandom;

// Runs the start of play on form with the random source giving these draws.
void loadWith(BoardWindow& form, std::vector<float> draws) {
    ScriptedRandom random(std::move(draws));
    RecordingSound sound;
    Services services{random, sound};
    Form_Load(form, services);
}

struct ScatterCase {
    std::string what;
    float draw;
    float expectedTop;
    float expectedLeft;
};

TEST(FormLoad, ScatterPutsEachDrawAtItsPlaceComputedInDoubleAndStoredAsFloat) {
    ASSERT_EQ(kLargestDrawBelowOne, std::nextafter(1.0f, 0.0f));
    const std::vector<ScatterCase> cases = {
        {"a draw of 0 lands on the margin", 0.0f, 15.0f, 15.0f},
        {"a draw of one half", 0.5f, 265.0f, 515.0f},
        // In double the top rounds up to the closed bound 515; the left stays one float below 1015.
        {"the largest draw", kLargestDrawBelowOne, 515.0f, 1014.99994f},
        // Worked out in float arithmetic both places would come out one float off.
        {"a draw where float arithmetic would differ", 316761.0f / 16777216.0f, 24.4402142f,
         33.8804283f},
    };
    for (const ScatterCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWindow form(boardLayout());
        loadWith(form, std::vector<float>(2 * kCardCount, c.draw));
        for (int i = 0; i < kCardCount; ++i) {
            EXPECT_EQ(form.box[i].top, c.expectedTop) << "card " << i;
            EXPECT_EQ(form.box[i].left, c.expectedLeft) << "card " << i;
        }
    }
}

TEST(FormLoad, DrawsGoTopThenLeftCardByCard) {
    // Draw k is k/64, so every card's top and left say which draw they took.
    std::vector<float> draws;
    for (int k = 0; k < 2 * kCardCount; ++k) draws.push_back(float(k) / 64.0f);
    BoardWindow form(boardLayout());
    loadWith(form, draws);

    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_EQ(form.box[i].top, 500.0f * float(2 * i) / 64.0f + 15.0f) << "card " << i;
        EXPECT_EQ(form.box[i].left, 1000.0f * float(2 * i + 1) / 64.0f + 15.0f) << "card " << i;
    }
}

TEST(FormLoad, MusicStartsFirstThenOneSeedThenFortyDraws) {
    CallJournal journal;
    BoardWindow form(boardLayout());
    ScriptedRandom random(std::vector<float>(2 * kCardCount, 0.25f), &journal);
    RecordingSound sound(&journal);
    Services services{random, sound};
    Form_Load(form, services);

    ASSERT_EQ(sound.calls.size(), 1u);
    ASSERT_TRUE(sound.calls[0].name.has_value());
    EXPECT_EQ(*sound.calls[0].name, "musicbox.wav");
    EXPECT_EQ(sound.calls[0].flags, 9u);  // SND_ASYNC | SND_LOOP, nothing else
    EXPECT_EQ(random.seeds(), 1);

    CallJournal expected = {"playSound(musicbox.wav, 9)", "seed"};
    expected.insert(expected.end(), 2 * kCardCount, "draw");
    EXPECT_EQ(journal, expected);
}

TEST(FormLoad, SetsFlagAndScoreShowsZeroAndLeavesEverythingElseAlone) {
    BoardWindow form(boardLayout());
    // Leftovers that the start of play must overwrite, and sentinels it must not touch.
    form.flag = 2;
    form.scr = -75;
    form.SCORE.text = "junk";
    form.sel1 = 13;
    form.sel2 = 17;
    const BoardWindow before = form;

    loadWith(form, std::vector<float>(2 * kCardCount, 0.75f));

    EXPECT_EQ(form.flag, 0);
    EXPECT_EQ(form.scr, 0);
    EXPECT_EQ(form.SCORE.text, "0");
    EXPECT_EQ(form.sel1, 13);
    EXPECT_EQ(form.sel2, 17);

    EXPECT_EQ(describe(form.box[20]), describe(before.box[20]));
    for (int m = 0; m < kMotifCount; ++m) {
        EXPECT_EQ(describe(form.Item[m]), describe(before.Item[m])) << "Item " << m;
    }
    EXPECT_EQ(describe(form.Clear), describe(before.Clear));
    EXPECT_EQ(form.Label.text, before.Label.text);
    EXPECT_EQ(form.Label.visible, before.Label.visible);
    EXPECT_EQ(form.SCORE.enabled, before.SCORE.enabled);
    // No card is turned, hidden or disabled.
    EXPECT_EQ(test::cardCodes(form), std::string(kCardCount, '.'));
}

TEST(FormLoad, EveryCardStartsWithinTheStartRanges) {
    // Boards of clock-like draws, plus one board of the smallest and one of the largest draws.
    std::mt19937 engine(20241224);
    std::vector<std::vector<float>> boards = {
        std::vector<float>(2 * kCardCount, 0.0f),
        std::vector<float>(2 * kCardCount, kLargestDrawBelowOne)};
    for (int b = 0; b < 200; ++b) {
        std::vector<float> draws;
        for (int k = 0; k < 2 * kCardCount; ++k) {
            draws.push_back(float(engine() >> 8) / 16777216.0f);
        }
        boards.push_back(draws);
    }
    for (const std::vector<float>& draws : boards) {
        BoardWindow form(boardLayout());
        loadWith(form, draws);
        for (int i = 0; i < kCardCount; ++i) {
            const PictureElement& card = form.box[i];
            ASSERT_GE(card.top, 15.0f) << describe(card);
            ASSERT_LE(card.top, 515.0f) << describe(card);
            ASSERT_GE(card.left, 15.0f) << describe(card);
            ASSERT_LE(card.left, 1015.0f) << describe(card);
        }
    }
}

}  // namespace
}  // namespace porukane

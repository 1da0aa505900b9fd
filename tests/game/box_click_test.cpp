// Clicks on cards: picks, pairs taken, misses turned back, the score and its text.
// Scripted sessions are replayed from one table; a long random session checks what every click
// must leave behind.
#include "rules/box_click.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/form_load.h"
#include "board_dump.h"
#include "test_doubles.h"

namespace porukane {
namespace {

using test::dumpPlay;

// A board just after the start of play: cards scattered, flag and score 0, "0" shown.
BoardWindow startedBoard() {
    // All draws are one half, so the twenty cards land on a single spot. The tests here can live
    // with that because box_Click is handed a card index and no position is compared. The 40 draws
    // are two per card, one for its top and one for its left.
    BoardWindow form(boardLayout());
    test::ScriptedRandom random(std::vector<float>(2 * kCardCount, 0.5f));
    test::RecordingSound sound;
    Services services{random, sound};
    Form_Load(form, services);
    return form;
}

// Card codes as the dump writes them: every card face down except the ones listed.
std::string cards(std::initializer_list<std::pair<int, char>> changed) {
    // Starts from twenty dots and overwrites just the listed places, so an expectation also claims
    // that the unlisted cards are face down: {{9, 'U'}} gives nine dots, a U and ten dots. An
    // index must stay within 0..19, because the string is indexed without a bounds check.
    std::string codes(kCardCount, '.');
    for (const auto& [card, code] : changed) codes[card] = code;
    return codes;
}

std::vector<std::int16_t> clicks(std::initializer_list<int> cardsClicked) {
    std::vector<std::int16_t> out;
    for (int c : cardsClicked) out.push_back(static_cast<std::int16_t>(c));
    return out;
}

// first, then the pattern `times` over.
std::vector<std::int16_t> repeated(int first, std::initializer_list<int> pattern, int times) {
    // With first 0 and pattern {4, 0}, card 0 is picked, 4 is the second pick, and the next 0
    // settles the miss and stays up as the new first pick. One pass of the pattern is therefore
    // one miss, and 6600 passes give 6600 * -5 = -33000, below what 16 bits can hold.
    std::vector<std::int16_t> out = {static_cast<std::int16_t>(first)};
    for (int t = 0; t < times; ++t) {
        for (int c : pattern) out.push_back(static_cast<std::int16_t>(c));
    }
    return out;
}

// Cards of one motif are neighbours in groups of four, so clicking in index order pairs 0 with 1,
// 2 with 3 and so on. A pair is taken by the click that follows it: 2 settles 0 and 1, and 18 and
// 19 would stay on the board without the extra click on 19. Ten pairs make the expected 100.
std::vector<std::int16_t> everyCardInOrderThenTheLastAgain() {
    std::vector<std::int16_t> out;
    for (int i = 0; i < kCardCount; ++i) out.push_back(static_cast<std::int16_t>(i));
    out.push_back(kCardCount - 1);
    return out;
}

// The sel1 and sel2 values are compared even when flag says they hold no pick, and the cases
// expect 0 there. As 0 is also a card index, flag has to be read first: 1, 9, 0 means a lone first
// pick of 9, not picks 9 and 0.
struct Expected {
    int flag;
    int sel1;
    int sel2;
    std::int64_t scr;
    std::string scoreText;
    std::string cards;

    // Must match the output of dumpPlay character for character, since the two strings are
    // compared whole; a change to either format has to be made in both.
    std::string dump() const {
        return "flag=" + std::to_string(flag) + " sel1=" + std::to_string(sel1) +
               " sel2=" + std::to_string(sel2) + " scr=" + std::to_string(scr) + " SCORE='" +
               scoreText + "' cards=" + cards;
    }
};

struct Replay {
    std::string what;
    std::int64_t startScore;  // the score, and its text, before the first click
    std::vector<std::int16_t> clicks;
    Expected after;
};

TEST(BoxClick, ScriptedSessionsLeaveTheExpectedBoard) {
    // The second pick never changes the score; the following click settles it. After 3 and 4 the
    // score is still 0, then a click on 12 subtracts 5, turns both back and makes 12 the first
    // pick.
    const std::vector<Replay> replays = {
        {"first click turns the card as first pick",
         0,
         clicks({9}),
         {1, 9, 0, 0, "0", cards({{9, 'U'}})}},
        {"first pick clicked again stays face up as first pick",
         0,
         clicks({9, 9}),
         {1, 9, 0, 0, "0", cards({{9, 'U'}})}},
        {"second pick of the same motif changes no score",
         0,
         clicks({4, 7}),
         {2, 4, 7, 0, "0", cards({{4, 'U'}, {7, 'U'}})}},
        {"second pick of another motif changes no score",
         0,
         clicks({3, 4}),
         {2, 3, 4, 0, "0", cards({{3, 'U'}, {4, 'U'}})}},
        {"match settled on a third card takes the pair and turns that card",
         0,
         clicks({8, 11, 0}),
         {1, 0, 0, 10, "10", cards({{8, 'x'}, {11, 'x'}, {0, 'U'}})}},
        {"miss settled on a third card turns both back and turns that card",
         0,
         clicks({3, 4, 12}),
         {1, 12, 0, -5, "-5", cards({{12, 'U'}})}},
        {"miss settled on the second pick leaves it up as the new first pick",
         0,
         clicks({3, 4, 4}),
         {1, 4, 0, -5, "-5", cards({{4, 'U'}})}},
        {"miss settled on the first pick leaves it up as the new first pick",
         0,
         clicks({3, 4, 3}),
         {1, 3, 0, -5, "-5", cards({{3, 'U'}})}},
        {"a card turned back can be picked again",
         0,
         clicks({3, 4, 12, 3}),
         {2, 12, 3, -5, "-5", cards({{12, 'U'}, {3, 'U'}})}},
        // A card taken in a click never becomes a pick: the click ends with no card turned.
        {"match settled on the second pick takes the pair and turns no card",
         0,
         clicks({8, 11, 11}),
         {0, 0, 0, 10, "10", cards({{8, 'x'}, {11, 'x'}})}},
        {"match settled on the first pick takes the pair and turns no card",
         0,
         clicks({8, 11, 8}),
         {0, 0, 0, 10, "10", cards({{8, 'x'}, {11, 'x'}})}},
        {"after a pair settled on a pick the next click is a fresh first pick",
         0,
         clicks({8, 11, 11, 5}),
         {1, 5, 0, 10, "10", cards({{8, 'x'}, {11, 'x'}, {5, 'U'}})}},
        {"after a pair settled on a pick the next two picks pair as usual",
         0,
         clicks({8, 11, 11, 9, 10, 9}),
         {0, 0, 0, 20, "20", cards({{8, 'x'}, {9, 'x'}, {10, 'x'}, {11, 'x'}})}},
        {"pairs taken one after another empty a motif",
         0,
         clicks({0, 1, 2, 3, 4}),
         {1, 4, 0, 20, "20", cards({{0, 'x'}, {1, 'x'}, {2, 'x'}, {3, 'x'}, {4, 'U'}})}},
        {"the last pair taken leaves every card out of play",
         0,
         everyCardInOrderThenTheLastAgain(),
         {0, 0, 0, 100, "100", std::string(kCardCount, 'x')}},
        {"a pair taken from minus 10 shows a single 0",
         -10,
         clicks({16, 19, 2}),
         {1, 2, 0, 0, "0", cards({{16, 'x'}, {19, 'x'}, {2, 'U'}})}},
        {"a miss below the 16-bit range is shown in full",
         -32765,
         clicks({0, 4, 1}),
         {1, 1, 0, -32770, "-32770", cards({{1, 'U'}})}},
        {"6600 misses count down to -33000",
         0,
         repeated(0, {4, 0}, 6600),
         {1, 0, 0, -33000, "-33000", cards({{0, 'U'}})}},
    };

    for (const Replay& r : replays) {
        BoardWindow form = startedBoard();
        // The number and its text are set together because both are compared afterwards, and cases
        // that start away from zero depend on it: -10 plus one pair must end as 0 and "0".
        form.scr = r.startScore;
        form.SCORE.text = std::to_string(r.startScore);
        for (std::int16_t card : r.clicks) box_Click(form, card);
        // A non-fatal check, so one failing session does not keep the later ones from running.
        EXPECT_EQ(dumpPlay(form), r.after.dump()) << r.what;
    }
}

TEST(BoxClick, CardsAreGivenTheHoldersPictures) {
    // Turning a card shows whatever Item(motif) holds, and turning it back whatever box(20) holds.
    BoardWindow form = startedBoard();
    // Card 9 has motif 2, so this swaps the picture it will be turned to. A board that took the
    // face from the card's index instead of from the holder would show the usual motif.
    form.Item[2].picture = Picture::Star;
    form.box[20].picture = Picture::Banner;

    box_Click(form, 9);
    EXPECT_EQ(form.box[9].picture, Picture::Star);
    EXPECT_EQ(form.box[9].sizePx().width, 100);  // the card takes the size of its new picture

    // Card 0 has motif 0 and card 9 motif 2, so they miss; both stay face up until the click on 12
    // settles them. Item(3) was left alone, which is why 12 still shows its ordinary picture.
    box_Click(form, 0);
    box_Click(form, 12);  // a miss: 9 and 0 turn back
    EXPECT_EQ(form.box[9].picture, Picture::Banner);
    EXPECT_EQ(form.box[0].picture, Picture::Banner);
    EXPECT_EQ(form.box[12].picture, Picture::CandyCane);
}

// What the random session sees of one board, checked after every click.
class PlayWatcher {
  public:
    // Keeps a reference, so the board must outlive the watcher. The counts start at zero, so
    // watching has to begin on a board whose score is 0 with all cards in play.
    explicit PlayWatcher(const BoardWindow& form) : form_(form) {}

    // Has to run before each box_Click: the click changes flag and may disable cards, and
    // afterClick needs the earlier values to tell a settling click from a plain pick.
    void beforeClick() {
        flagBefore_ = form_.flag;
        inPlayBefore_ = inPlay();
    }

    // Checks the board after a click; returns false (after reporting) at the first broken rule.
    bool afterClick(int card) {
        const std::string where = "click " + std::to_string(card) + " on " + dumpPlay(form_);
        const int taken = inPlayBefore_ - inPlay();
        // Two picks were waiting, so this click settled them. The outcome is read from the cards,
        // not from the score: two fewer in play is a pair, none fewer is a miss. That keeps the
        // score check below independent of the score itself.
        if (flagBefore_ == 2) {
            if (taken == 2) {
                ++pairs_;
            } else if (taken == 0) {
                ++misses_;
            } else {
                ADD_FAILURE() << taken << " cards taken by a settling " << where;
                return false;
            }
        } else if (taken != 0) {
            ADD_FAILURE() << taken << " cards taken by a click that settles nothing: " << where;
            return false;
        }

        bool ok = true;
        // Reports a broken rule and carries on, so one bad click can list several; ok remembers
        // whether any failed.
        auto check = [&](bool holds, const char* rule) {
            if (!holds) ADD_FAILURE() << rule << " after " << where;
            ok = ok && holds;
        };
        check(form_.flag >= 0 && form_.flag <= 2, "flag outside 0..2");
        // For example, 3 pairs and 4 misses must show 30 - 20 = 10.
        check(form_.scr == 10 * pairs_ - 5 * misses_, "score differs from pairs and misses");
        check(form_.SCORE.text == std::to_string(form_.scr), "SCORE text differs from scr");

        std::array<int, kMotifCount> inPlayOfMotif{};
        for (int i = 0; i < kCardCount; ++i) {
            const PictureElement& e = form_.box[i];
            // A sel value counts only as far as flag reaches. With flag 1, a sel2 of 0 would
            // otherwise make card 0 look like a pick.
            const bool picked =
                (form_.flag >= 1 && form_.sel1 == i) || (form_.flag == 2 && form_.sel2 == i);
            // Tested before the mark is set below, so it concerns cards taken by earlier clicks;
            // one taken by this click is covered by the next checks.
            if (everTaken_[i]) check(!e.visible && !e.enabled, "a taken card came back");
            if (!e.enabled) {
                everTaken_[i] = true;
                check(!e.visible, "a card out of play is still shown");
                check(!picked, "a card out of play is a pick");
                continue;
            }
            ++inPlayOfMotif[motifOf(i)];
            check(e.visible, "a card in play is hidden");
            const Picture expected = picked ? motifPicture(motifOf(i)) : Picture::CardBack;
            check(e.picture == expected,
                  picked ? "a pick is not face up" : "a card that is no pick is not face down");
        }
        if (form_.flag == 2) check(form_.sel1 != form_.sel2, "both picks are one card");
        // Pairs leave two at a time, so no motif is ever left with a lone card.
        for (int n : inPlayOfMotif) check(n % 2 == 0, "a motif has an odd number of cards in play");
        return ok;
    }

    int inPlay() const {
        int n = 0;
        for (int i = 0; i < kCardCount; ++i) n += form_.box[i].enabled ? 1 : 0;
        return n;
    }

  private:
    const BoardWindow& form_;
    int flagBefore_ = 0;
    int inPlayBefore_ = 0;
    std::int64_t pairs_ = 0;
    std::int64_t misses_ = 0;
    std::array<bool, kCardCount> everTaken_{};
};

TEST(BoxClick, RandomPlayKeepsTheRulesAndEveryGameEndsWithAllCardsTaken) {
    std::mt19937 engine(1225);
    int gamesFinished = 0;
    BoardWindow form = startedBoard();
    // Held by pointer because a class with a reference member cannot be assigned; starting over
    // means building a new watcher.
    auto watcher = std::make_unique<PlayWatcher>(form);

    for (int n = 0; n < 100000; ++n) {
        // Face-up picks are shown and enabled too, so they stay in the list and the session also
        // clicks on cards already picked.
        std::vector<int> playable;
        for (int i = 0; i < kCardCount; ++i) {
            if (form.box[i].visible && form.box[i].enabled) playable.push_back(i);
        }
        // Besides reporting a stuck game, this guards the draw below, where size() - 1 on an empty
        // list would wrap round to a huge index.
        ASSERT_FALSE(playable.empty())
            << "cards in play but none can be clicked: " << dumpPlay(form);
        const int card =
            playable[std::uniform_int_distribution<std::size_t>(0, playable.size() - 1)(engine)];

        watcher->beforeClick();
        box_Click(form, static_cast<std::int16_t>(card));
        ASSERT_TRUE(watcher->afterClick(card)) << "after " << n + 1 << " clicks";

        if (watcher->inPlay() == 0) {
            ASSERT_EQ(test::cardCodes(form).find_first_not_of("x_"), std::string::npos)
                << dumpPlay(form);
            ++gamesFinished;
            // Assigns into the same object, so references to form stay valid, but the old
            // watcher's counts and taken marks belong to the finished game and must be dropped
            // with it.
            form = startedBoard();
            watcher = std::make_unique<PlayWatcher>(form);
        }
    }
    // A stuck game would hold the session to its first board.
    EXPECT_GT(gamesFinished, 1);
}

}  // namespace
}  // namespace porukane

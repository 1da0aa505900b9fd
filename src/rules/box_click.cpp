// The pick state machine. Four checks of flag run in a fixed order, each reading it afresh,
// so the click that settles two picks also turns the clicked card as the next first pick.
#include "rules/box_click.h"

#include <string>

#include "board/decimal_text.h"

namespace porukane {

namespace {

constexpr std::int64_t kPairPoints = 10;
constexpr std::int64_t kMissPenalty = 5;

void showScore(BoardWindow& form) {
    form.SCORE.text = decimalText(form.scr);
}

void turnFaceUp(BoardWindow& form, int card) {
    form.box[card].picture = form.Item[motifOf(card)].picture;
}

void turnFaceDown(BoardWindow& form, int card) {
    form.box[card].picture = form.box[kCardBackHolder].picture;
}

void clearPicks(BoardWindow& form) {
    form.flag = 0;
    form.sel1 = 0;
    form.sel2 = 0;
}

}  // namespace

void box_Click(BoardWindow& form, std::int16_t Index) {
    const int i = Index;

    if (form.flag == 2) {  // two picks turned: this click settles them
        if (motifOf(form.sel1) != motifOf(form.sel2)) {
            turnFaceDown(form, form.sel1);
            turnFaceDown(form, form.sel2);
            clearPicks(form);
            form.scr -= kMissPenalty;
            showScore(form);
        } else {
            form.flag = 3;
        }
    }

    if (form.flag == 3) {  // take the matched pair
        for (int card : {form.sel1, form.sel2}) {
            form.box[card].visible = false;
            form.box[card].enabled = false;
        }
        clearPicks(form);
        form.scr += kPairPoints;
        showScore(form);
    }

    if (form.flag == 1) {  // one pick turned
        if (form.sel1 != i) {
            turnFaceUp(form, i);
            form.flag = 2;
            form.sel2 = i;
        } else {
            // The first pick clicked again: it goes down here and comes straight back up below.
            clearPicks(form);
            turnFaceDown(form, i);
        }
    }

    // No pick: the clicked card becomes the first pick, unless this very click has just taken it.
    // A taken card is hidden for good; picking it would leave an invisible pick on the board
    // and could strand a lone card of its motif, so that the game could never be finished.
    if (form.flag == 0 && form.box[i].enabled) {
        turnFaceUp(form, i);
        form.sel1 = i;
        form.flag = 1;
    }
}

}  // namespace porukane

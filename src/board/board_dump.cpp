// The board as text (board_dump.h).
#include "board/board_dump.h"

namespace porukane {

char cardCode(const BoardWindow& form, int card) {
    const PictureElement& e = form.box[card];
    const bool back = e.picture == Picture::CardBack;
    const bool ownMotif = e.picture == motifPicture(motifOf(card));
    if (e.visible && e.enabled) return back ? '.' : ownMotif ? 'U' : '?';
    if (!e.visible && !e.enabled) return back ? '_' : ownMotif ? 'x' : '?';
    return '?';
}

std::string cardCodes(const BoardWindow& form) {
    std::string codes;
    for (int i = 0; i < kCardCount; ++i) codes += cardCode(form, i);
    return codes;
}

std::string dumpPlay(const BoardWindow& form) {
    return "flag=" + std::to_string(form.flag) + " sel1=" + std::to_string(form.sel1) +
           " sel2=" + std::to_string(form.sel2) + " scr=" + std::to_string(form.scr) + " SCORE='" +
           form.SCORE.text + "' cards=" + cardCodes(form);
}

}  // namespace porukane

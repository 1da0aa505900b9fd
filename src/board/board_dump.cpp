// The board as text (board_dump.h).
#include "board/board_dump.h"

#include "board/decimal_text.h"

namespace porukane {

char cardCode(const BoardWindow& form, int card) {
    const PictureElement& e = form.box[card];
    const bool back = e.picture == Picture::CardBack;
    // The motif follows from the card's index: card 7 gives 7 / 4 = 1, Bow, so any other motif on
    // it reads '?'.
    const bool ownMotif = e.picture == motifPicture(motifOf(card));
    if (e.visible && e.enabled) return back ? '.' : ownMotif ? 'U' : '?';
    if (!e.visible && !e.enabled) return back ? '_' : ownMotif ? 'x' : '?';
    return '?';
}

std::string cardCodes(const BoardWindow& form) {
    std::string codes(kCardCount, '?');
    for (int i = 0; i < kCardCount; ++i) codes[i] = cardCode(form, i);
    return codes;
}

DumpText& DumpText::operator<<(std::string_view s) {
    // Cut character by character once the buffer is full, so the front of an overlong piece is
    // kept.
    for (char c : s)
        if (length_ < kCapacity) text_[length_++] = c;
    return *this;
}

DumpText& DumpText::operator<<(std::int64_t n) {
    // The temporary string lives until the whole statement ends, after its characters have been
    // copied.
    return *this << std::string_view(decimalText(n));
}

void dumpPlay(DumpText& out, const BoardWindow& form) {
    // The number and the box's text are written separately, so a dump shows when they disagree.
    out << "flag=" << form.flag << " sel1=" << form.sel1 << " sel2=" << form.sel2
        << " scr=" << form.scr << " SCORE='" << form.SCORE.text << "' cards=";
    for (int i = 0; i < kCardCount; ++i) out << cardCode(form, i);
}

std::string dumpPlay(const BoardWindow& form) {
    DumpText out;
    dumpPlay(out, form);
    return out.str();
}

}  // namespace porukane

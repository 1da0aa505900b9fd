// The board as text (board_dump.h).
#include "board/board_dump.h"

#include <charconv>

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

void appendNumber(std::string& out, std::int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void appendNumbers(std::string& out, std::initializer_list<int> numbers) {
    for (int n : numbers) {
        out += ' ';
        appendNumber(out, n);
    }
}

std::string dumpPlay(const BoardWindow& form) {
    std::string out = "flag=";
    appendNumber(out, form.flag);
    out += " sel1=";
    appendNumber(out, form.sel1);
    out += " sel2=";
    appendNumber(out, form.sel2);
    out += " scr=";
    appendNumber(out, form.scr);
    out += " SCORE='";
    out += form.SCORE.text;
    out += "' cards=";
    out += cardCodes(form);
    return out;
}

}  // namespace porukane

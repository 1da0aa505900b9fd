// The board in one line of text: the pick state, the score and each card's condition. The tests
// compare boards by it, and a running game's session hands it out (session/board_session.h), so
// a failing check shows what differs at a glance.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "board/board_window.h"

namespace porukane {

// One character per card 0..19:
//   '.' face down (card back, shown, enabled)    'U' face up (its own motif, shown, enabled)
//   'x' taken showing its motif (hidden, disabled) '_' taken showing the card back
//   '?' anything else (a stray picture, or shown but disabled, or hidden but enabled)
char cardCode(const BoardWindow& form, int card);
std::string cardCodes(const BoardWindow& form);

// "flag=F sel1=A sel2=B scr=S SCORE='T' cards=CCCCCCCCCCCCCCCCCCCC"
std::string dumpPlay(const BoardWindow& form);

// A whole number in decimal, and several, each after a space. The dumps are made with these, not
// printf or to_string: the page's core then carries none of the C library's formatting.
void appendNumber(std::string& out, std::int64_t n);
void appendNumbers(std::string& out, std::initializer_list<int> numbers);

}  // namespace porukane

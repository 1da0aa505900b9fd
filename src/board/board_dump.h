// The board in one line of text: the pick state, the score and each card's condition. The tests
// compare boards by it, and a running game's session hands it out (session/board_session.h), so
// a failing check shows what differs at a glance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/board_window.h"

namespace porukane {

// One character per card 0..19:
//   '.' face down (card back, shown, enabled)    'U' face up (its own motif, shown, enabled)
//   'x' taken showing its motif (hidden, disabled) '_' taken showing the card back
//   '?' anything else (a stray picture, or shown but disabled, or hidden but enabled)
char cardCode(const BoardWindow& form, int card);
std::string cardCodes(const BoardWindow& form);

// The dumps' text, written into a buffer of its own: whole numbers (decimal_text.h) and strings,
// with no printf and no growing string, so that the page's core carries none of that code. What
// does not fit is left out.
class DumpText {
  public:
    DumpText& operator<<(std::string_view s);
    DumpText& operator<<(char c) { return *this << std::string_view(&c, 1); }
    DumpText& operator<<(std::int64_t n);
    DumpText& operator<<(int n) { return *this << static_cast<std::int64_t>(n); }
    std::string str() const { return {text_, length_}; }

  private:
    static constexpr std::size_t kCapacity = 4096;
    char text_[kCapacity];
    std::size_t length_ = 0;
};

// "flag=F sel1=A sel2=B scr=S SCORE='T' cards=CCCCCCCCCCCCCCCCCCCC"
void dumpPlay(DumpText& out, const BoardWindow& form);
std::string dumpPlay(const BoardWindow& form);

}  // namespace porukane

// Text dumps of the board window, so a failing comparison shows what differs at a glance.
#pragma once

#include <cstdio>
#include <string>

#include "board/board_window.h"

namespace porukane::test {

inline std::string describe(Picture p) {
    switch (p) {
        case Picture::None:
            return "none";
        case Picture::Board:
            return "board";
        case Picture::CardBack:
            return "back";
        case Picture::Stocking:
            return "stocking";
        case Picture::Bow:
            return "bow";
        case Picture::Cross:
            return "cross";
        case Picture::CandyCane:
            return "cane";
        case Picture::Star:
            return "star";
        case Picture::Banner:
            return "banner";
    }
    return "?";
}

inline std::string describe(const PictureElement& e) {
    char place[64];
    std::snprintf(place, sizeof place, "(%.9g, %.9g)", double(e.left), double(e.top));
    return std::string(place) + " " + describe(e.picture) + (e.visible ? " shown" : " hidden") +
           (e.enabled ? " enabled" : " disabled");
}

inline std::string describe(const PictureBox& e) {
    char place[96];
    std::snprintf(place, sizeof place, "(%.9g, %.9g) %dx%d px", double(e.left), double(e.top),
                  e.sizePx.width, e.sizePx.height);
    return std::string(place) + " " + describe(e.picture) + (e.visible ? " shown" : " hidden") +
           (e.enabled ? " enabled" : " disabled");
}

// One character per card 0..19:
//   '.' face down (card back, shown, enabled)    'U' face up (its own motif, shown, enabled)
//   'x' taken showing its motif (hidden, disabled) '_' taken showing the card back
//   '?' anything else (a stray picture, or shown but disabled, or hidden but enabled)
inline char cardCode(const BoardWindow& form, int card) {
    const PictureElement& e = form.box[card];
    const bool back = e.picture == Picture::CardBack;
    const bool ownMotif = e.picture == motifPicture(motifOf(card));
    if (e.visible && e.enabled) return back ? '.' : ownMotif ? 'U' : '?';
    if (!e.visible && !e.enabled) return back ? '_' : ownMotif ? 'x' : '?';
    return '?';
}

inline std::string cardCodes(const BoardWindow& form) {
    std::string codes;
    for (int i = 0; i < kCardCount; ++i) codes += cardCode(form, i);
    return codes;
}

// The pick state, the score and every card, in one line.
inline std::string dumpPlay(const BoardWindow& form) {
    return "flag=" + std::to_string(form.flag) + " sel1=" + std::to_string(form.sel1) +
           " sel2=" + std::to_string(form.sel2) + " scr=" + std::to_string(form.scr) + " SCORE='" +
           form.SCORE.text + "' cards=" + cardCodes(form);
}

}  // namespace porukane::test

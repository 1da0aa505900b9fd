// Text dumps of the board window's elements for the tests, beside the board's own one-line dump
// (board/board_dump.h), so a failing comparison shows what differs at a glance.
#pragma once

#include <cstdio>
#include <string>

#include "board/board_dump.h"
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

// The board's own one-line dump, as the game's session hands it out.
using porukane::cardCodes;
using porukane::dumpPlay;

}  // namespace porukane::test

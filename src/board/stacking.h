// Which element lies above which: the one order that drawing and hit testing both follow.
#pragma once

#include <array>

#include "board/layout.h"

namespace porukane {

enum class StackedKind { Label, Score, Card, Banner };

struct Stacked {
    StackedKind kind;
    int card = -1;  // for a card: its index in box
};

inline constexpr int kStackedCount = 2 + kCardCount + 1;

// Bottom to top, above the background: Label, SCORE, box(19) .. box(0), Clear. Cards thus lie
// over the label they can drift onto, card 0 over every other card, and the banner over all.
inline constexpr std::array<Stacked, kStackedCount> kStackBottomToTop = [] {
    std::array<Stacked, kStackedCount> stack{};
    int k = 0;
    stack[k++] = {StackedKind::Label};
    stack[k++] = {StackedKind::Score};
    for (int card = kCardCount - 1; card >= 0; --card) stack[k++] = {StackedKind::Card, card};
    stack[k++] = {StackedKind::Banner};
    return stack;
}();

}  // namespace porukane

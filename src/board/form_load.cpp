// The start of play: runs once, after the window is built and before it is shown.
#include "board/form_load.h"

#include "board/decimal_text.h"

namespace porukane {

namespace {
constexpr double kScatterTopRange = 500;    // tops land in [15, 515]
constexpr double kScatterLeftRange = 1000;  // lefts land in [15, 1015]
constexpr double kScatterMargin = 15;
}  // namespace

void Form_Load(BoardWindow& form, Services& services) {
    services.sound.playSound("musicbox.wav", SND_ASYNC | SND_LOOP);
    services.random.seedFromClock();
    // Top before left, card by card: forty draws in all.
    for (int i = 0; i < kCardCount; ++i) {
        form.box[i].top =
            static_cast<float>(kScatterTopRange * services.random.draw() + kScatterMargin);
        form.box[i].left =
            static_cast<float>(kScatterLeftRange * services.random.draw() + kScatterMargin);
    }
    form.flag = 0;
    form.scr = 0;
    form.SCORE.text = decimalText(form.scr);
}

}  // namespace porukane

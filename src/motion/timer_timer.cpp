// Every tick each card takes an unbiased random step on both axes, held within the drift limits;
// once no card is in play the banner shows and the music stops.
#include "motion/timer_timer.h"

namespace porukane {

namespace {

constexpr float kTopLimit = 600;    // board units
constexpr float kLeftLimit = 1000;  // board units

// The step r1 + 6 r2 - 7 r3 lies strictly within (-7, +7) and averages 0.
float drifted(float position, RandomSource& random) {
    const double r1 = random.draw();
    const double r2 = random.draw();
    const double r3 = random.draw();
    return static_cast<float>(((r1 + position) + 6 * r2) - 7 * r3);
}

void holdWithin(float& position, float upperLimit) {
    if (position < 0) position = 0;
    if (position > upperLimit) position = upperLimit;
}

}  // namespace

void Timer_Timer(BoardWindow& form, Services& services) {
    // Taken cards move too: every card uses its six draws on every tick.
    for (int i = 0; i < kCardCount; ++i) {
        PictureElement& card = form.box[i];
        card.top = drifted(card.top, services.random);
        holdWithin(card.top, kTopLimit);
        card.left = drifted(card.left, services.random);
        holdWithin(card.left, kLeftLimit);
    }

    bool cardsLeft = false;
    for (int j = 0; j < kCardCount; ++j) {
        if (form.box[j].enabled) cardsLeft = true;
    }
    if (!cardsLeft) {
        form.Clear.visible = true;
        services.sound.playSound(nullptr, 0);
    }
}

}  // namespace porukane

// The game's three handlers, watched: every box_Click is counted and followed by a check of the
// pick invariants, and every sound call is recorded on its way to the real sound service.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/form_load.h"
#include "motion/timer_timer.h"
#include "platform/board_app.h"
#include "rules/box_click.h"

namespace porukane::robustness {

struct Watch {
    int clicks = 0;             // box_Click calls
    int lastIndex = -1;         // the card the last call was for
    int misses = 0;             // settles of two different motifs
    std::atomic<int> ticks{0};  // Timer_Timer calls (read by other threads)
    std::vector<std::string> soundCalls;
};

inline Watch* watch = nullptr;

// Records each call, then hands it on.
class RecordingSound final : public SoundService {
  public:
    explicit RecordingSound(SoundService& real) : real_(real) {}
    void playSound(const char* name, std::uint32_t flags) override {
        if (watch) watch->soundCalls.push_back(name ? name : "(stop)");
        real_.playSound(name, flags);
    }

  private:
    SoundService& real_;
};

inline int takenCards(const BoardWindow& form) {
    int taken = 0;
    for (int i = 0; i < kCardCount; ++i) taken += form.box[i].enabled ? 0 : 1;
    return taken;
}

// The pick state a player can reach, whatever the clicks: one or two cards turned, or none; the
// score is ten a pair taken less five a miss, and the score box shows it.
inline void expectPickInvariants(const BoardWindow& form, int misses) {
    EXPECT_TRUE(form.flag == 0 || form.flag == 1 || form.flag == 2) << "flag " << form.flag;
    if (form.flag == 2) {
        EXPECT_NE(form.sel1, form.sel2);
    }
    const int taken = takenCards(form);
    EXPECT_EQ(taken % 2, 0) << "an odd number of cards taken";
    EXPECT_EQ(form.scr, 10 * (taken / 2) - 5 * misses);
    EXPECT_EQ(form.SCORE.text, std::to_string(form.scr));
}

inline void watchedFormLoad(BoardWindow& form, Services& services) {
    RecordingSound sound(services.sound);
    Services watched{services.random, sound};
    Form_Load(form, watched);
}

inline void watchedClick(BoardWindow& form, std::int16_t index) {
    if (watch) {
        ++watch->clicks;
        watch->lastIndex = index;
        if (form.flag == 2 && motifOf(form.sel1) != motifOf(form.sel2)) ++watch->misses;
    }
    box_Click(form, index);
    if (watch) expectPickInvariants(form, watch->misses);
}

inline void watchedTimer(BoardWindow& form, Services& services) {
    if (watch) ++watch->ticks;
    RecordingSound sound(services.sound);
    Services watched{services.random, sound};
    Timer_Timer(form, watched);
}

inline constexpr Handlers kWatchedHandlers{watchedFormLoad, watchedClick, watchedTimer};

}  // namespace porukane::robustness

// A million ticks with the run's real random source: every card stays within its drift limits
// (and does reach them), and the ticks take no memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "board/clock_random.h"
#include "board/form_load.h"
#include "motion/timer_timer.h"
#include "rules/box_click.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The pair above allocates with malloc, so free is the match (GCC cannot see that through new).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace porukane {
namespace {

class Silence final : public SoundService {
  public:
    void playSound(const char*, std::uint32_t) override {}
};

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    ADD_FAILURE() << "no VmRSS in /proc/self/status";
    return 0;
}

struct Range {
    float low = 1e9f, high = -1e9f;
    void add(float v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

TEST(LongRun, AMillionTicksHoldEveryCardWithinItsLimitsWithoutTakingMemory) {
    constexpr long kTicks = 1'000'000;
    constexpr long kWarmup = 10'000;
    BoardWindow form(boardLayout());
    ClockRandom random;
    Silence silence;
    Services services{random, silence};
    Form_Load(form, services);
    // Take the pair 0 and 1 and turn 2: taken cards drift on too, hidden.
    for (int card : {0, 1, 2}) box_Click(form, static_cast<std::int16_t>(card));
    ASSERT_FALSE(form.box[0].enabled);

    std::array<Range, kCardCount> tops, lefts;
    auto everyWallMet = [&] {
        for (int i = 0; i < kCardCount; ++i)
            if (tops[i].low > 0 || tops[i].high < 600 || lefts[i].low > 0 || lefts[i].high < 1000)
                return false;
        return true;
    };
    long rssAfterWarmup = 0;
    long allocationsAfterWarmup = 0;
    // A million ticks at least. A card's walk crosses the board in some 150,000 ticks on average,
    // so one of the eighty walls may still be unmet after a million (it happened, to a card that
    // got no further right than 851): the walk goes on, up to twenty million ticks, until every
    // card has met all four.
    for (long t = 1; t <= kTicks || (t <= 20 * kTicks && !everyWallMet()); ++t) {
        Timer_Timer(form, services);
        for (int i = 0; i < kCardCount; ++i) {
            const PictureElement& card = form.box[i];
            if (!(card.top >= 0 && card.top <= 600 && card.left >= 0 && card.left <= 1000)) {
                FAIL() << "tick " << t << ": card " << i << " at top " << card.top << ", left "
                       << card.left;
            }
            tops[i].add(card.top);
            lefts[i].add(card.left);
        }
        if (t == kWarmup) {
            rssAfterWarmup = residentKiB();
            allocationsAfterWarmup = allocations;
        }
    }
    EXPECT_EQ(allocations - allocationsAfterWarmup, 0) << "the ticks allocate";
    EXPECT_LE(residentKiB(), rssAfterWarmup + 1024) << "resident memory grew over the ticks";

    // A long random walk meets its walls: the limits are reached, never passed.
    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_EQ(tops[i].low, 0.0f) << i;
        EXPECT_EQ(tops[i].high, 600.0f) << i;
        EXPECT_EQ(lefts[i].low, 0.0f) << i;
        EXPECT_EQ(lefts[i].high, 1000.0f) << i;
    }
    EXPECT_FALSE(form.Clear.visible);
}

}  // namespace
}  // namespace porukane

// The run's random source: draws in [0, 1) with 24 exact bits, seeded from the clock.
#include "board/clock_random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace porukane {
namespace {

TEST(ClockRandom, DrawsAreBelowOneWith24ExactBitsAndSpreadOverTheRange) {
    ClockRandom random;
    random.seedFromClock();
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0;
    constexpr int kDraws = 1 << 20;
    for (int n = 0; n < kDraws; ++n) {
        const float r = random.draw();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const double scaled = double(r) * 16777216.0;  // 2^24
        ASSERT_EQ(scaled, std::floor(scaled)) << "draw " << r << " has more than 24 bits";
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        sum += r;
    }
    // A stuck or narrowed source would fail these by a wide margin.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(ClockRandom, SeedsTakenAtDifferentTimesGiveDifferentSequences) {
    ClockRandom first;
    first.seedFromClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ClockRandom second;
    second.seedFromClock();

    std::vector<float> a;
    std::vector<float> b;
    for (int n = 0; n < 8; ++n) {
        a.push_back(first.draw());
        b.push_back(second.draw());
    }
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace porukane

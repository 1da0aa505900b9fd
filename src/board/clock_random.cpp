// A draw takes the top 24 bits of a 32-bit value, so it is exact in a float and never reaches 1.0
// (std::generate_canonical<float> can round up to 1.0).
#include "board/clock_random.h"

#include <chrono>

namespace porukane {

void ClockRandom::seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    std::seed_seq seed{static_cast<unsigned>(ticks), static_cast<unsigned>(ticks >> 32)};
    engine_.seed(seed);
}

float ClockRandom::draw() {
    constexpr float kOneOver2To24 = 1.0f / 16777216.0f;
    return static_cast<float>(engine_() >> 8) * kOneOver2To24;
}

}  // namespace porukane

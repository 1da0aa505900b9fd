// A draw takes the top 24 bits of a 32-bit value, so it is exact in a float and never reaches 1.0
// (std::generate_canonical<float> can round up to 1.0).
#include "board/clock_random.h"

#include <chrono>
#include <cstdint>

namespace porukane {

void ClockRandom::seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The clock's nanoseconds folded into the engine's own 32-bit seed: as good a start for the
    // cards as a seed sequence, and 1.5 KB less in the page's core than std::seed_seq brings.
    engine_.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

float ClockRandom::draw() {
    constexpr float kOneOver2To24 = 1.0f / 16777216.0f;
    return static_cast<float>(engine_() >> 8) * kOneOver2To24;
}

}  // namespace porukane

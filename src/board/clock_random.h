// The run's random source: seeded once from the clock, 24 random bits a draw.
#pragma once

#include <random>

#include "board/services.h"

namespace porukane {

class ClockRandom final : public RandomSource {
  public:
    void seedFromClock() override;
    float draw() override;

  private:
    std::mt19937 engine_;
};

}  // namespace porukane

// What the handlers ask of the platform besides the board window: a random source and sound.
// The platform implements these; the board, the rules and the motion only see the interfaces.
#pragma once

#include <cstdint>

namespace porukane {

// One random sequence for the whole run.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    // The next value, uniform in [0, 1): never 1.0.
    virtual float draw() = 0;
};

// The classic sound call's flags.
inline constexpr std::uint32_t SND_ASYNC = 0x0001;
inline constexpr std::uint32_t SND_LOOP = 0x0008;

class SoundService {
  public:
    virtual ~SoundService() = default;
    // name: a bare file name to start playing; nullptr stops whatever plays. Failures stay silent.
    virtual void playSound(const char* name, std::uint32_t flags) = 0;
};

struct Services {
    RandomSource& random;
    SoundService& sound;
};

}  // namespace porukane

// The timer's pacing, for every front end's loop: the layout asks for a period (1 ms), and the
// classic desktop timer delivers it rounded up to its granularity, 64 ticks a second, which gives
// the cards their slow drift.
#pragma once

#include <algorithm>
#include <cmath>

namespace porukane {

class TickPacer {
  public:
    // The classic desktop timer's granularity.
    static constexpr double kGranularityMs = 1000.0 / 64;

    // The period a timer asked for requestedMs delivers: that, rounded up to whole granules.
    static double periodFor(int requestedMs) {
        return std::max(1.0, std::ceil(requestedMs / kGranularityMs)) * kGranularityMs;
    }

    explicit TickPacer(double periodMs = kGranularityMs) : periodMs_(periodMs) {}
    double periodMs() const { return periodMs_; }
    double ticksPerSecond() const { return 1000.0 / periodMs_; }

    // Starts the clock at nowMs (any monotonic clock, in milliseconds): the first tick is due a
    // period later.
    void start(double nowMs) { nextMs_ = nowMs + periodMs_; }
    // Stops the clock (a hidden page): the next due() starts it again, with nothing owed.
    void pause() { nextMs_ = -1; }
    bool running() const { return nextMs_ >= 0; }

    // How many ticks to run now: those due by nowMs, at most maxTicks. Older ones are dropped, so
    // a stall or a hidden tab is never caught up in a burst. A stopped clock starts and runs none.
    int due(double nowMs, int maxTicks) {
        if (!running()) {
            start(nowMs);
            return 0;
        }
        int n = 0;
        for (; n < maxTicks && nowMs >= nextMs_; ++n) nextMs_ += periodMs_;
        if (nowMs >= nextMs_) nextMs_ = nowMs + periodMs_;
        return n;
    }

    // When the next tick is due; ticksAhead more periods for a later one.
    double nextDueMs(int ticksAhead = 0) const { return nextMs_ + ticksAhead * periodMs_; }

  private:
    double periodMs_;
    double nextMs_ = -1;
};

}  // namespace porukane

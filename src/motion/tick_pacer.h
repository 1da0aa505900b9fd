// The timer's pacing, for every front end's loop: the layout asks for 1 ms, and the classic
// desktop timer delivers 64 ticks a second, which gives the cards their slow drift.
#pragma once

namespace porukane {

class TickPacer {
  public:
    static constexpr double kTicksPerSecond = 64;
    static constexpr double kPeriodMs = 1000.0 / kTicksPerSecond;

    // Starts the clock at nowMs (any monotonic clock, in milliseconds): the first tick is due a
    // period later.
    void start(double nowMs) { nextMs_ = nowMs + kPeriodMs; }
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
        for (; n < maxTicks && nowMs >= nextMs_; ++n) nextMs_ += kPeriodMs;
        if (nowMs >= nextMs_) nextMs_ = nowMs + kPeriodMs;
        return n;
    }

    // When the next tick is due; ticksAhead more periods for a later one.
    double nextDueMs(int ticksAhead = 0) const { return nextMs_ + ticksAhead * kPeriodMs; }

  private:
    double nextMs_ = -1;
};

}  // namespace porukane

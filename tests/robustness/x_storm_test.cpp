// Clicks at about a hundred a second through the real X window (xdotool under Xvfb), with the
// game's own event loop running: X delivers every press and release to the game once, the pick
// invariants hold after every box_Click, and the timer keeps its pace while the storm lasts,
// measured against a quiet stretch of the same run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "watched_handlers.h"
// After the game's headers: Xlib defines None.
#include <SDL_syswm.h>

namespace porukane::robustness {
namespace {

std::atomic<int> presses{0};
std::atomic<int> releases{0};

int countButtons(void*, SDL_Event* e) {
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT) ++presses;
    if (e->type == SDL_MOUSEBUTTONUP && e->button.button == SDL_BUTTON_LEFT) ++releases;
    return 1;
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

TEST(XStorm, ClicksThroughTheRealWindowAreAllDeliveredAndTheTimerKeepsItsPace) {
    const int seconds = std::getenv("STORM_SECONDS") ? std::atoi(std::getenv("STORM_SECONDS")) : 15;
    const int kClicks = 100 * seconds;
    Watch seen;
    watch = &seen;
    auto app = BoardApp::open(boardLayout(), kWatchedHandlers);
    ASSERT_TRUE(app);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(app->window(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    const unsigned long wid = info.info.x11.window;
    SDL_AddEventWatch(countButtons, nullptr);

    // Points far enough apart (beyond SDL's double-click radius) that no click is a double-click.
    std::mt19937 rng(1225);
    std::string command = "exec xdotool";
    for (int n = 0; n < kClicks; ++n) {
        const int x = std::uniform_int_distribution<int>(n % 2 ? 40 : 600, n % 2 ? 560 : 1100)(rng);
        const int y = std::uniform_int_distribution<int>(20, 720)(rng);
        command += " mousemove --window " + std::to_string(wid) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click --delay 1 1 sleep 0.009";
    }

    double quietRate = 0, stormRate = 0, stormSeconds = 0;
    int xdotoolStatus = -1;
    bool delivered = false;
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto t0 = Clock::now();
        int ticks0 = seen.ticks;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        quietRate = (seen.ticks - ticks0) / secondsSince(t0);

        t0 = Clock::now();
        ticks0 = seen.ticks;
        xdotoolStatus = std::system(command.c_str());
        stormSeconds = secondsSince(t0);
        stormRate = (seen.ticks - ticks0) / stormSeconds;
        // The last events reach the game within moments, or the window stopped answering.
        for (int i = 0; i < 100 && !(delivered = releases >= kClicks); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    app->run();
    player.join();
    SDL_DelEventWatch(countButtons, nullptr);

    ASSERT_EQ(xdotoolStatus, 0);
    EXPECT_TRUE(delivered) << "the game was still behind after 5 s";
    EXPECT_EQ(presses, kClicks) << "presses lost or doubled";
    EXPECT_EQ(releases, kClicks) << "releases lost or doubled";
    EXPECT_GT(seen.clicks, 0) << "no click ever reached a card";
    EXPECT_LE(seen.clicks, kClicks) << "more clicks on cards than clicks";
    expectPickInvariants(app->form(), seen.misses);
    EXPECT_GT(stormRate, quietRate / 2)
        << "ticks a second: " << quietRate << " quiet, " << stormRate << " while clicking";
    std::printf(
        "%d clicks in %.1f s (%.0f a second); %d reached a card; %.1f ticks a second quiet, %.1f "
        "clicking\n",
        kClicks, stormSeconds, kClicks / stormSeconds, seen.clicks, quietRate, stormRate);
    app.reset();
    watch = nullptr;
}

}  // namespace
}  // namespace porukane::robustness

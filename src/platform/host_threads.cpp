// The desktop's side of host.h: a worker thread, and the window's likely pixel format.
#include <SDL.h>

#include <future>
#include <memory>

#include "platform/host.h"

namespace porukane {

std::function<void()> startBeside(std::function<void()> job) {
    // Shared, so that the waiter can be copied; the last copy's end waits for the job, as a
    // future from std::async does.
    auto done = std::make_shared<std::future<void>>(std::async(std::launch::async, std::move(job)));
    return [done] {
        if (done->valid()) done->get();
    };
}

std::uint32_t likelyWindowPixelFormat() {
    return SDL_PIXELFORMAT_RGB888;
}

}  // namespace porukane

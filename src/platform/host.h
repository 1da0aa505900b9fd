// What the desktop offers the board window besides sound and fonts: worker threads, and the
// window's likely pixel format (host_threads.cpp).
#pragma once

#include <cstdint>
#include <functional>

namespace porukane {

// Starts job on a worker thread beside the caller and returns what waits for its end.
std::function<void()> startBeside(std::function<void()> job);

// The window surface's pixel format as far as it can be known before the window exists (an
// SDL_PIXELFORMAT_* value): the X server's on a 24-bit display.
std::uint32_t likelyWindowPixelFormat();

}  // namespace porukane

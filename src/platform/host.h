// What the systems the board window runs on offer it, besides sound and fonts: worker threads,
// a resizable window, the window's likely pixel format (host_threads.cpp).
#pragma once

#include <cstdint>
#include <functional>

namespace porukane {

// Starts job beside the caller and returns what waits for its end: on a worker thread where
// there are threads, or at once, in line, where there are none.
std::function<void()> startBeside(std::function<void()> job);

// Whether the window may be resized, the board scaling within it.
bool windowResizable();

// The window surface's pixel format as far as it can be known before the window exists (an
// SDL_PIXELFORMAT_* value): the X server's on a 24-bit display.
std::uint32_t likelyWindowPixelFormat();

}  // namespace porukane

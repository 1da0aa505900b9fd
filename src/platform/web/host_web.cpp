// The browser's side of host.h: no threads, and a canvas the page scales.
#include <SDL.h>

#include "platform/host.h"

namespace porukane {

std::function<void()> startBeside(std::function<void()> job) {
    job();
    return [] {};
}

bool windowResizable() {
    return false;
}

// SDL's canvas framebuffer: its words are copied as they are into the canvas's RGBA bytes.
std::uint32_t likelyWindowPixelFormat() {
    return SDL_PIXELFORMAT_BGR888;
}

}  // namespace porukane

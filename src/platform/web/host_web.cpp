// The browser's side of host.h: no threads, and a canvas the page scales.
#include "platform/host.h"

namespace porukane {

std::function<void()> startBeside(std::function<void()> job) {
    job();
    return [] {};
}

bool windowResizable() {
    return false;
}

}  // namespace porukane

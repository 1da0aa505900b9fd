// What the systems the board window runs on offer it, besides sound and fonts: threads on the
// desktop, none in the browser (they need cross-origin isolation headers that most hosts do not
// send). host_threads.cpp or web/host_web.cpp, chosen by the build.
#pragma once

#include <functional>

namespace porukane {

// Starts job beside the caller and returns what waits for its end: on a worker thread where
// there are threads, or at once, in line, where there are none.
std::function<void()> startBeside(std::function<void()> job);

// Whether the window may be resized, the board scaling within it. A page's canvas keeps the
// board's size: the page scales it.
bool windowResizable();

}  // namespace porukane

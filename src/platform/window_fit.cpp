#include "platform/window_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/layout.h"

namespace porukane {

WindowFit fitWindow(ScreenRect usable, FrameEdges frame, double scale) {
    if (!(scale > 0)) scale = 1;
    const int wantW = static_cast<int>(std::lround(kClientWidthPx * scale));
    const int wantH = static_cast<int>(std::lround(kClientHeightPx * scale));
    WindowFit fit;
    fit.client = {0, 0, wantW, wantH};
    // Nothing reported: the window opens as it always has.
    if (usable.w <= 0 || usable.h <= 0) return fit;

    const int roomW = usable.w - frame.left - frame.right;
    const int roomH = usable.h - frame.top - frame.bottom;
    // Centred in the room the frame leaves; a client larger than that room keeps its title bar on
    // the screen, at the usable area's top left.
    const auto place = [&](int w, int h) {
        fit.client = {usable.x + frame.left + std::max(0, (roomW - w) / 2),
                      usable.y + frame.top + std::max(0, (roomH - h) / 2), w, h};
    };
    if (wantW <= roomW && wantH <= roomH) {
        place(wantW, wantH);
        return fit;
    }

    // The side that runs out of room first sets the size, the other follows the aspect, rounded
    // down so that it stays inside.
    int w, h;
    if (std::int64_t{roomW} * kClientHeightPx <= std::int64_t{roomH} * kClientWidthPx) {
        w = roomW;
        h = static_cast<int>(std::int64_t{roomW} * kClientHeightPx / kClientWidthPx);
    } else {
        h = roomH;
        w = static_cast<int>(std::int64_t{roomH} * kClientWidthPx / kClientHeightPx);
    }
    // A usable area too small to be true: no smaller than a quarter of the laid-out area.
    constexpr int kLeastW = (kClientWidthPx + 1) / 2;
    constexpr int kLeastH = kClientHeightPx / 2;
    if (w < kLeastW || h < kLeastH) {
        w = kLeastW;
        h = kLeastH;
    }
    fit.fitted = true;
    place(w, h);
    return fit;
}

}  // namespace porukane

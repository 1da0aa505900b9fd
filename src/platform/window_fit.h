// Where the window opens: at the laid-out client size when it fits the screen's usable area (the
// screen less taskbars and panels), otherwise at the largest size of the same aspect whose frame
// fits, centred there. Plain arithmetic, no SDL: the caller asks the system for the figures.
#pragma once

namespace porukane {

// Pixels of the desktop.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the window's frame adds around its client area: the title bar on top, the borders around.
struct FrameEdges {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The frame assumed when the system does not report one (no window manager yet, or the window is
// not mapped): a tall title bar and wide borders, at 100 %; scaled with the display.
inline constexpr FrameEdges kEstimatedFrame{40, 8, 8, 8};

struct WindowFit {
    // Whether the client is smaller than the laid-out size at the display's scale.
    bool fitted = false;
    // The client area on the desktop: centred in the usable area when there is one reported;
    // without one client.x and client.y mean nothing, and the system places the window.
    ScreenRect client;
};

// usable: the usable area, empty when the system reports none;
// frame: the window's frame at the display's scale;
// scale: the display's scale (1.5 at 150 %): the laid-out client is that much larger in pixels.
// The client never gets smaller than half the laid-out width and height (a quarter of its area),
// however small the usable area says it is.
WindowFit fitWindow(ScreenRect usable, FrameEdges frame, double scale);

}  // namespace porukane

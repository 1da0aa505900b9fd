// Where the window opens, from the usable area, the frame and the display's scale: unchanged
// wherever the laid-out client fits, else the largest client of its aspect whose frame fits,
// centred. The expected figures are worked out by hand from the room the frame leaves.
#include "platform/window_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace porukane {
namespace {

// Frames as Windows 10 draws them: a 31 px title bar and 8 px borders at 100 %, scaled.
constexpr FrameEdges kFrame100{31, 8, 8, 8};
constexpr FrameEdges kFrame125{39, 10, 10, 10};
constexpr FrameEdges kFrame150{46, 12, 12, 12};
constexpr FrameEdges kFrame200{62, 16, 16, 16};

struct FitCase {
    std::string name;
    ScreenRect usable;
    FrameEdges frame;
    double scale;
    bool fitted;
    ScreenRect client;  // x and y: centred in the room, checked where the area is reported
    bool frameInside;   // false only where the least size is larger than the usable area
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowFitTable : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitTable, SizeAndPlace) {
    const FitCase& c = GetParam();
    const WindowFit fit = fitWindow(c.usable, c.frame, c.scale);
    EXPECT_EQ(fit.fitted, c.fitted);
    EXPECT_EQ(fit.client.w, c.client.w);
    EXPECT_EQ(fit.client.h, c.client.h);
    if (c.usable.w > 0 && c.usable.h > 0) {
        EXPECT_EQ(fit.client.x, c.client.x);
        EXPECT_EQ(fit.client.y, c.client.y);
    }
    // The aspect is the laid-out 1233 : 772, to within a pixel of height.
    EXPECT_LT(std::abs(fit.client.h * 1233 - fit.client.w * 772), 1233)
        << fit.client.w << " x " << fit.client.h;
    if (c.usable.w > 0 && c.usable.h > 0 && c.frameInside) {
        EXPECT_GE(fit.client.x - c.frame.left, c.usable.x);
        EXPECT_GE(fit.client.y - c.frame.top, c.usable.y);
        EXPECT_LE(fit.client.x + fit.client.w + c.frame.right, c.usable.x + c.usable.w);
        EXPECT_LE(fit.client.y + fit.client.h + c.frame.bottom, c.usable.y + c.usable.h);
    }
    if (fit.fitted) {
        // Never below a quarter of the laid-out area, never above the size it would have had.
        EXPECT_GE(fit.client.w, 617);
        EXPECT_GE(fit.client.h, 386);
        EXPECT_LE(fit.client.w, static_cast<int>(1233 * c.scale + 0.5));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFitTable,
    testing::Values(
        // 1366 x 768 with a 40 px taskbar: room 1350 x 689, the height decides.
        FitCase{
            "laptop_1366x728", {0, 0, 1366, 728}, kFrame100, 1.0, true, {133, 31, 1100, 689}, true},
        FitCase{
            "fullhd_100", {0, 0, 1920, 1040}, kFrame100, 1.0, false, {343, 145, 1233, 772}, true},
        FitCase{
            "fullhd_125", {0, 0, 1920, 1040}, kFrame125, 1.25, false, {189, 52, 1541, 965}, true},
        // 1850 x 1158 wanted, room 1896 x 982.
        FitCase{"fullhd_150", {0, 0, 1920, 1040}, kFrame150, 1.5, true, {176, 46, 1568, 982}, true},
        FitCase{"qhd_150", {0, 0, 2560, 1400}, kFrame150, 1.5, false, {355, 138, 1850, 1158}, true},
        // 2466 x 1544 wanted, room 2528 x 1322.
        FitCase{"qhd_200", {0, 0, 2560, 1400}, kFrame200, 2.0, true, {224, 62, 2111, 1322}, true},
        // Room 1256 x 662.
        FitCase{"hd_150", {0, 0, 1280, 720}, kFrame150, 1.5, true, {111, 46, 1057, 662}, true},
        // A second monitor right of the first, a panel on its top: room 1350 x 697.
        FitCase{"second_monitor",
                {1920, 32, 1366, 736},
                kFrame100,
                1.0,
                true,
                {2046, 63, 1113, 697},
                true},
        // The width decides: a tall narrow screen, room 1064 x 1241.
        FitCase{"portrait", {0, 0, 1080, 1280}, kFrame100, 1.0, true, {8, 318, 1064, 666}, true},
        // Exactly the seed's size and frame: fits.
        FitCase{"exact", {0, 0, 1249, 811}, kFrame100, 1.0, false, {8, 31, 1233, 772}, true},
        FitCase{
            "one_pixel_short", {0, 0, 1249, 810}, kFrame100, 1.0, true, {9, 31, 1231, 771}, true},
        // Too small to be true: the least size, its title bar kept on the screen.
        FitCase{"tiny", {0, 0, 640, 400}, kFrame100, 1.0, true, {11, 31, 617, 386}, false},
        FitCase{"one_pixel", {0, 0, 1, 1}, kFrame100, 1.0, true, {8, 31, 617, 386}, false},
        FitCase{"empty", {0, 0, 0, 0}, kFrame100, 1.0, false, {0, 0, 1233, 772}, true},
        FitCase{"unreported_150", {0, 0, -1, -1}, kFrame150, 1.5, false, {0, 0, 1850, 1158}, true},
        FitCase{"no_scale_reported",
                {0, 0, 1920, 1040},
                kFrame100,
                0.0,
                false,
                {343, 145, 1233, 772},
                true}),
    [](const testing::TestParamInfo<FitCase>& row) { return row.param.name; });

}  // namespace
}  // namespace porukane

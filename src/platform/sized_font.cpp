#include "platform/sized_font.h"

#include <cmath>

namespace porukane {

namespace {

// TTF takes whole points; quarter points at 96 dpi are whole points at 24 dpi.
constexpr int kQuarterPointsDpi = 24;

int quarterPoints(double points) {
    return static_cast<int>(std::lround(points * 4));
}

}  // namespace

SizedFont openFontAtPoints(const std::string& file, double points, int faceIndex) {
    return {Font(TTF_OpenFontIndexDPI(file.c_str(), quarterPoints(points), faceIndex,
                                      kQuarterPointsDpi, kQuarterPointsDpi)),
            points};
}

void setFontPoints(SizedFont& font, double points) {
    if (!font.font || quarterPoints(points) == quarterPoints(font.points)) return;
    TTF_SetFontSizeDPI(font.font.get(), quarterPoints(points), kQuarterPointsDpi,
                       kQuarterPointsDpi);
    font.points = points;
}

}  // namespace porukane

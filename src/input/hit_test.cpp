// Hit testing on the model, in client pixels; no SDL here, so it is tested without a window.
#include "input/hit_test.h"

#include <cmath>

namespace porukane {

namespace {
// Elements are drawn on whole pixels; a click hits exactly the pixels that are drawn.
RectPx drawnRect(float left, float top, SizePx size) {
    return {std::round(boardToPixelsX(left)), std::round(boardToPixelsY(top)), double(size.width),
            double(size.height)};
}
}  // namespace

RectPx elementRectPx(const PictureElement& e) {
    return drawnRect(e.left, e.top, e.sizePx());
}

RectPx elementRectPx(const TextElement& e) {
    return drawnRect(e.left, e.top, e.sizePx);
}

Hit topmostAt(const BoardWindow& form, PointPx p) {
    if (form.Clear.visible && elementRectPx(form.Clear).contains(p)) return {HitKind::Banner};
    for (int i = 0; i < kCardCount; ++i) {
        const PictureElement& card = form.box[i];
        if (card.visible && elementRectPx(card).contains(p)) return {HitKind::Card, i};
    }
    if (form.SCORE.visible && elementRectPx(form.SCORE).contains(p)) return {HitKind::Score};
    if (form.Label.visible && elementRectPx(form.Label).contains(p)) return {HitKind::Label};
    return {};
}

void ClickTracker::press(const BoardWindow& form, PointPx p, int clickCount) {
    pressed_.reset();
    if (clickCount % 2 == 0) return;
    const Hit hit = topmostAt(form, p);
    if (hit.kind == HitKind::Card && form.box[hit.card].enabled) pressed_ = hit.card;
}

std::optional<int> ClickTracker::release(const BoardWindow& form, PointPx p) {
    const std::optional<int> card = pressed_;
    pressed_.reset();
    if (!card) return std::nullopt;
    const PictureElement& e = form.box[*card];
    if (!e.visible || !e.enabled || !elementRectPx(e).contains(p)) return std::nullopt;
    return card;
}

}  // namespace porukane

// Hit testing on the model, in client pixels; no SDL here, so it is tested without a window.
#include "input/pointer_clicks.h"

#include <cmath>

#include "board/stacking.h"

namespace porukane {

// Finds what lies under a point by walking the drawing order from its top end, and turns presses
// and releases into clicks on cards. A press stores the enabled card it hit, unless it completes a
// double-click, and the next release hands that card back if it still qualifies. Each press is
// also remembered, whatever it hit, because the following one is judged against it.
Hit topmostAt(const BoardWindow& form, PointPx p) {
    for (auto it = kStackBottomToTop.rbegin(); it != kStackBottomToTop.rend(); ++it) {
        bool visible = false;
        RectPx rect{};
        switch (it->kind) {
            case StackedKind::Label:
                visible = form.Label.visible;
                rect = elementRectPx(form.Label);
                break;
            case StackedKind::Score:
                visible = form.SCORE.visible;
                rect = elementRectPx(form.SCORE);
                break;
            case StackedKind::Card:
                visible = form.box[it->card].visible;
                rect = elementRectPx(form.box[it->card]);
                break;
            case StackedKind::Banner:
                visible = form.Clear.visible;
                rect = elementRectPx(form.Clear);
                break;
        }
        if (!visible || !rect.contains(p)) continue;
        switch (it->kind) {
            case StackedKind::Label:
                return {HitKind::Label};
            case StackedKind::Score:
                return {HitKind::Score};
            case StackedKind::Card:
                return {HitKind::Card, it->card};
            case StackedKind::Banner:
                return {HitKind::Banner};
        }
    }
    return {};
}

ClickTracker::ClickTracker(DoubleClickRule rule) : rule_(rule) {}

bool ClickTracker::secondOfDoubleClick(const Hit& on, PointPx pointer, std::uint64_t timeMs) const {
    if (!last_ || !last_->opensDoubleClick) return false;
    if (on.kind != last_->on.kind || on.card != last_->on.card) return false;
    // A clock that went back (a press reported out of order) makes no double-click.
    if (timeMs < last_->timeMs || timeMs - last_->timeMs > rule_.timeMs) return false;
    // Half the size on either side, edges included: with a width of 4, a press at x = 100 pairs
    // with one from 98 to 102.
    return std::abs(pointer.x - last_->pointer.x) <= rule_.width / 2 &&
           std::abs(pointer.y - last_->pointer.y) <= rule_.height / 2;
}

void ClickTracker::press(const BoardWindow& form, PointPx client, PointPx pointer,
                         std::uint64_t timeMs) {
    pressed_.reset();
    const Hit hit = topmostAt(form, client);
    const bool second = secondOfDoubleClick(hit, pointer, timeMs);
    // Stored only after the test above, which needs the press before. With quick presses at 0, 200
    // and 400 ms on one card, the second is swallowed and stored as unable to open a pair, so the
    // third counts again.
    last_ = LastPress{hit, pointer, timeMs, !second};
    if (second) return;
    if (hit.kind == HitKind::Card && form.box[hit.card].enabled) pressed_ = hit.card;
}

std::optional<int> ClickTracker::release(const BoardWindow& form, PointPx p) {
    const std::optional<int> card = pressed_;
    pressed_.reset();
    if (!card) return std::nullopt;
    const PictureElement& e = form.box[*card];
    // The card may have moved, been hidden or been disabled since the press. Only its own
    // rectangle is tested, so another card now lying over it does not cancel the click.
    if (!e.visible || !e.enabled || !elementRectPx(e).contains(p)) return std::nullopt;
    return card;
}

}  // namespace porukane

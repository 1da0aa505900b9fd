// The board for the page: the core's handlers, the tick pacing, hit testing and the click rule,
// exported to the page's front end, which draws, fetches and plays. No SDL and no file system.
//
// The front end reads the elements from a packed table (one row of whole numbers per element, in
// the order they are drawn) and a mask of the rows that changed, so a frame costs no text.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/clock_random.h"
#include "board/form_load.h"
#include "input/pointer_clicks.h"
#include "motion/timer_timer.h"
#include "rules/box_click.h"

#define PORUKANE_EXPORT extern "C" __attribute__((used, visibility("default")))

// The page's sound: 1 starts the looped tune (held by the page until the browser allows audio),
// 0 stops it.
extern "C" __attribute__((import_module("porukane"), import_name("sound"))) void pageSound(
    int play);

namespace porukane {

namespace {

// The layout asks for 1 ms; the classic desktop timer delivers 64 ticks a second, which gives the
// cards their slow drift.
constexpr double kTickPeriodMs = 1000.0 / 64;
// A frame runs the ticks due by the page's clock, at most this many; older ones are dropped, so a
// stall or a hidden tab is never caught up in a burst.
constexpr int kTicksPerFrame = 4;

// The drawn elements, bottom to top, as the desktop painter stacks them.
constexpr int kLabelLook = 0;
constexpr int kScoreLook = 1;
constexpr int kFirstCardLook = 2;  // box(19) first, box(0) last: card 0 lies on top
constexpr int kClearLook = kFirstCardLook + kCardCount;
constexpr int kLookCount = kClearLook + 1;
// A row of the table: x, y, w, h in client pixels, the picture, visible (0 or 1).
constexpr int kLookFields = 6;
using Looks = std::array<std::int32_t, kLookCount * kLookFields>;

class PageSound final : public SoundService {
  public:
    void playSound(const char* name, std::uint32_t) override { pageSound(name != nullptr); }
};

struct Board {
    BoardWindow form{boardLayout()};
    ClockRandom random;
    PageSound sound;
    Services services{random, sound};
    ClickTracker clicks;
    double nextTickMs = -1;  // none due before the first frame
    double ticks = 0;        // delivered so far
    Looks looks{};
    Looks looksBefore{};
    std::uint32_t textChanged = 0;  // the text looks whose text changed since the last frame
    std::string labelText, scoreText;
};

Board& board() {
    static Board b;
    return b;
}

void setRow(Looks& looks, int look, const RectPx& r, Picture picture, bool visible) {
    std::int32_t* row = &looks[look * kLookFields];
    row[0] = static_cast<std::int32_t>(r.x);
    row[1] = static_cast<std::int32_t>(r.y);
    row[2] = static_cast<std::int32_t>(r.w);
    row[3] = static_cast<std::int32_t>(r.h);
    row[4] = static_cast<std::int32_t>(picture);
    row[5] = visible;
}

void readLooks(const BoardWindow& form, Looks& looks) {
    setRow(looks, kLabelLook, elementRectPx(form.Label), Picture::None, form.Label.visible);
    setRow(looks, kScoreLook, elementRectPx(form.SCORE), Picture::None, form.SCORE.visible);
    for (int i = 0; i < kCardCount; ++i) {
        const PictureElement& card = form.box[kCardCount - 1 - i];
        setRow(looks, kFirstCardLook + i, elementRectPx(card), card.picture, card.visible);
    }
    setRow(looks, kClearLook, elementRectPx(form.Clear), form.Clear.picture, form.Clear.visible);
}

// A small JSON writer: every number the board state holds is whole.
class Json {
  public:
    void raw(const char* s) {
        while (*s && length_ + 1 < sizeof text_) text_[length_++] = *s++;
        text_[length_] = 0;
    }
    void number(std::int64_t v) {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        std::uint64_t u =
            negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) digits[n++] = '-';
        char out[24];
        for (int k = 0; k < n; ++k) out[k] = digits[n - 1 - k];
        out[n] = 0;
        raw(out);
    }
    void boolean(bool b) { raw(b ? "true" : "false"); }
    void field(const char* name) {
        raw("\"");
        raw(name);
        raw("\":");
    }
    // "x":..,"y":..,"w":..,"h":.. of a rectangle drawn on whole pixels.
    void rectFields(const RectPx& r) {
        raw("\"x\":");
        number(static_cast<std::int64_t>(r.x));
        raw(",\"y\":");
        number(static_cast<std::int64_t>(r.y));
        raw(",\"w\":");
        number(static_cast<std::int64_t>(r.w));
        raw(",\"h\":");
        number(static_cast<std::int64_t>(r.h));
    }
    void rect(const RectPx& r) {
        raw("{");
        rectFields(r);
        raw("}");
    }
    void clear() {
        length_ = 0;
        text_[0] = 0;
    }
    const char* text() const { return text_; }

  private:
    char text_[4096];
    std::size_t length_ = 0;
};

}  // namespace

}  // namespace porukane

using namespace porukane;

// The start of play: music on (held by the page), seed, scatter, score 0.
PORUKANE_EXPORT void porukane_start() {
    Board& b = board();
    Form_Load(b.form, b.services);
    readLooks(b.form, b.looks);
    b.looksBefore = b.looks;
}

// The ticks due by nowMs (the page's clock), at most a few; the first call starts the clock.
// Returns how many ran.
PORUKANE_EXPORT int porukane_advance(double nowMs) {
    Board& b = board();
    if (b.nextTickMs < 0) {
        b.nextTickMs = nowMs + kTickPeriodMs;
        return 0;
    }
    int ran = 0;
    for (; ran < kTicksPerFrame && nowMs >= b.nextTickMs; ++ran) {
        Timer_Timer(b.form, b.services);
        b.ticks += 1;
        b.nextTickMs += kTickPeriodMs;
    }
    if (nowMs >= b.nextTickMs) b.nextTickMs = nowMs + kTickPeriodMs;  // missed ticks are dropped
    return ran;
}

// The clock stops (the page is hidden): the next frame starts it again, with nothing owed.
PORUKANE_EXPORT void porukane_pause() {
    board().nextTickMs = -1;
}

// A press of the primary button, finger or pen. client: the board's own pixels (hit testing);
// pointer: the page's pixels, and timeMs the event's time (the double-click rule).
PORUKANE_EXPORT void porukane_press(double clientX, double clientY, double pointerX,
                                    double pointerY, double timeMs) {
    Board& b = board();
    b.clicks.press(b.form, {clientX, clientY}, {pointerX, pointerY},
                   static_cast<std::uint64_t>(timeMs < 0 ? 0 : timeMs));
}

// Its release: 1 when it completes a click on a card (box_Click has run), else 0.
PORUKANE_EXPORT int porukane_release(double clientX, double clientY) {
    Board& b = board();
    const std::optional<int> card = b.clicks.release(b.form, {clientX, clientY});
    if (!card) return 0;
    box_Click(b.form, static_cast<std::int16_t>(*card));
    return 1;
}

// What to draw: the rows that changed since the last call, as a mask (bit k for row k; the text
// rows also when their text changed). porukane_looks() then holds the rows now,
// porukane_looks_before() the rows as they were at the last call.
PORUKANE_EXPORT std::uint32_t porukane_changes() {
    Board& b = board();
    b.looksBefore = b.looks;
    readLooks(b.form, b.looks);
    std::uint32_t mask = 0;
    for (int k = 0; k < kLookCount; ++k) {
        if (std::memcmp(&b.looks[k * kLookFields], &b.looksBefore[k * kLookFields],
                        kLookFields * sizeof(std::int32_t)) != 0)
            mask |= 1u << k;
    }
    if (b.form.Label.text != b.labelText) {
        b.labelText = b.form.Label.text;
        mask |= 1u << kLabelLook;
    }
    if (b.form.SCORE.text != b.scoreText) {
        b.scoreText = b.form.SCORE.text;
        mask |= 1u << kScoreLook;
    }
    return mask;
}

PORUKANE_EXPORT const std::int32_t* porukane_looks() {
    return board().looks.data();
}

PORUKANE_EXPORT const std::int32_t* porukane_looks_before() {
    return board().looksBefore.data();
}

// The text of a text row (the Label or the score box), UTF-8.
PORUKANE_EXPORT const char* porukane_text(int look) {
    const BoardWindow& form = board().form;
    return (look == kLabelLook ? form.Label.text : form.SCORE.text).c_str();
}

// The board state for tests and figures: the score, the board state, the ticks delivered, and
// each card's picture and place in client pixels. JSON, valid until the next call.
PORUKANE_EXPORT const char* porukane_board_state() {
    static Json json;
    const Board& b = board();
    const BoardWindow& form = b.form;
    json.clear();
    json.raw("{");
    json.field("score");
    json.raw("\"");
    json.raw(form.SCORE.text.c_str());  // digits and a minus sign: nothing to escape
    json.raw("\",");
    json.field("scr");
    json.number(form.scr);
    json.raw(",");
    json.field("flag");
    json.number(form.flag);
    json.raw(",");
    json.field("sel1");
    json.number(form.sel1);
    json.raw(",");
    json.field("sel2");
    json.number(form.sel2);
    json.raw(",");
    json.field("banner");
    json.boolean(form.Clear.visible);
    json.raw(",");
    json.field("ticks");
    json.number(static_cast<std::int64_t>(b.ticks));
    json.raw(",");
    json.field("label");
    json.rect(elementRectPx(form.Label));
    json.raw(",");
    json.field("scoreBox");
    json.rect(elementRectPx(form.SCORE));
    json.raw(",");
    json.field("cards");
    json.raw("[");
    for (int i = 0; i < kCardCount; ++i) {
        const PictureElement& card = form.box[i];
        json.raw(i ? ",{" : "{");
        json.field("motif");
        json.number(motifOf(i));
        json.raw(",");
        json.field("picture");
        json.number(static_cast<int>(card.picture));
        json.raw(",");
        json.field("visible");
        json.boolean(card.visible);
        json.raw(",");
        json.field("enabled");
        json.boolean(card.enabled);
        json.raw(",");
        json.rectFields(elementRectPx(card));
        json.raw("}");
    }
    json.raw("]}");
    return json.text();
}

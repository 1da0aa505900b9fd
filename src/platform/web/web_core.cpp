// The page's front end to the game's session: its exports turn the runner's calls (a press, a
// release, the page's clock, the canvas's size) into the session's, and write each frame's draws
// for the runner, which only executes them, fetches and plays. No SDL and no file system.
//
// After each frame the runner reads a small flat table of whole numbers in this module's memory
// (porukane_frame): the regions of the canvas to repaint and, for each, its draws bottom to top.
// The texts themselves are read (porukane_text) only when the table says they changed, so a frame
// costs no text. What the table's fields are, and the site's files, are said once, in
// page_table.h: the build writes them into the site as board-constants.js (page_constants.cpp).
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/form_load.h"
#include "motion/timer_timer.h"
#include "platform/web/page_table.h"
#include "rules/box_click.h"
#include "session/board_session.h"

#define PORUKANE_EXPORT extern "C" __attribute__((used, visibility("default")))

// The page's sound: 1 starts the looped tune (held by the page until the browser allows audio),
// 0 stops it.
extern "C" __attribute__((import_module("porukane"), import_name("sound"))) void pageSound(
    int play);

namespace porukane {

namespace {

using namespace page;

class PageSound final : public SoundService {
  public:
    void playSound(const char* name, std::uint32_t) override { pageSound(name != nullptr); }
};

// The session, and what the runner was last told of it.
struct Board {
    PageSound sound;
    // The page's double-click figures are the classic desktop's (500 ms, 4 x 4 CSS px).
    BoardSession session{boardLayout(), {Form_Load, box_Click, Timer_Timer}, {sound}};
    std::vector<std::int32_t> table;
    std::array<std::string, 2> texts;  // by TextRole, as the table last told them
};

Board& board() {
    static Board b;
    return b;
}

std::int32_t rgb(const Rgb& c) {
    return static_cast<std::int32_t>((c.r << 16) | (c.g << 8) | c.b);
}

void putRect(std::int32_t* row, int at, const TargetRect& r) {
    row[at] = r.x;
    row[at + 1] = r.y;
    row[at + 2] = r.w;
    row[at + 3] = r.h;
}

}  // namespace

}  // namespace porukane

using namespace porukane;

// The start of play: music on (held by the page), seed, scatter, score 0. Only the first frame's
// pictures count as there until the page says another has arrived (porukane_picture_ready).
PORUKANE_EXPORT void porukane_start() {
    BoardSession& s = board().session;
    s.start();
    for (int p = 0; p < kPictureCount; ++p) s.setPictureReady(static_cast<Picture>(p), false);
    for (Picture p : kFirstFramePictures) s.setPictureReady(p, true);
}

// The first frame of the board with its cards is on the screen: the start of play's music call,
// held until now, goes to the page.
PORUKANE_EXPORT void porukane_board_shown() {
    board().session.boardShown();
}

// The ticks due by nowMs (the page's clock), at most a few a frame; the first call starts the
// clock. Returns how many ran.
PORUKANE_EXPORT int porukane_advance(double nowMs) {
    return board().session.advanceTo(nowMs);
}

// The clock stops (the page is hidden): the next frame starts it again, with nothing owed.
PORUKANE_EXPORT void porukane_pause() {
    board().session.pause();
}

// The canvas's size in its own pixels: the board is placed on it, letterboxed where the shapes
// differ, and the next frame repaints it all.
PORUKANE_EXPORT void porukane_place_on(int width, int height) {
    board().session.placeOn(width, height);
}

// The density of the pictures the board, as placed, is best drawn from: 1 for the laid-out ones,
// else one of the denser sets (porukane_page_constants names their files).
PORUKANE_EXPORT int porukane_picture_density() {
    return pictureDensityFor(board().session.placement().scale);
}

// Picture n (the core's numbering) has arrived: the cards that wait for it show it.
PORUKANE_EXPORT void porukane_picture_ready(int picture) {
    if (picture > 0 && picture < kPictureCount)
        board().session.setPictureReady(static_cast<Picture>(picture), true);
}

// The next frame repaints everything (a text's rendering arrived late).
PORUKANE_EXPORT void porukane_invalidate() {
    board().session.invalidate();
}

// A press of the primary button, finger or pen. target: the canvas's own pixels (hit testing);
// pointer: the page's pixels, and timeMs the event's time (the double-click rule).
PORUKANE_EXPORT void porukane_press(double targetX, double targetY, double pointerX,
                                    double pointerY, double timeMs) {
    board().session.press(targetX, targetY, {pointerX, pointerY},
                          static_cast<std::uint64_t>(timeMs < 0 ? 0 : timeMs));
}

// Its release: 1 when it completes a click on a card (box_Click has run), else 0.
PORUKANE_EXPORT int porukane_release(double targetX, double targetY) {
    return board().session.release(targetX, targetY) ? 1 : 0;
}

// What to draw since the last frame, as the table: the header, the regions, the draws (the fields
// porukane_page_constants names). Valid until the next call.
PORUKANE_EXPORT const std::int32_t* porukane_frame() {
    Board& b = board();
    const Frame& f = b.session.frame();
    const int regions = static_cast<int>(f.regions.size());
    const int draws = static_cast<int>(f.draws.size());
    b.table.assign(header::kSize + regions * region::kSize + draws * draw::kSize, 0);
    std::int32_t* row = b.table.data();
    row[header::regions] = regions;
    row[header::draws] = draws;
    for (int role = 0; role < 2; ++role) {
        if (f.texts[role] == b.texts[role]) continue;
        b.texts[role] = f.texts[role];
        row[header::textsChanged] |= 1 << role;
    }
    row += header::kSize;
    for (const Region& r : f.regions) {
        putRect(row, region::x, r.rect);
        row[region::firstDraw] = r.firstDraw;
        row[region::drawCount] = r.drawCount;
        row += region::kSize;
    }
    for (const Draw& d : f.draws) {
        row[draw::kind] = static_cast<std::int32_t>(d.kind);
        row[draw::picture] = static_cast<std::int32_t>(d.picture);
        row[draw::colour] = rgb(d.colour);
        putRect(row, draw::sourceX, d.source);
        putRect(row, draw::x, d.rect);
        row[draw::text] = static_cast<std::int32_t>(d.text);
        const float points = static_cast<float>(d.points);
        std::memcpy(&row[draw::points], &points, sizeof points);
        row[draw::insetPx] = d.insetPx;
        row[draw::centred] = d.centred;
        row += draw::kSize;
    }
    return b.table.data();
}

// The text of a role (the label or the score box, by TextRole), UTF-8, as it is now: the first
// frame's texts before it, then the frame's whenever its table says they changed.
PORUKANE_EXPORT const char* porukane_text(int role) {
    const BoardWindow& form = board().session.form();
    return (role == static_cast<int>(TextRole::Score) ? form.SCORE.text : form.Label.text).c_str();
}

// The whole board as text (BoardSession::dump), for the page's test contract: only a test that
// asks reads it. Valid until the next call.
PORUKANE_EXPORT const char* porukane_board_dump() {
    static std::string text;
    text = board().session.dump();
    return text.c_str();
}

// Card i put with its top-left corner at the board's pixels x, y, as if it had drifted there
// (BoardSession::moveCard), for the page's test contract: a test draws a board it could not count
// on chance for (a face-up card over the caption).
PORUKANE_EXPORT void porukane_move_card(int card, int x, int y) {
    board().session.moveCard(card, x, y);
}

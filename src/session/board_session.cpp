// The running game (board_session.h): the handlers called as the front end's events come, the
// ticks paced, the music held until the board shows, the board drawn as it changes.
#include "session/board_session.h"

#include "board/board_dump.h"
#include "board/clock_random.h"

namespace porukane {

namespace {

// Writes the newline itself, so a rectangle has to come last on its dump line, as it does for each
// card.
void putRect(DumpText& out, const char* name, const TargetRect& r) {
    out << name << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
}

}  // namespace

// The initialisers depend on the members' declaration order: ownRandom_ must exist before random_
// can bind to it, and both random_ and sound_ come before services_, which is built from them. A
// random source handed in by the caller stays the caller's and must outlive the session.
BoardSession::BoardSession(const Layout& layout, const Handlers& handlers,
                           FrontEndServices services)
    : handlers_(handlers),
      form_(layout),
      ownRandom_(services.random ? nullptr : std::make_unique<ClockRandom>()),
      random_(services.random ? *services.random : *ownRandom_),
      sound_(services.sound),
      services_{random_, sound_},
      clicks_(services.doubleClick),
      pacer_(TickPacer::periodFor(layout.timerIntervalMs)),
      drawing_(layout) {}

void BoardSession::start() {
    handlers_.Form_Load(form_, services_);
    changed_ = true;
}

void BoardSession::press(double targetX, double targetY, PointPx pointer, std::uint64_t timeMs) {
    clicks_.press(form_, drawing_.toClient(targetX, targetY), pointer, timeMs);
}

bool BoardSession::release(double targetX, double targetY) {
    const std::optional<int> card = clicks_.release(form_, drawing_.toClient(targetX, targetY));
    if (!card) return false;
    handlers_.box_Click(form_, static_cast<std::int16_t>(*card));
    changed_ = true;
    return true;
}

// The banner is tested first, so the cards are looked at only once it shows; a single visible card
// means the board is still in play.
bool BoardSession::settled() const {
    if (!form_.Clear.visible) return false;
    for (int i = 0; i < kCardCount; ++i)
        if (form_.box[i].visible) return false;
    return true;
}

int BoardSession::advanceTo(double nowMs) {
    // Read once, before the first tick: a board that becomes settled during the batch keeps the
    // limit of 4 until the next call.
    const int most = settled() ? static_cast<int>(pacer_.ticksPerSecond()) : kMostTicksAWake;
    const int due = pacer_.due(nowMs, most);
    for (int n = 0; n < due; ++n) tick();
    return due;
}

double BoardSession::nextWakeMs() const {
    // Zero lies in the past, so a loop sleeping until then calls advanceTo at once, and that
    // reading starts the clock.
    if (!pacer_.running()) return 0;
    // On a cleared board the ticks are run a second's worth at a time: a front end's loop sleeps
    // in between instead of waking for each.
    return settled() ? pacer_.nextDueMs(static_cast<int>(pacer_.ticksPerSecond()) - 1)
                     : pacer_.nextDueMs();
}

void BoardSession::pause() {
    pacer_.pause();
}

// Leaves the pacer alone: a tick called directly counts in ticks_ but does not move the next due
// time.
void BoardSession::tick() {
    handlers_.Timer_Timer(form_, services_);
    ++ticks_;
    changed_ = true;
}

void BoardSession::moveCard(int card, int x, int y) {
    if (card < 0 || card >= kCardCount) return;
    PictureElement& c = form_.box[card];
    // Elements hold their place in board units, so the pixels are converted first; no limit is
    // applied here.
    c.left = static_cast<float>(pixelsToBoardX(x));
    c.top = static_cast<float>(pixelsToBoardY(y));
    changed_ = true;
}

void BoardSession::placeOn(int targetW, int targetH) {
    const Placement before = drawing_.placement();
    drawing_.placeOn(targetW, targetH);
    // Being given the same size again asks for no new frame.
    if (!(drawing_.placement() == before)) changed_ = true;
}

void BoardSession::invalidate() {
    drawing_.invalidate();
    // Without the flag, a front end that waits for changed() would not fetch the repaint.
    changed_ = true;
}

const Frame& BoardSession::frame() {
    // Fetching a frame uses up the flag, so the caller has to draw what it gets.
    changed_ = false;
    return drawing_.frame(form_);
}

std::string BoardSession::dump() const {
    DumpText out;
    dumpPlay(out, form_);
    out << '\n'
        << (form_.Clear.visible ? "banner=shown" : "banner=hidden")
        << " ticks=" << static_cast<std::int64_t>(ticks_) << '\n';
    putRect(out, "placed", drawing_.placement().board);
    putRect(out, "label", wholePixels(elementRectPx(form_.Label)));
    putRect(out, "score-box", wholePixels(elementRectPx(form_.SCORE)));
    out << "pictures";
    for (int p = 0; p < kPictureCount; ++p)
        if (drawing_.pictureReady(static_cast<Picture>(p))) out << ' ' << p;
    out << '\n';
    for (int i = 0; i < kCardCount; ++i) {
        const PictureElement& card = form_.box[i];
        out << "card " << i << " motif " << motifOf(i) << " picture "
            << static_cast<int>(card.picture) << (card.visible ? " shown" : " hidden")
            << (card.enabled ? " enabled" : " disabled");
        putRect(out, "", wholePixels(elementRectPx(card)));
    }
    return out.str();
}

}  // namespace porukane

// A running game: the board window and everything that plays it, driven by a front end through a
// handful of calls. The desktop's SDL app and the page's core each make one, turn their system's
// events into its calls (a press, a release, the time, the target's size) and execute the draws of
// its frames; neither holds any of the board's state of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/board_window.h"
#include "board/pixel_geometry.h"
#include "board/services.h"
#include "drawing/board_drawing.h"
#include "input/pointer_clicks.h"
#include "motion/tick_pacer.h"
#include "session/held_sound.h"

namespace porukane {

// The program's three handlers, as main hands them over.
struct Handlers {
    void (*Form_Load)(BoardWindow& form, Services& services);
    void (*box_Click)(BoardWindow& form, std::int16_t Index);
    void (*Timer_Timer)(BoardWindow& form, Services& services);
};

// What the front end's system gives the session: its sound and its double-click figures.
struct FrontEndServices {
    SoundService& sound;
    DoubleClickRule doubleClick{};
    // The run's random source: the clock-seeded one unless a test hands in its own.
    RandomSource* random = nullptr;
};

class BoardSession {
  public:
    // The ticks one wake-up may run while cards are in play. The desktop's loop wakes for every
    // tick and finds one due; a browser draws a frame when it can (60 a second, or as few as 16 on
    // a busy phone), and each frame carries the ticks since the last, these many at most. A longer
    // stall drops the rest: the cards never jump to catch up.
    static constexpr int kMostTicksAWake = 4;

    // Builds the board window from the layout; nothing runs until start().
    BoardSession(const Layout& layout, const Handlers& handlers, FrontEndServices services);
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

    // The start of play (Form_Load), before the first click or tick. Its music is held until the
    // board is on the screen.
    void start();
    // The board has been shown: the music held since the start plays.
    void boardShown() { sound_.release(); }

    // A press of the primary button at target pixels (the drawing's target: the window surface,
    // the canvas), at the pointer's own pixels (the double-click rectangle) and the event's time.
    void press(double targetX, double targetY, PointPx pointer, std::uint64_t timeMs);
    // Its release: true when it completes a click on a card and box_Click has run.
    bool release(double targetX, double targetY);

    // Runs the ticks due by nowMs, a monotonic millisecond clock whose first reading starts the
    // timer: at most kMostTicksAWake in play; on a cleared board, where a tick changes nothing
    // that shows, a second's worth at a time. Returns how many ran.
    int advanceTo(double nowMs);
    // When advanceTo next has a tick to run: how long a front end's loop may sleep.
    double nextWakeMs() const;
    // The clock stops (a hidden page): the next advanceTo starts it again with nothing owed.
    void pause();
    // The board has been cleared: the banner shows and no card does, so nothing can change.
    bool settled() const;

    // The target's size in pixels: the board is placed on it, letterboxed where the shapes differ.
    void placeOn(int targetW, int targetH);
    const Placement& placement() const { return drawing_.placement(); }
    // Whether a front end has a picture yet: a card whose picture has not arrived keeps what it
    // showed (the page receives its motifs after the first frame).
    void setPictureReady(Picture picture, bool ready) { drawing_.setPictureReady(picture, ready); }
    // The next frame repaints everything (a window exposed, a text's rendering arrived).
    void invalidate();
    // Whether the next frame may draw anything: a tick, a click or a repaint asked for since the
    // last one.
    bool changed() const { return changed_; }
    // The regions that changed since the last frame and their draws; valid until the next call.
    const Frame& frame();

    const BoardWindow& form() const { return form_; }
    std::uint64_t ticks() const { return ticks_; }

    // The whole board as text, for tests and figures: dumpPlay's line, then
    //   banner=shown|hidden ticks=N
    //   placed X Y W H              the board on the target, target pixels
    //   label X Y W H               client pixels at the laid-out size, as drawn
    //   score-box X Y W H
    //   pictures P P ...            the pictures the drawing has, by number
    //   card I motif M picture P shown|hidden enabled|disabled X Y W H   (for cards 0..19)
    std::string dump() const;

    // One tick now, whatever the clock: tests and benchmarks drive the board tick by tick.
    void tick();
    // Card i put with its top-left corner at client pixels (x, y) of the laid-out size, as if it
    // had drifted there; it drifts on from there, held within the drift limits as ever. Tests
    // reach boards that chance would take minutes to (a face-up card over the caption).
    void moveCard(int card, int x, int y);

  private:
    Handlers handlers_;
    BoardWindow form_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource& random_;
    HeldSound sound_;
    Services services_;
    ClickTracker clicks_;
    TickPacer pacer_;
    BoardDrawing drawing_;
    std::uint64_t ticks_ = 0;
    bool changed_ = true;
};

}  // namespace porukane

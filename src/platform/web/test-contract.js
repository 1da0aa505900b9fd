// What the page offers tests and figures, and nothing else: the game's own code never reads it.
// Its runner half answers the page half's messages (watch, snapshot); its page half is one
// documented object on window:
//
//   window.porukaneTest.boardState()  the board as the core sees it: score, scr, flag, sel1, sel2,
//                                     banner, ticks (delivered so far), label and scoreBox
//                                     ({ x, y, w, h }), cards [{ motif, picture, visible, enabled,
//                                     x, y, w, h }] in the board's own pixels, and music (the
//                                     music's state: "waiting", "playing", "stopped" or
//                                     "silent"); null until the board is drawn. Read again within
//                                     2 s, it is at most a frame old; the first read after a quiet
//                                     spell may be up to 16 frames old
//   window.porukaneTest.snapshot()    a promise of one frame's board state and the canvas's
//                                     pixels: { state, width, height, pixels } (RGBA)
//
// and, on the performance timeline, the marks 'board-drawn' (the first frame of the board with
// its cards is shown) and the measure 'tap-to-frame' (from a click's release to the runner's frame
// showing it).
import { toPage, toRunner } from './messages.js';

// The board state goes to the page each frame only while someone reads it there, else every
// kQuietFrames frames: each message costs the page's thread a task.
const kQuietFrames = 16;
const kWatchMs = 2000;

// The runner's half. send(message, transfer); boardState(): the core's JSON; pixels(): the
// canvas's { width, height, pixels }.
export function runnerContract(send, boardState, pixels) {
  let watchedUntil = 0;
  let frames = 0;
  let snapshots = [];  // requests waiting for the next frame
  let drawn = false;
  const sendState = () => send({ type: toPage.state, json: boardState() });
  function sendSnapshots() {
    const json = boardState();
    for (const id of snapshots) {
      const p = pixels();
      send({ type: toPage.snapshot, id, json, width: p.width, height: p.height, pixels: p.pixels }, [p.pixels.buffer]);
    }
    snapshots = [];
    send({ type: toPage.state, json });
  }
  return {
    // A message of the page half: true when it was one. looping: whether frames come.
    heard(m, looping) {
      if (m.type === toRunner.watch) {
        watchedUntil = performance.now() + kWatchMs;
        if (drawn) sendState();
      } else if (m.type === toRunner.snapshot) {
        snapshots.push(m.id);
        if (!looping) sendSnapshots();  // no frames come while hidden or failed
      } else {
        return false;
      }
      return true;
    },
    // After each frame: whether it was the first, ran ticks, drew.
    frame(now, first, ticks, drew) {
      if (first) {
        drawn = true;
        sendState();
      } else if (snapshots.length > 0) {
        sendSnapshots();
      } else if ((ticks || drew) && (now < watchedUntil || ++frames % kQuietFrames === 0)) {
        sendState();
      }
    },
    // A click's card turned: the state goes at once.
    clicked: sendState,
  };
}

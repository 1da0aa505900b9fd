// What the page offers tests and figures, and nothing else: the game's own code never reads it.
// Its runner half answers the page half's messages; its page half is one documented object on
// window, window.porukaneTest:
//
//   boardState()  the board as the core sees it: score, scr, flag, sel1, sel2, banner, ticks
//                 (delivered so far), pictures (those the drawing has, by the core's numbering),
//                 label and scoreBox ({ x, y, w, h }), cards [{ motif, picture, visible,
//                 enabled, x, y, w, h }] at the board's own pixels they are drawn at, placed
//                 (the board's rectangle on the canvas, in the canvas's pixels), and music
//                 (the music's state: "waiting", "playing", "stopped" or "silent"); null until
//                 the board is drawn. Read again within 2 s, it is at most a frame old; the first
//                 read after a quiet spell may be up to 16 frames old
//   snapshot()    a promise of one frame's board state and the canvas's pixels:
//                 { state, width, height, pixels } (RGBA)
//   music()       the music's state as in boardState(), or null while sound.js has not loaded
//   musicStates   each state the music took, in order, since sound.js loaded
//   stopMusic()   stops the music as the banner does, without playing the board through
//   moveCard(card, x, y)  puts a card with its top-left corner at the board's pixels x, y, as if
//                 it had drifted there (it drifts on from there): a board a test cannot count on
//                 chance for
//
// and, on the performance timeline, the mark 'board-drawn' (the first frame of the board with its
// cards is shown), the mark 'pictures-denser' (a frame drawn from a denser set of pictures is
// shown; its detail: { density }) and the measure 'tap-to-frame' (from a click's release to the
// runner's frame showing it).
import { toPage, toRunner } from './messages.js';

// The board state goes to the page each frame only while someone reads it there, else every
// kQuietFrames frames: each message costs the page's thread a task.
const kQuietFrames = 16;
const kWatchMs = 2000;

// The runner's half. send(message, transfer); core(): the core (core-binding.js), once started;
// pixels(): the canvas's { width, height, pixels }.
export function runnerContract(send, core, pixels) {
  const boardState = () => core().boardState();
  let watchedUntil = 0;
  let frames = 0;
  let snapshots = [];  // requests waiting for the next frame
  let drawn = false;
  let clickedAt = null;  // the event time of a click not yet shown, on the page's clock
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
      } else if (m.type === toRunner.move) {
        if (drawn) core().moveCard(m.card, m.x, m.y);
      } else {
        return false;
      }
      return true;
    },
    // After each frame: whether it was the first, ran ticks, drew.
    frame(now, first, ticks, drew) {
      if (clickedAt !== null && drew) {
        // The frame that shows the click, on the wall clock: the page puts it on its own.
        send({ type: toPage.turned, event: clickedAt, shownAt: performance.timeOrigin + performance.now() });
        clickedAt = null;
      }
      if (first) {
        drawn = true;
        sendState();
      } else if (snapshots.length > 0) {
        sendSnapshots();
      } else if ((ticks || drew) && (now < watchedUntil || ++frames % kQuietFrames === 0)) {
        sendState();
      }
    },
    // A click's card turned (t: the release's event time, on the page's clock): the state goes
    // at once, and the frame that shows it says when.
    clicked(t) {
      clickedAt = t;
      sendState();
    },
  };
}

// The page's half. post(message): to the runner; music(): the music (sound.js) or null.
export function pageContract(post) {
  let boardJson = null;
  let gone = false;
  let sound = null;
  const musicStates = [];
  const snapshots = new Map();
  let nextSnapshot = 0;
  let lastWatch = -Infinity;
  const music = () => (sound ? sound.state : null);
  const withMusic = (json) => Object.assign(JSON.parse(json), { music: music() || 'silent' });
  window.porukaneTest = Object.freeze({
    // Reading the state asks the runner for a fresh one each frame for a while.
    boardState() {
      if (performance.now() - lastWatch > 250) {
        lastWatch = performance.now();
        post({ type: toRunner.watch });
      }
      return boardJson && !gone ? withMusic(boardJson) : null;
    },
    snapshot: () => new Promise((resolve) => {
      const id = ++nextSnapshot;
      snapshots.set(id, resolve);
      post({ type: toRunner.snapshot, id });
    }),
    music,
    musicStates,
    stopMusic() {
      if (sound) sound.stop();
    },
    moveCard(card, x, y) {
      post({ type: toRunner.move, card, x, y });
    },
  });
  return {
    // A runner's message of this half: true when it was one.
    heard(m) {
      if (m.type === toPage.state) {
        boardJson = m.json;
      } else if (m.type === toPage.snapshot) {
        const done = snapshots.get(m.id);
        snapshots.delete(m.id);
        if (done) done({ state: withMusic(m.json), width: m.width, height: m.height, pixels: m.pixels });
      } else if (m.type === toPage.turned) {
        const shown = m.shownAt - performance.timeOrigin;
        if (shown >= m.event) performance.measure('tap-to-frame', { start: m.event, end: shown });
      } else {
        return false;
      }
      return true;
    },
    drawn() {
      performance.mark('board-drawn');
    },
    denser(density) {
      performance.mark('pictures-denser', { detail: { density } });
    },
    soundLoaded(loaded) {
      sound = loaded;
      sound.addEventListener('change', () => musicStates.push(sound.state));
    },
    // The game could not be loaded: no board state from now on.
    gone() {
      gone = true;
    },
  };
}

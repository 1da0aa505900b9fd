// What the page offers tests and figures, loaded only once a test asks: the game's own code never
// reads it. The page's thread and the runner each load it on their first message of it
// (test-hook.js on the page, runner.js), so in play nothing is made or posted for it. Its page
// half stands behind one documented object on window, window.porukaneTest:
//
//   boardState()  the board as the core sees it: score, scr, flag, sel1, sel2, banner, ticks
//                 (delivered so far), label and scoreBox ({ x, y, w, h }), placed (the board's
//                 rectangle on the canvas, in the canvas's pixels), pictures (those the drawing
//                 has, by the core's numbering), cards [{ motif, picture, visible, enabled, x, y,
//                 w, h }] at the board's own pixels they are drawn at, and music (the music's
//                 state: "waiting", "playing", "stopped" or "silent"); null until the board is
//                 drawn, and until the contract has woken (a test's first read wakes it). Read
//                 again within 2 s, it is at most a frame old; the first read after a quiet spell
//                 may be up to 16 frames old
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
// shown; its detail: { density }) and, once the contract is awake, the measure 'tap-to-frame'
// (from a click's release to the runner's frame showing it).
//
// The runner hands the page the core's board dump, the text the C++ tests read too; the page half
// reads it into the object above (readBoardDump).
import { toPage, toRunner } from './messages.js';

/**
 * @typedef {import('./messages.js').ToPage} ToPage
 * @typedef {import('./messages.js').ToRunner} ToRunner
 * @typedef {{ x: number, y: number, w: number, h: number }} Rect
 * @typedef {{ motif: number, picture: number, visible: boolean, enabled: boolean } & Rect} Card
 * @typedef {{ score: string, scr: number, flag: number, sel1: number, sel2: number,
 *   banner: boolean, ticks: number, label: Rect, scoreBox: Rect, placed: Rect,
 *   pictures: number[], cards: Card[] }} Board
 * @typedef {Board & { music: string }} BoardState
 * @typedef {{ boardState: () => BoardState | null,
 *   snapshot: () => Promise<{ state: BoardState, width: number, height: number, pixels: Uint8ClampedArray }>,
 *   moveCard: (card: number, x: number, y: number) => void,
 *   heard: (m: ToPage) => boolean }} PageContract
 */

// --- The board dump, read ------------------------------------------------------------------------
const kCards = 20;
const whole = '(-?\\d+)';
const rectLine = (name) => new RegExp(`^${name} ${whole} ${whole} ${whole} ${whole}$`);
const kLines = {
  play: /^flag=(-?\d+) sel1=(-?\d+) sel2=(-?\d+) scr=(-?\d+) SCORE='([^']*)' cards=(\S+)$/,
  status: /^banner=(shown|hidden) ticks=(\d+)$/,
  placed: rectLine('placed'),
  label: rectLine('label'),
  scoreBox: rectLine('score-box'),
  pictures: /^pictures((?: \d+)*)$/,
  card: new RegExp(`^card (\\d+) motif (\\d+) picture (\\d+) (shown|hidden) (enabled|disabled) ${whole} ${whole} ${whole} ${whole}$`),
};

/**
 * The core's board dump as the board object boardState() hands out. A dump of another shape
 * throws, naming the line.
 * @param {string} dump
 * @returns {Board}
 */
export function readBoardDump(dump) {
  const lines = dump.split('\n');
  /** @param {number} n @param {RegExp} pattern */
  const line = (n, pattern) => {
    const found = pattern.exec(lines[n] || '');
    if (!found) throw new Error(`board dump, line ${n + 1}: ${JSON.stringify(lines[n])}`);
    return found;
  };
  /** @param {number} n @param {RegExp} pattern @returns {Rect} */
  const rect = (n, pattern) => {
    const [, x, y, w, h] = line(n, pattern).map(Number);
    return { x, y, w, h };
  };
  const [, flag, sel1, sel2, scr] = line(0, kLines.play).map(Number);
  const score = line(0, kLines.play)[5];
  const status = line(1, kLines.status);
  const pictures = line(5, kLines.pictures)[1].trim();
  /** @type {Card[]} */
  const cards = [];
  for (let i = 0; i < kCards; ++i) {
    const c = line(6 + i, kLines.card);
    if (Number(c[1]) !== i) throw new Error(`board dump, line ${7 + i}: card ${c[1]} in card ${i}'s place`);
    cards.push({
      motif: Number(c[2]), picture: Number(c[3]), visible: c[4] === 'shown', enabled: c[5] === 'enabled',
      x: Number(c[6]), y: Number(c[7]), w: Number(c[8]), h: Number(c[9]),
    });
  }
  return {
    score, scr, flag, sel1, sel2,
    banner: status[1] === 'shown',
    ticks: Number(status[2]),
    label: rect(3, kLines.label),
    scoreBox: rect(4, kLines.scoreBox),
    placed: rect(2, kLines.placed),
    pictures: pictures ? pictures.split(' ').map(Number) : [],
    cards,
  };
}

// --- The runner's half -----------------------------------------------------------------------------
// The board state goes to the page each frame only while someone reads it there, else every
// kQuietFrames frames: each message costs the page's thread a task.
const kQuietFrames = 16;
const kWatchMs = 2000;

/**
 * The runner's half, made on the page half's first message. `send(message, transfer)` to the page;
 * `boardDump()`: the core's; `pixels()`: the canvas's; `drawn`: whether the board is drawn yet;
 * `moveCard(card, x, y)`: the core's.
 * @param {(m: ToPage, transfer?: Transferable[]) => void} send
 * @param {() => string} boardDump
 * @param {() => { width: number, height: number, pixels: Uint8ClampedArray }} pixels
 * @param {boolean} drawn
 * @param {(card: number, x: number, y: number) => void} moveCard
 */
export function runnerContract(send, boardDump, pixels, drawn, moveCard) {
  let watchedUntil = 0;
  let frames = 0;
  /** @type {number[]} requests waiting for the next frame */
  let snapshots = [];
  /** @type {number | null} the event time of a click not yet shown, on the page's clock */
  let clickedAt = null;
  const sendState = () => send({ type: toPage.state, dump: boardDump() });
  function sendSnapshots() {
    const dump = boardDump();
    for (const id of snapshots) {
      const p = pixels();
      send({ type: toPage.snapshot, id, dump, width: p.width, height: p.height, pixels: p.pixels }, [p.pixels.buffer]);
    }
    snapshots = [];
    send({ type: toPage.state, dump });
  }
  return {
    /**
     * A message of the page half. `looping`: whether frames come.
     * @param {ToRunner} m
     * @param {boolean} looping
     */
    heard(m, looping) {
      if (m.type === toRunner.watch) {
        watchedUntil = performance.now() + kWatchMs;
        if (drawn) sendState();
      } else if (m.type === toRunner.snapshot) {
        snapshots.push(m.id);
        if (!looping) sendSnapshots();  // no frames come while hidden or failed
      } else if (m.type === toRunner.move) {
        if (drawn) moveCard(m.card, m.x, m.y);
      }
    },
    /**
     * After each frame: whether it was the first, ran ticks, drew.
     * @param {number} now @param {boolean} first @param {number} ticks @param {boolean} drew
     */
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
    /**
     * A click's card turned (t: the release's event time, on the page's clock): the state goes
     * at once, and the frame that shows it says when.
     * @param {number} t
     */
    clicked(t) {
      clickedAt = t;
      sendState();
    },
  };
}

// --- The page's half -------------------------------------------------------------------------------
/**
 * The page's half. `post(message)` to the runner; `music()`: the music's state, or null; `gone()`:
 * whether the game could not be loaded (no board state from then on). It tells the runner to
 * start watching at once.
 * @param {(m: ToRunner) => void} post
 * @param {() => string | null} music
 * @param {() => boolean} gone
 * @returns {PageContract}
 */
export function pageContract(post, music, gone) {
  /** @type {string | null} */
  let boardDump = null;
  /** @type {Map<number, (shot: { state: BoardState, width: number, height: number, pixels: Uint8ClampedArray }) => void>} */
  const snapshots = new Map();
  let nextSnapshot = 0;
  let lastWatch = -Infinity;
  /** @param {string} dump @returns {BoardState} */
  const withMusic = (dump) => Object.assign(readBoardDump(dump), { music: music() || 'silent' });
  const watch = () => {
    lastWatch = performance.now();
    post({ type: toRunner.watch });
  };
  watch();
  return {
    // Reading the state asks the runner for a fresh one each frame for a while.
    boardState() {
      if (performance.now() - lastWatch > 250) watch();
      return boardDump !== null && !gone() ? withMusic(boardDump) : null;
    },
    snapshot: () => new Promise((resolve) => {
      const id = ++nextSnapshot;
      snapshots.set(id, resolve);
      post({ type: toRunner.snapshot, id });
    }),
    /** @param {number} card @param {number} x @param {number} y */
    moveCard(card, x, y) {
      post({ type: toRunner.move, card, x, y });
    },
    // A runner's message of this half: true when it was one.
    heard(m) {
      if (m.type === toPage.state) {
        boardDump = m.dump;
      } else if (m.type === toPage.snapshot) {
        const done = snapshots.get(m.id);
        snapshots.delete(m.id);
        if (done) done({ state: withMusic(m.dump), width: m.width, height: m.height, pixels: m.pixels });
      } else if (m.type === toPage.turned) {
        const shownAt = m.shownAt - performance.timeOrigin;
        if (shownAt >= m.event) performance.measure('tap-to-frame', { start: m.event, end: shownAt });
      } else {
        return false;
      }
      return true;
    },
  };
}

// The line below the board: while the page loads it says so; then it is the music's hint while
// the tune waits for the browser to allow audio. The hint says tap on a touch screen, and in
// portrait on a phone that the board is bigger sideways. It lies where the board never is: the
// letterbox below the board, or beside it; with neither (a window of about the board's shape),
// over the board's bottom edge, clear of the score box, where taps go through it. The board's
// place never depends on it. It is moved by its transform alone, and its lines were laid out
// unseen while the page waited for its files (warmHint), so showing the hint takes the page's
// thread a moment only.
import { board } from './board-constants.js';
import { audio } from './page-audio.js';

// The height of one of its lines, and the least room beside the board it is put in, CSS px.
const kHintLinePx = 22;
const kHintSidePx = 96;
const kHintLines = {
  touch: ['タップすると音楽が始まります', 'Tap the board to start the music'],
  mouse: ['クリックすると音楽が始まります', 'Click the page to start the music'],
  portrait: ['横向きにすると盤が大きくなります', 'Turn the phone sideways for a bigger board'],
};

export const hint = {
  line: /** @type {HTMLElement} */ (document.getElementById('sound')),
  shown: true,   // the line is shown (the loading line, at first)
  asked: '',     // the lines and place it was last given
  drawn: false,  // the board is drawn: the loading line goes
  gone: false,   // the game could not be loaded: the line goes for good
};

export function placeHint() {
  const { line } = hint;
  const want = hint.drawn && !hint.gone && !!audio.sound && audio.sound.state === 'waiting';
  if (want) {
    const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    const w = window.innerWidth, h = window.innerHeight;
    const lines = [...(touch ? kHintLines.touch : kHintLines.mouse), ...(touch && h > w ? kHintLines.portrait : [])];
    const boardW = Math.min(w, (h * board.width) / board.height), boardH = Math.min(h, (w * board.height) / board.width);
    const below = (h - boardH) / 2, beside = (w - boardW) / 2;
    let place;
    if (below >= kHintLinePx * lines.length) {
      place = { x: 0, y: `calc(${(h + boardH) / 2 + below / 2}px - 50%)`, w, over: false };
    } else if (beside >= kHintSidePx) {
      place = { x: (w + boardW) / 2, y: `calc(${h / 2}px - 50%)`, w: beside, over: false };
    } else {
      // Between the score box (on the left) and the right edge, just above the board's bottom.
      place = { x: (w - boardW) / 2 + boardW * 0.25, y: `calc(${(h + boardH) / 2}px - 100%)`, w: boardW * 0.5, over: true };
    }
    const key = JSON.stringify([lines, place]);
    if (key !== hint.asked) {
      hint.asked = key;
      line.textContent = lines.join('\n');
      line.style.width = `${place.w}px`;
      line.style.transform = `translate(${place.x}px, ${place.y})`;
      line.classList.toggle('over', place.over);
    }
  }
  // The loading line stays until the board is drawn.
  const shown = want || (!hint.drawn && !hint.gone);
  if (hint.shown !== shown) {
    hint.shown = shown;
    line.classList.toggle('gone', !shown);
    if (!shown) hint.asked = '';
  }
}

export function watchForHint() {
  window.addEventListener('resize', placeHint);
  audio.loaded.then((sound) => sound.addEventListener('change', placeHint), () => {});
}

// f once the page's thread is idle (or `timeoutMs` at the latest, where given).
/** @type {(f: () => void, timeoutMs?: number) => void} */
export const idle = window.requestIdleCallback
  ? (f, timeoutMs) => { window.requestIdleCallback(f, timeoutMs ? { timeout: timeoutMs } : {}); }
  : (f) => { setTimeout(f, 0); };

// The first layout of new text in the page's face is slow on a slow phone (the shaping, the
// glyphs' outlines: 40-100 ms for the hint at a 4x slower CPU), and later ones of the same text
// are quick. So each of the hint's lines is laid out once, unseen, in a task of its own while the
// page waits for its files.
export function warmHint() {
  const lines = Object.values(kHintLines).flat();
  const probe = document.createElement('p');
  probe.id = 'warm';
  probe.setAttribute('aria-hidden', 'true');
  document.body.append(probe);
  idle(function next() {
    if (lines.length === 0 || hint.drawn || hint.gone) {
      probe.remove();
      return;
    }
    probe.textContent = /** @type {string} */ (lines.shift());
    void probe.offsetWidth;
    idle(next);
  });
}

// The game could not be loaded: the line goes for good.
export function hintGone() {
  hint.gone = true;
  hint.line.remove();
}

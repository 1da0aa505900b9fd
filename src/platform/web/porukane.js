// The page's front end: hands the runner (runner.js) the canvas, the core and the pictures,
// hands it the player's presses, places the music's hint, passes the core's music calls to the
// music (sound.js), and says so in one line when the game cannot be loaded. Its own thread stays
// free for taps: each message and event is a small task, the work is the runner's.
//
// index.html's head asks for the first frame's files at once and calls start() with them. The
// page offers tests and figures what test-contract.js lists, and nothing else.
//
//   start(early)   early: { fetches: { file: a fetch's promise }, decoded: { picture's file: a
//                  promise of { bitmap } or { blob } }, runner: the runner's worker or null,
//                  runnerFailed, ready: a promise of the head's requests all made }
//   boardDrawn     a promise: resolved once the first frame of the board with its cards is shown

import { board, core, face, pictures } from './board-constants.js';
import { toPage, toRunner, toTune } from './messages.js';
import { pageContract } from './test-contract.js';
import { loadFace, renderText } from './texts.js';

const kWidth = board.width;
const kHeight = board.height;
// The hint: the height of one of its lines, and the least room beside the board it is put in, CSS px.
const kHintLinePx = 22;
const kHintSidePx = 96;

let early = { fetches: {}, decoded: {}, runner: null };
let shown = null;
export const boardDrawn = new Promise((resolve) => { shown = resolve; });
const stage = document.getElementById('stage');
const canvas = document.getElementById('canvas');
const hint = document.getElementById('sound');
let port = null;
let worker = null;
let gone = false;
let sound = null;  // the music (sound.js), once loaded
let drawn = false;

function say(text) {
  if (gone) return;
  gone = true;
  contract.gone();
  if (worker) worker.terminate();
  const line = document.createElement('p');
  line.className = 'line';
  line.id = 'trouble';
  line.textContent = text;
  stage.replaceWith(line);
  hint.remove();
}

const cannotLoad = () => say('ゲームを読み込めません · The game could not be loaded');

function post(message, transfer) {
  if (port && !gone) port.postMessage(message, transfer || []);
}

// A file the page asked for at once, or else asked for now; rejected unless it came whole.
function fetchFile(file) {
  const started = early.fetches[file];
  if (started) delete early.fetches[file];
  return (started || fetch(file)).then((response) => {
    if (!response.ok) throw new Error(file + ': ' + response.status);
    return response;
  });
}

// The first frame's files made ready for the runner as they arrive, while its worker is still
// starting: the core's and the face's bytes, and each picture decoded, as the head decodes them
// (the board took 50-100 ms to decode on a 2-core machine; where the browser cannot, the runner
// gets the bytes and decodes them itself). start() begins it, as soon as the page's script runs,
// and begin() hands them over: decoding them only once the runner could take them cost the first
// frame some 5 ms in chromium here.
function readyFirstFiles() {
  const bytes = (file) => fetchFile(file).then((response) => response.arrayBuffer());
  const files = {
    core: bytes(core.file),
    pictures: pictures.first.map((n) => (early.decoded[pictures.files[n]] ||
      fetchFile(pictures.files[n]).then((response) => response.blob()).then((blob) => ({ blob })))
      .then(({ bitmap, blob }) => ({ picture: n, bitmap, blob }))),
    face: bytes(face.file),
  };
  // A failure is the runner's to hear, once there is one.
  for (const p of [files.core, ...files.pictures, files.face]) p.catch(() => {});
  return files;
}
let firstFiles = null;

// --- The line: loading, then the music's hint while the tune waits for the browser to allow audio
// The hint says tap on a touch screen, and in portrait on a phone that the board is bigger
// sideways. It lies where the board never is: the letterbox below the board, or beside it; with
// neither (a window of about the board's shape), over the board's bottom edge, clear of the score
// box, where taps go through it. The board's place never depends on it. It is moved by its
// transform alone, and its lines were laid out unseen while the page waited for its files
// (warmHint), so showing the hint takes the page's thread a moment only.
const kHintLines = {
  touch: ['タップすると音楽が始まります', 'Tap the board to start the music'],
  mouse: ['クリックすると音楽が始まります', 'Click the page to start the music'],
  portrait: ['横向きにすると盤が大きくなります', 'Turn the phone sideways for a bigger board'],
};
let hintShown = true;  // the loading line
let hintAsked = '';
function placeHint() {
  const want = drawn && !gone && !!sound && sound.state === 'waiting';
  if (want) {
    const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    const w = window.innerWidth, h = window.innerHeight;
    const lines = [...(touch ? kHintLines.touch : kHintLines.mouse), ...(touch && h > w ? kHintLines.portrait : [])];
    const boardW = Math.min(w, (h * kWidth) / kHeight), boardH = Math.min(h, (w * kHeight) / kWidth);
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
    if (key !== hintAsked) {
      hintAsked = key;
      hint.textContent = lines.join('\n');
      hint.style.width = `${place.w}px`;
      hint.style.transform = `translate(${place.x}px, ${place.y})`;
      hint.classList.toggle('over', place.over);
    }
  }
  // The loading line stays until the board is drawn.
  const shown = want || (!drawn && !gone);
  if (hintShown !== shown) {
    hintShown = shown;
    hint.classList.toggle('gone', !shown);
    if (!shown) hintAsked = '';
  }
}
window.addEventListener('resize', placeHint);

// The first layout of new text in the page's face is slow on a slow phone (the shaping, the
// glyphs' outlines: 40-100 ms for the hint at a 4x slower CPU), and later ones of the same text
// are quick. So each of the hint's lines is laid out once, unseen, in a task of its own while the
// page waits for its files.
// f once the page's thread is idle (or `timeoutMs` at the latest, where given).
const idle = window.requestIdleCallback
  ? (f, timeoutMs) => window.requestIdleCallback(f, timeoutMs ? { timeout: timeoutMs } : {})
  : (f) => setTimeout(f, 0);
function warmHint() {
  const lines = Object.values(kHintLines).flat();
  const probe = document.createElement('p');
  probe.id = 'warm';
  probe.setAttribute('aria-hidden', 'true');
  document.body.append(probe);
  idle(function next() {
    if (lines.length === 0 || drawn || gone) {
      probe.remove();
      return;
    }
    probe.textContent = lines.shift();
    void probe.offsetWidth;
    idle(next);
  });
}

// --- Sound: the core's calls, and the user activations that let it start -------------------
// The start of play's music call waits for the board to be drawn, as on the desktop.
let soundWanted = null;
function applySound() {
  if (soundWanted === null || !sound || !drawn) return;
  if (soundWanted) sound.play();
  else sound.stop();
  soundWanted = null;
  placeHint();
}
// The music's script, asked for at once; it renders the tune once the board is drawn.
import('./sound.js').then((loaded) => {
  sound = loaded.sound;
  sound.addEventListener('change', placeHint);
  contract.soundLoaded(sound);
  if (drawn) sound.drawn(tuneWorker);
  applySound();
}, () => {});
function unlock() {
  if (sound) sound.unlock();
}
// Of the activations, the release of a press (the pointer's or the mouse's), once the release has
// gone to the runner: making the audio context can hold the page's thread a while, and the card
// turns meanwhile. A mouse's press has activated the page by then, which lets the audio start.
window.addEventListener('keydown', unlock, true);
window.addEventListener('touchend', unlock, true);

// --- The canvas's backing store: the board's CSS size in the screen's own pixels ----------------
// At most the densest pictures' ratio: past it they have nothing more to give. Measured by a
// ResizeObserver, in device pixels where the engine tells them (devicePixelContentBoxSize), else
// as the CSS size times the ratio, with a new ratio at the same CSS size (another monitor) heard
// through matchMedia; the runner draws at that size. Device pixels more than a pixel off the CSS
// size times the ratio are not taken: under chromium's device emulation they are CSS pixels. Nothing here reads the layout or changes the
// canvas's CSS box: the board's place depends on the viewport alone.
const kMostRatio = pictures.denser.length + 1;
const target = { width: canvas.width, height: canvas.height };
let box = null;  // the canvas's last measure: { width, height } in CSS px, device: [w, h] or null
function backingStore() {
  if (!box) return;
  const ratio = window.devicePixelRatio || 1;
  const cap = Math.min(1, kMostRatio / ratio);
  const css = [box.width * ratio, box.height * ratio];
  const device = box.device && box.device.every((v, k) => Math.abs(v - css[k]) <= 1) ? box.device : css;
  const [w, h] = device.map((v) => v * cap);
  const width = Math.max(1, Math.round(w)), height = Math.max(1, Math.round(h));
  if (width === target.width && height === target.height) return;
  target.width = width;
  target.height = height;
  post({ type: toRunner.place, width, height });
}
if (typeof ResizeObserver === 'function') {
  const sizes = new ResizeObserver((entries) => {
    const e = entries[entries.length - 1];
    const device = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
    box = { width: e.contentRect.width, height: e.contentRect.height, device: device ? [device.inlineSize, device.blockSize] : null };
    backingStore();
  });
  try {
    sizes.observe(canvas, { box: 'device-pixel-content-box' });
  } catch {
    sizes.observe(canvas);
  }
  // A new ratio alone (the CSS size unchanged) is a new size; where the engine tells device pixels,
  // its observer tells them too.
  (function watchRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      backingStore();
      watchRatio();
    }, { once: true });
  })();
}

// --- Presses: pointer events only, in the canvas's own pixels (the core places the board) -----
function toTarget(e) {
  const r = canvas.getBoundingClientRect();
  return { x: ((e.clientX - r.left) * target.width) / r.width, y: ((e.clientY - r.top) * target.height) / r.height };
}

canvas.addEventListener('pointerdown', (e) => {
  // No compatibility mouse events after a touch, no selection, no callout.
  e.preventDefault();
  if (!e.isPrimary || e.button !== 0) return;
  const p = toTarget(e);
  post({ type: toRunner.press, x: p.x, y: p.y, px: e.clientX, py: e.clientY, t: e.timeStamp });
});
window.addEventListener('pointerup', (e) => {
  if (e.isPrimary && e.button === 0) {
    const p = toTarget(e);
    post({ type: toRunner.release, x: p.x, y: p.y, t: e.timeStamp });
  }
  unlock();
}, true);
window.addEventListener('pointercancel', (e) => {
  if (e.isPrimary) post({ type: toRunner.release, x: -1, y: -1, t: e.timeStamp });
});
// On the board only: the page around it may still be zoomed.
for (const type of ['contextmenu', 'dblclick', 'gesturestart', 'selectstart']) {
  canvas.addEventListener(type, (e) => e.preventDefault());
}
document.addEventListener('visibilitychange', () => {
  post({ type: toRunner.visible, visible: document.visibilityState === 'visible' });
});

// --- The texts, rendered here only where the runner's engine has no fonts in workers ----------
let faceReady = null;
function renderHere(value, points, colour) {
  return (faceReady || Promise.resolve(false)).then((haveFace) => {
    const c = haveFace ? renderText(value, points, colour, document.createElement('canvas')) : null;
    return c ? createImageBitmap(c) : null;
  }).catch(() => null);  // the text stays undrawn, the game plays on
}

// --- The runner's messages: each a small task -------------------------------------------------
// What tests and figures read, answered from the runner's messages of their own.
const contract = pageContract(post);
function heard(event) {
  const m = event.data;
  if (gone || contract.heard(m)) return;
  if (m.type === toPage.sound) {
    soundWanted = !!m.play;
    applySound();
  } else if (m.type === toPage.face) {
    faceReady = loadFace(document.fonts, m.bytes);
  } else if (m.type === toPage.text) {
    renderHere(m.value, m.points, m.colour).then((bitmap) => {
      post({ type: toRunner.text, role: m.role, value: m.value, points: m.points, colour: m.colour, bitmap },
        bitmap ? [bitmap] : []);
    });
  } else if (m.type === toPage.drawn) {
    drawn = true;
    contract.drawn();
    shown();
    // The rest in tasks of their own: a tap in between is answered at once. The tune's render
    // after the hint's placing (it takes a core of a small machine for a while), and the denser
    // pictures once the page is idle.
    setTimeout(applySound, 0);
    setTimeout(placeHint, 0);
    setTimeout(() => {
      if (sound) sound.drawn(tuneWorker);
      idle(() => post({ type: toRunner.idle }), 2000);
    }, 0);
  } else if (m.type === toPage.denser) {
    contract.denser(m.density);
    // The service worker keeps the pictures this device drew from, for a visit offline.
    if (navigator.serviceWorker) {
      navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage({ keep: m.files }), () => {});
    }
  } else if (m.type === toPage.failed) {
    cannotLoad();
  }
}

// --- The start ----------------------------------------------------------------------------------
function begin() {
  // A page opened in the background draws nothing until it is shown.
  post({ type: toRunner.visible, visible: document.visibilityState === 'visible' });
  post({ type: toRunner.place, width: target.width, height: target.height });
  const files = firstFiles || readyFirstFiles();
  const arrived = [
    files.core.then((bytes) => post({ type: toRunner.core, bytes }, [bytes])).catch(cannotLoad),
    ...files.pictures.map((p) => p.then(({ picture, bitmap, blob }) => (bitmap
      ? post({ type: toRunner.picture, picture, bitmap }, [bitmap])
      : post({ type: toRunner.picture, picture, blob }))).catch(cannotLoad)),
    files.face.then((bytes) => post({ type: toRunner.face, bytes }, [bytes]))
      .catch(() => post({ type: toRunner.face, bytes: null })),  // the game plays on without its texts
  ];
  // The music's worker, started now (its script is small, and a worker takes a while to start on a
  // slow phone), and the tune's bytes, asked for once the first frame's files have all arrived (the
  // network is free while the runner draws): the worker compiles them to render the tune once the
  // board is drawn. sound.js takes it over through tuneWorker().
  let tune = null;
  try {
    tune = new Worker(new URL('tune-worker.js', import.meta.url), { type: 'module' });
    tune.onerror = (e) => {
      e.preventDefault();
      tuneFailed = true;  // sound.js hears it: silence
    };
  } catch {
    tune = null;
  }
  tuneReady = Promise.all(arrived).then(() => {
    if (gone || !tune) {
      if (tune) tune.terminate();
      return null;
    }
    fetchFile('tune.wasm').then((response) => response.arrayBuffer())
      .then((bytes) => tune.postMessage({ type: toTune.bytes, bytes }, [bytes]),
        () => tune.postMessage({ type: toTune.bytes, bytes: null }));
    return tune;
  });
  warmHint();
}

// The tune's worker for sound.js: a promise of it, or of null where there is none or it failed.
let tuneReady = Promise.resolve(null);
let tuneFailed = false;
function tuneWorker() {
  return tuneReady.then((tune) => {
    if (!tune || !tuneFailed) return tune;
    tune.terminate();
    return null;
  });
}

function go() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('このブラウザでは遊べません (WebAssembly がありません) · This browser cannot run the game: it has no WebAssembly');
    return;
  }
  // The runner: the worker the page started at once, drawing into the canvas handed to it, or
  // else the page itself.
  try {
    if (early.runner) {
      const offscreen = canvas.transferControlToOffscreen();
      worker = early.runner;
      worker.onmessage = heard;
      worker.onerror = (e) => {
        e.preventDefault();
        cannotLoad();
      };
      port = worker;
      port.postMessage({ type: toRunner.canvas, canvas: offscreen }, [offscreen]);
      if (early.runnerFailed) cannotLoad();
    }
  } catch {
    if (early.runner) early.runner.terminate();
    worker = null;
    port = null;
  }
  if (port) {
    begin();
    return;
  }
  import('./runner.js').then(({ run }) => {
    const channel = new MessageChannel();
    run(channel.port2, canvas);
    port = channel.port1;
    port.onmessage = heard;
    begin();
  }).catch(cannotLoad);
}

// Called by the page's head with what it asked for at once; the rest begins once it has asked for
// all of it, in a task of its own, apart from this script's evaluation and the head's last
// request.
export function start(asked) {
  early = asked;
  if (window.fetch) firstFiles = readyFirstFiles();
  (early.ready || Promise.resolve()).then(() => setTimeout(go, 0));
}

// The page's front end, its boot: starts the runner (runner.js) on the canvas, hands it the core,
// the pictures and the face, and wires the page's modules, each of one job: the runner's messages
// (page-port.js), the canvas's size (page-canvas.js), the presses (page-pointer.js), the music and
// the audio's unlock (page-audio.js, page-tune.js), the hint (page-hint.js), the texts rendered
// on the page (page-texts.js) and what it offers tests (test-hook.js). When the game cannot be
// loaded it says so in one line. Its own thread stays free for taps: each message and event is a
// small task, the work is the runner's.
//
// index.html's head asks for the first frame's files and starts the runner at once, and calls
// start() with them:
//
//   start(early)   early: { fetches: { file: a fetch's promise }, decoded: { picture's file: a
//                  promise of { bitmap } or { blob } }, runner: the runner's worker or null,
//                  runnerFailed, ready: a promise of the head's requests all made }
//   boardDrawn     a promise: resolved once the first frame of the board with its cards is shown
import { core, face, pictures } from './board-constants.js';
import { toPage, toRunner, toServiceWorker } from './messages.js';
import { listenForActivations, musicCall, renderTune } from './page-audio.js';
import { tellSize, watchSize } from './page-canvas.js';
import { hint, hintGone, idle, placeHint, warmHint, watchForHint } from './page-hint.js';
import { listenToPresses, tellVisibility } from './page-pointer.js';
import { heard, on, port, post } from './page-port.js';
import { startTune } from './page-tune.js';
import { renderTextsHere } from './page-texts.js';
import { markDenser, markDrawn, offerToTests } from './test-hook.js';

/**
 * @typedef {{ bitmap?: ImageBitmap, blob?: Blob }} Decoded
 * @typedef {{ fetches: Record<string, Promise<Response> | undefined>,
 *   decoded: Record<string, Promise<Decoded> | undefined>,
 *   runner: Worker | null, runnerFailed?: boolean, ready?: Promise<void> }} Early
 * @typedef {{ core: Promise<ArrayBuffer>, face: Promise<ArrayBuffer>,
 *   pictures: Promise<{ picture: number } & Decoded>[] }} FirstFiles
 * @typedef {import('./messages.js').ToServiceWorker} ToServiceWorker
 */

const boot = {
  /** @type {Early} what the head asked for at once */
  early: { fetches: {}, decoded: {}, runner: null },
  /** @type {FirstFiles | null} the first frame's files, on their way */
  firstFiles: null,
  /** @type {Worker | null} the runner's worker, where it runs in one */
  worker: null,
  stage: /** @type {HTMLElement} */ (document.getElementById('stage')),
  /** @type {() => void} */
  shown: () => {},
};

/** @type {Promise<void>} */
export const boardDrawn = new Promise((resolve) => { boot.shown = resolve; });

/** The game cannot go on: one line in the board's place. @param {string} text */
function say(text) {
  if (port.gone) return;
  port.gone = true;
  if (boot.worker) boot.worker.terminate();
  const line = document.createElement('p');
  line.className = 'line';
  line.id = 'trouble';
  line.textContent = text;
  boot.stage.replaceWith(line);
  hintGone();
}

const cannotLoad = () => say('ゲームを読み込めません · The game could not be loaded');

/**
 * A file the page asked for at once, or else asked for now; rejected unless it came whole.
 * @param {string} file
 */
function fetchFile(file) {
  const { fetches } = boot.early;
  const started = fetches[file];
  if (started) delete fetches[file];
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
/** @returns {FirstFiles} */
function readyFirstFiles() {
  /** @param {string} file */
  const bytes = (file) => fetchFile(file).then((response) => response.arrayBuffer());
  const files = {
    core: bytes(core.file),
    pictures: pictures.first.map((n) => /** @type {string} */ (pictures.files[n])).map((file, k) => (boot.early.decoded[file] ||
      fetchFile(file).then((response) => response.blob()).then((blob) => /** @type {Decoded} */ ({ blob })))
      .then(({ bitmap, blob }) => ({ picture: pictures.first[k], bitmap, blob }))),
    face: bytes(face.file),
  };
  // A failure is the runner's to hear, once there is one.
  for (const p of [files.core, ...files.pictures, files.face]) p.catch(() => {});
  return files;
}

// --- The runner's messages that are the boot's --------------------------------------------------
function listenToRunner() {
  on(toPage.drawn, () => {
    hint.drawn = true;
    markDrawn();
    boot.shown();
    // The rest in tasks of their own: a tap in between is answered at once. The tune's render
    // after the hint's placing (it takes a core of a small machine for a while), and the denser
    // pictures once the page is idle.
    setTimeout(placeHint, 0);
    setTimeout(() => {
      renderTune();
      idle(() => post({ type: toRunner.idle }), 2000);
    }, 0);
  });
  on(toPage.sound, (m) => musicCall(m.play));
  on(toPage.denser, (m) => {
    markDenser(m.density);
    // The service worker keeps the pictures this device drew from, for a visit offline.
    if (navigator.serviceWorker) {
      /** @type {ToServiceWorker} */
      const keep = { type: toServiceWorker.keep, files: m.files };
      navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage(keep), () => {});
    }
  });
  on(toPage.failed, cannotLoad);
  renderTextsHere();
}

// --- The start ----------------------------------------------------------------------------------
function begin() {
  tellVisibility();
  tellSize();
  const files = boot.firstFiles || readyFirstFiles();
  const arrived = [
    files.core.then((bytes) => post({ type: toRunner.core, bytes }, [bytes])).catch(cannotLoad),
    ...files.pictures.map((p) => p.then(({ picture, bitmap, blob }) => {
      if (bitmap) post({ type: toRunner.picture, picture, bitmap }, [bitmap]);
      else if (blob) post({ type: toRunner.picture, picture, blob });
      else throw new Error('picture ' + picture);
    }).catch(cannotLoad)),
    files.face.then((bytes) => post({ type: toRunner.face, bytes }, [bytes]))
      .catch(() => post({ type: toRunner.face, bytes: null })),  // the game plays on without its texts
  ];
  startTune(Promise.all(arrived), () => fetchFile('tune.wasm'), () => port.gone);
  warmHint();
}

function go() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('このブラウザでは遊べません (WebAssembly がありません) · This browser cannot run the game: it has no WebAssembly');
    return;
  }
  // The runner: the worker the page started at once, drawing into the canvas handed to it, or
  // else the page itself.
  const { early } = boot;
  const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('canvas'));
  try {
    if (early.runner) {
      const offscreen = canvas.transferControlToOffscreen();
      const worker = early.runner;
      boot.worker = worker;
      worker.onmessage = heard;
      worker.onerror = (e) => {
        e.preventDefault();
        cannotLoad();
      };
      port.to = worker;
      post({ type: toRunner.canvas, canvas: offscreen }, [offscreen]);
      if (early.runnerFailed) cannotLoad();
    }
  } catch {
    if (early.runner) early.runner.terminate();
    boot.worker = null;
    port.to = null;
  }
  if (port.to) {
    begin();
    return;
  }
  import('./runner.js').then(({ run }) => {
    const channel = new MessageChannel();
    run(channel.port2, canvas);
    port.to = channel.port1;
    channel.port1.onmessage = heard;
    begin();
  }).catch(cannotLoad);
}

// The page's modules listen from the start.
watchSize();
watchForHint();
listenToPresses();
listenForActivations();
listenToRunner();
offerToTests();

// Called by the page's head with what it asked for at once; the rest begins once it has asked for
// all of it, in a task of its own, apart from this script's evaluation and the head's last
// request.
/** @param {Early} asked */
export function start(asked) {
  boot.early = asked;
  if ('fetch' in window) boot.firstFiles = readyFirstFiles();
  (asked.ready || Promise.resolve()).then(() => setTimeout(go, 0));
}

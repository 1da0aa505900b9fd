// The tune's worker (tune-worker.js), started by the page as the game starts (its script is
// small, and a worker takes a while to start on a slow phone) and handed tune.wasm's bytes once
// the first frame's files have all arrived (the network is free while the runner draws): it
// compiles them, to render the tune once the board is drawn. sound.js takes it over through
// tuneWorker().
import { toTune } from './messages.js';

/** @typedef {import('./messages.js').ToTune} ToTune */

export const tune = {
  /** @type {Promise<Worker | null>} the worker, once it has been handed the bytes (null: none) */
  ready: Promise.resolve(null),
  failed: false,  // its script failed: silence
};

/**
 * @param {Worker} worker
 * @param {ToTune} message
 * @param {Transferable[]} [transfer]
 */
const tell = (worker, message, transfer) => worker.postMessage(message, transfer || []);

/**
 * Starts the worker; `arrived` resolves once the first frame's files have, `fetchTune()` to
 * tune.wasm's response, `gone()` tells whether the game could not be loaded.
 * @param {Promise<unknown>} arrived
 * @param {() => Promise<Response>} fetchTune
 * @param {() => boolean} gone
 */
export function startTune(arrived, fetchTune, gone) {
  /** @type {Worker | null} */
  let worker = null;
  try {
    worker = new Worker(new URL('tune-worker.js', import.meta.url), { type: 'module' });
    worker.onerror = (e) => {
      e.preventDefault();
      tune.failed = true;  // sound.js hears it: silence
    };
  } catch {
    worker = null;
  }
  tune.ready = arrived.then(() => {
    if (gone() || !worker) {
      if (worker) worker.terminate();
      return null;
    }
    const w = worker;
    fetchTune().then((response) => response.arrayBuffer())
      .then((bytes) => tell(w, { type: toTune.bytes, bytes }, [bytes]),
        () => tell(w, { type: toTune.bytes, bytes: null }));
    return w;
  });
}

/**
 * The tune's worker for sound.js: a promise of it, or of null where there is none or it failed.
 * @returns {Promise<Worker | null>}
 */
export function tuneWorker() {
  return tune.ready.then((worker) => {
    if (!worker || !tune.failed) return worker;
    worker.terminate();
    return null;
  });
}

// The music's worker. The page starts it as it starts, and hands it tune.wasm's bytes once the
// first frame's files have arrived; it compiles them while the runner draws the board. Told to
// render (the board is drawn), it sends back the loop's opening, then the whole loop, each a
// part; or that it failed (the messages: messages.js).
import { fromTune, toTune, tuneParts } from './messages.js';

/**
 * @typedef {import('./messages.js').ToTune} ToTune
 * @typedef {import('./messages.js').FromTune} FromTune
 */

/** @param {FromTune} message @param {Transferable[]} [transfer] */
const answer = (message, transfer) => self.postMessage(message, { transfer: transfer || [] });

const imports = {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: { proc_exit(code) { throw new Error('exit ' + code); } },
};
/** @type {(bytes: ArrayBuffer | null) => void} */
let arrived = () => {};
const compiled = new Promise((resolve) => { arrived = resolve; }).then((/** @type {ArrayBuffer | null} */ bytes) => {
  if (!bytes) throw new Error('no tune');
  return WebAssembly.compile(bytes);
});
compiled.catch(() => {});  // told when asked to render

// Floats in the instance's memory, copied out to be handed over. Read after each render: the memory
// may have grown, and its old buffer gone with it.
/**
 * @param {any} tune the instance's exports
 * @param {'opening' | 'loop'} part
 * @param {number} at
 * @param {number} length
 */
function post(tune, part, at, length) {
  const samples = new Float32Array(tune.memory.buffer, at, length).slice();
  answer({ type: fromTune.part, part, rate: tune.tune_rate(), samples }, [samples.buffer]);
}

function render() {
  compiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => {
    const tune = /** @type {any} */ (instance.exports);
    tune._initialize();
    post(tune, tuneParts.opening, tune.tune_opening(), tune.tune_opening_length());
    post(tune, tuneParts.loop, tune.tune_loop(), tune.tune_length());
  }).catch(() => {
    answer({ type: fromTune.failed });
  });
}

self.onmessage = (/** @type {MessageEvent<ToTune>} */ event) => {
  const m = event.data;
  if (m.type === toTune.bytes) arrived(m.bytes);
  else if (m.type === toTune.render) render();
};

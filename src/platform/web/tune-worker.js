// The music's worker. The page starts it as it starts, and hands it tune.wasm's bytes once the
// first frame's files have arrived; it compiles them while the runner draws the board. Told to
// render (the board is drawn), it sends back the loop's opening, then the whole loop, each as
// { part, rate, samples }; or null when it cannot (the messages: messages.js).
import { toTune, tuneParts } from './messages.js';

const imports = {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: { proc_exit(code) { throw new Error('exit ' + code); } },
};
let arrived = null;
const compiled = new Promise((resolve) => { arrived = resolve; }).then((bytes) => {
  if (!bytes) throw new Error('no tune');
  return WebAssembly.compile(bytes);
});
compiled.catch(() => {});  // told when asked to render

// Floats in the instance's memory, copied out to be handed over. Read after each render: the memory
// may have grown, and its old buffer gone with it.
function post(tune, part, at, length) {
  const samples = new Float32Array(tune.memory.buffer, at, length).slice();
  self.postMessage({ part, rate: tune.tune_rate(), samples }, [samples.buffer]);
}

function render() {
  compiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => {
    const tune = instance.exports;
    tune._initialize();
    post(tune, tuneParts.opening, tune.tune_opening(), tune.tune_opening_length());
    post(tune, tuneParts.loop, tune.tune_loop(), tune.tune_length());
  }).catch(() => {
    self.postMessage(null);
  });
}

self.onmessage = (event) => {
  if (event.data.type === toTune.bytes) arrived(event.data.bytes);
  else if (event.data.type === toTune.render) render();
};

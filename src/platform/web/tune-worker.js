// The music's worker: instantiates the tune's wasm (tune.wasm) from the bytes sound.js gives it
// and sends back one loop of samples, or null when it cannot.
self.onmessage = (event) => {
  WebAssembly.instantiate(event.data, {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: { proc_exit(code) { throw new Error('exit ' + code); } },
  }).then((result) => {
    const tune = result.instance.exports;
    tune._initialize();
    const plucks = tune.tune_begin();
    tune.tune_add(0, plucks);
    const at = tune.tune_finish();
    // Read after the render: the memory may have grown, and its old buffer gone with it.
    const samples = new Float32Array(tune.memory.buffer, at, tune.tune_length()).slice();
    self.postMessage({ rate: tune.tune_rate(), samples }, [samples.buffer]);
  }).catch(() => {
    self.postMessage(null);
  });
};

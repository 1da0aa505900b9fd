// The page's music: the desktop's music-box tune, synthesised by the same synthesiser (tune.wasm)
// in its worker (tune-worker.js) and looped through Web Audio. porukane.js imports it.
//
//   porukaneSound.play()    the handlers' looped start: held until the browser allows audio
//   porukaneSound.stop()    the banner's stop: the music does not come back
//   porukaneSound.unlock()  called by the front end inside the player's activations (keydown,
//                           a press's release, touchend): browsers let audio start only there
//   porukaneSound.state     "waiting", "playing", "stopped" or "silent"; a 'porukane-sound' event
//                           on window tells each change
//   performance.mark('tune-ready')   the loop is rendered and in an AudioBuffer
//   performance.mark('music-start')  the loop is started in a running audio context; its detail's
//                                    latency: the context's own to the output, in seconds
//
// The tune is rendered once the board is on the canvas, whether or not anyone has tapped yet, so
// the first tap only makes the audio context and starts the loop. A tune that is missing or
// broken, or a browser without Web Audio, is silence; the game plays on.

// Samples copied into the AudioBuffer per task: the first writes into its new memory cost about
// 25 ms a megabyte on a 4x slower CPU, so a quarter of a megabyte at a time.
const kCopySlice = 65536;

let state = 'silent';
let wanted = false;  // play() was called, and no stop() since
let context = null;
let buffer = null;   // the rendered loop, ready to play
let source = null;   // the loop while it plays
let loading = false; // the tune's fetch and render, once started
let rendered = null; // the samples from the worker: {rate, samples}
let filling = false; // they are being copied into an AudioBuffer
let broken = false;  // no tune or no Web Audio: silence from now on

function setState(next) {
  if (next === state) return;
  state = next;
  window.dispatchEvent(new Event('porukane-sound'));
}

function update() {
  if (!wanted) return;
  if (broken) {
    setState('silent');
  } else if (context && context.state === 'running' && buffer) {
    if (!source) {
      source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.loopStart = 0;
      source.loopEnd = buffer.duration;
      source.connect(context.destination);
      source.start();
      // How long the context takes to the speakers, where the browser says.
      performance.mark('music-start', { detail: { latency: (context.baseLatency || 0) + (context.outputLatency || 0) } });
    }
    setState('playing');
  } else {
    setState('waiting');
  }
}

function fail() {
  broken = true;
  buffer = null;
  update();
}

// The tune: its bytes and its worker asked for together; the worker renders one loop.
function load() {
  if (loading || broken) return;
  loading = true;
  let worker = null;
  // The page may have asked for it already (porukane.js, once the first frame's files arrived).
  const asked = window.porukaneEarly && window.porukaneEarly.fetches;
  const started = asked && asked['tune.wasm'];
  if (started) delete asked['tune.wasm'];
  const bytes = (started || fetch('tune.wasm')).then((response) => {
    if (!response.ok) throw new Error(response.status);
    return response.arrayBuffer();
  });
  new Promise((resolve, reject) => {
    worker = new Worker(new URL('tune-worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = (event) => {
      if (event.data && event.data.samples.length > 0) resolve(event.data);
      else reject(new Error('no tune'));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error('no worker'));
    };
    bytes.then((b) => worker.postMessage(b, [b]), reject);
  }).then((tune) => {
    worker.terminate();
    rendered = tune;
    fill();
  }).catch(() => {
    if (worker) worker.terminate();
    fail();
  });
}

// The next task, without the 4 ms a chain of timeouts waits between its links.
function soon(f) {
  if (typeof MessageChannel !== 'function') {
    setTimeout(f, 0);
    return;
  }
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    f();
  };
  channel.port2.postMessage(null);
}

// Copies the rendered loop into an AudioBuffer a slice at a time (in one go it holds a slow
// phone's page too long). Browsers that make an AudioBuffer only through a context wait for it.
function fill() {
  if (filling || broken || !rendered) return;
  let target = null;
  const samples = rendered.samples;
  try {
    if (context) {
      target = context.createBuffer(1, samples.length, rendered.rate);
    } else if (typeof AudioBuffer === 'function' && AudioBuffer.length === 1) {
      target = new AudioBuffer({ numberOfChannels: 1, length: samples.length, sampleRate: rendered.rate });
    }
  } catch (e) {
    target = null;
  }
  if (!target) {
    if (context || !(window.AudioContext || window.webkitAudioContext)) fail();
    return;  // made once the first activation has made the context
  }
  filling = true;
  const channel = target.getChannelData(0);
  let at = 0;
  (function slice() {
    const end = Math.min(at + kCopySlice, samples.length);
    channel.set(samples.subarray(at, end), at);
    at = end;
    if (at < samples.length) {
      soon(slice);
      return;
    }
    rendered = null;
    buffer = target;
    performance.mark('tune-ready');
    update();
  })();
}

function makeContext() {
  if (context || broken) return;
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextType) {
    fail();
    return;
  }
  try {
    context = new AudioContextType();
  } catch (e) {
    fail();
    return;
  }
  context.onstatechange = update;
  fill();
}

// The first frame of the board is drawn: the tune may be fetched and rendered now without
// slowing it.
function afterBoard(then) {
  if (performance.getEntriesByName('board-drawn', 'mark').length > 0) {
    then();
    return;
  }
  if (typeof PerformanceObserver !== 'function') {
    window.addEventListener('load', then);
    return;
  }
  const observer = new PerformanceObserver((list) => {
    if (list.getEntriesByName('board-drawn').length === 0) return;
    observer.disconnect();
    then();
  });
  observer.observe({ entryTypes: ['mark'] });
}

window.porukaneSound = {
  play() {
    wanted = true;
    update();
  },
  stop() {
    wanted = false;
    if (source) {
      source.stop();
      source.disconnect();
      source = null;
    }
    setState(broken ? 'silent' : 'stopped');
  },
  unlock() {
    if (broken) return;
    const first = !context;
    makeContext();
    if (!context) return;
    if (first) {
      // Safari on the iPhone unlocks its output for good once something is started inside an
      // activation: one silent sample.
      const silence = context.createBufferSource();
      silence.buffer = context.createBuffer(1, 1, 22050);
      silence.connect(context.destination);
      silence.start();
    }
    if (context.state !== 'running' && context.resume) {
      context.resume().then(update, () => {});
    }
    load();
    update();
  },
  get state() {
    return state;
  },
};

// Chromium's first audio context waits, on the page's thread, for the browser's audio output to
// start: 430 ms at a 4x slower CPU on a machine without a sound card, 28 ms once it has started.
// A question about the outputs starts it off the page's thread; asked once the board is drawn (it
// costs the page a task of its own), the first tap's context is made sooner. It prompts for
// nothing, and the answer is unused.
function startOutput() {
  const devices = navigator.mediaDevices;
  if (devices && typeof devices.enumerateDevices === 'function') devices.enumerateDevices().catch(() => {});
}

afterBoard(() => {
  setTimeout(load, 0);
  setTimeout(startOutput, 0);
});

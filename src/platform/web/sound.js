// The page's music: the desktop's music-box tune, synthesised by the same synthesiser (tune.wasm)
// in its worker (tune-worker.js) and looped through Web Audio. porukane.js imports it:
//
//   sound.play()    the handlers' looped start: held until the browser allows audio
//   sound.stop()    the banner's stop: the music does not come back
//   sound.unlock()  called by the front end inside the player's activations (keydown, a press's
//                   release, touchend): browsers let audio start only there
//   sound.drawn(tuneWorker)  the board's first frame is drawn: the tune is rendered now, by the
//                   worker tuneWorker() resolves to (null: none, silence)
//   sound.state     "waiting", "playing", "stopped" or "silent"; a 'change' event on sound tells
//                   each change
//   performance.mark('tune-ready')   the loop's opening is rendered and in an AudioBuffer: the
//                                    music can start, the rest of the loop following it
//   performance.mark('loop-ready')   the whole loop is in an AudioBuffer
//   performance.mark('music-start')  the loop is started in a running audio context; its detail's
//                                    latency: the context's own to the output, in seconds
//
// The tune is rendered once the board is on the canvas, whether or not anyone has tapped yet, so
// the first tap only makes the audio context and starts the music. The loop's first seconds are
// rendered first, on their own: a tap that comes before the rest starts them, and the whole loop
// takes over where they end. A tune that is missing or broken, or a browser without Web Audio, is
// silence; the game plays on.
import { fromTune, toTune, tuneParts } from './messages.js';

/**
 * @typedef {import('./messages.js').FromTune} FromTune
 * @typedef {import('./messages.js').TunePart} TunePart
 * @typedef {import('./messages.js').ToTune} ToTune
 * @typedef {EventTarget & { play(): void, stop(): void, unlock(): void,
 *   drawn(tuneWorker: () => Promise<Worker | null>): void, readonly state: string }} Sound
 */

// The copy into an AudioBuffer goes in steps of kCopyStep samples, as many in one task as fit
// in kCopyMs: the first writes into its new memory cost about 25 ms a megabyte on a 4x slower
// CPU, and while the tune's worker and the runner want the same cores, one step of 32 KB in a few
// took 8-11 ms on a 2-core machine without any slowing (the others 0.1 ms).
const kCopyStep = 2048;
const kCopyMs = 4;
// How far ahead of the context's clock a start is set, so that it falls on the time asked for.
const kLead = 0.02;

// The music's state.
const music = {
  state: 'silent',
  wanted: false,  // play() was called, and no stop() since
  /** @type {AudioContext | null} */
  context: null,
  /** @type {AudioBuffer | null} the loop's first seconds, ready to play */
  opening: null,
  /** @type {AudioBuffer | null} the whole loop, ready to play */
  buffer: null,
  /** @type {{ node: AudioBufferSourceNode, at: number } | null} the opening while it plays (at: its
   * start on the context's clock) */
  head: null,
  /** @type {AudioBufferSourceNode | null} the loop while it plays */
  source: null,
  /** @type {Partial<Record<'opening' | 'loop', TunePart>>} samples from the worker not yet in an
   * AudioBuffer, by part */
  rendered: {},
  filling: false,   // a part's samples are being copied into an AudioBuffer
  broken: false,    // no tune or no Web Audio: silence from now on
  drawnYet: false,  // the board is drawn: the tune is asked for, once
};

function setState(next) {
  if (next === music.state) return;
  music.state = next;
  sound.dispatchEvent(new Event('change'));
}

function started() {
  // How long the context takes to the speakers, where the browser says.
  performance.mark('music-start', { detail: { latency: (music.context.baseLatency || 0) + (music.context.outputLatency || 0) } });
}

// The whole loop, looped, from `offset` seconds into it at `when` on the context's clock.
function startLoop(when, offset) {
  music.source = music.context.createBufferSource();
  music.source.buffer = music.buffer;
  music.source.loop = true;
  music.source.loopStart = 0;
  music.source.loopEnd = music.buffer.duration;
  music.source.connect(music.context.destination);
  music.source.start(when, offset);
}

function update() {
  if (!music.wanted) return;
  if (music.broken) {
    setState('silent');
  } else if (music.context && music.context.state === 'running' && (music.buffer || music.opening)) {
    if (!music.source && music.buffer) {
      if (music.head) {
        // The loop takes over where the opening ends, or, come late, at once from the same point.
        const late = Math.max(0, music.context.currentTime + kLead - (music.head.at + music.opening.duration));
        startLoop(music.head.at + music.opening.duration + late, (music.opening.duration + late) % music.buffer.duration);
      } else {
        startLoop(0, 0);
        started();
      }
    } else if (!music.source && !music.head) {
      // The opening while the rest of the loop renders.
      const node = music.context.createBufferSource();
      node.buffer = music.opening;
      node.connect(music.context.destination);
      music.head = { node, at: music.context.currentTime + kLead };
      node.start(music.head.at);
      started();
    }
    setState('playing');
  } else {
    setState('waiting');
  }
}

function silence() {
  for (const node of [music.source, music.head && music.head.node]) {
    if (!node) continue;
    node.stop();
    node.disconnect();
  }
  music.source = null;
  music.head = null;
}

function fail() {
  music.broken = true;
  silence();
  music.buffer = null;
  music.opening = null;
  update();
}

// The tune: rendered by the worker the page started (porukane.js), the opening first.
function load(tuneWorker) {
  if (music.broken) return;
  tuneWorker().then((worker) => {
    if (!worker) {
      fail();
      return;
    }
    worker.onmessage = (/** @type {MessageEvent<FromTune>} */ event) => {
      const part = event.data;
      if (part.type !== fromTune.part || part.samples.length === 0) {
        worker.terminate();
        fail();
        return;
      }
      if (part.part === tuneParts.loop) worker.terminate();
      music.rendered[part.part] = part;
      fill();
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      fail();
    };
    /** @type {ToTune} */
    const render = { type: toTune.render };
    worker.postMessage(render);
  }, fail);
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

// Copies the rendered samples into AudioBuffers, the opening first, a slice at a time (in one go
// the loop holds a slow phone's page too long). Browsers that make an AudioBuffer only through a
// context wait for it.
function fill() {
  if (music.filling || music.broken) return;
  const name = music.rendered.opening ? tuneParts.opening : music.rendered.loop ? tuneParts.loop : null;
  if (!name) return;
  const { rate, samples } = music.rendered[name];
  let target = null;
  try {
    if (music.context) {
      target = music.context.createBuffer(1, samples.length, rate);
    } else if (typeof AudioBuffer === 'function' && AudioBuffer.length === 1) {
      target = new AudioBuffer({ numberOfChannels: 1, length: samples.length, sampleRate: rate });
    }
  } catch {
    target = null;
  }
  if (!target) {
    if (music.context || !AudioContextType()) fail();
    return;  // made once the first activation has made the context
  }
  music.filling = true;
  const channel = target.getChannelData(0);
  let at = 0;
  (function slice() {
    if (music.broken) return;
    const began = performance.now();
    do {
      const end = Math.min(at + kCopyStep, samples.length);
      channel.set(samples.subarray(at, end), at);
      at = end;
    } while (at < samples.length && performance.now() - began < kCopyMs);
    if (at < samples.length) {
      soon(slice);
      return;
    }
    delete music.rendered[name];
    music.filling = false;
    if (name === tuneParts.opening) {
      music.opening = target;
      performance.mark('tune-ready');
    } else {
      music.buffer = target;
      performance.mark('loop-ready');
    }
    update();
    fill();
  })();
}

// The audio context's class (Safari's older name too), or undefined without Web Audio.
/** @returns {typeof AudioContext | undefined} */
const AudioContextType = () => window.AudioContext || /** @type {any} */ (window).webkitAudioContext;

function makeContext() {
  if (music.context || music.broken) return;
  const Type = AudioContextType();
  if (!Type) {
    fail();
    return;
  }
  try {
    music.context = new Type();
  } catch {
    fail();
    return;
  }
  music.context.onstatechange = update;
  fill();
}

// The music, as porukane.js drives it; an EventTarget for its 'change' events.
/** @type {Sound} */
export const sound = /** @type {Sound} */ (Object.assign(new EventTarget(), {
  play() {
    music.wanted = true;
    update();
  },
  stop() {
    music.wanted = false;
    silence();
    setState(music.broken ? 'silent' : 'stopped');
  },
  unlock() {
    if (music.broken) return;
    const first = !music.context;
    makeContext();
    if (!music.context) return;
    if (first) {
      // Safari on the iPhone unlocks its output for good once something is started inside an
      // activation: one silent sample.
      const silence = music.context.createBufferSource();
      silence.buffer = music.context.createBuffer(1, 1, 22050);
      silence.connect(music.context.destination);
      silence.start();
    }
    if (music.context.state !== 'running' && music.context.resume) {
      music.context.resume().then(update, () => {});
    }
    update();
  },
  // The board is drawn: the tune is rendered now, whether or not anyone has tapped yet.
  drawn(tuneWorker) {
    if (music.drawnYet) return;
    music.drawnYet = true;
    load(tuneWorker);
    setTimeout(startOutput, 0);
  },
}));
Object.defineProperty(sound, 'state', { get: () => music.state });

// Chromium's first audio context waits, on the page's thread, for the browser's audio output to
// start: 430 ms at a 4x slower CPU on a machine without a sound card, 28 ms once it has started.
// A question about the outputs starts it off the page's thread; asked once the board is drawn (it
// costs the page a task of its own), the first tap's context is made sooner. Not sooner: asked
// while the page waited for its files, or once they had arrived, the output's start held a fresh
// browser's board back 0.3-0.4 s on a 2-core machine. It prompts for nothing, and the answer is
// unused.
function startOutput() {
  const devices = navigator.mediaDevices;
  if (devices && typeof devices.enumerateDevices === 'function') devices.enumerateDevices().catch(() => {});
}

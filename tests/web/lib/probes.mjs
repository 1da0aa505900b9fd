// Probes put into a page before its own scripts run, and what they saw. Each probe is a function
// run in the page (or in the runner's worker): it must not use anything from this module. Put in
// with a chromium or Firefox tab's `probes` (browsers.mjs), or by the server's `inject`
// (server.mjs) where the engine has no way of its own (WebKit's WebDriver) or in a worker.
import { kCardBack, kWidth } from './board.mjs';

// Every audio output of the page goes through an analyser on its way to the speakers, so that a
// check sees whether samples reach the output: window.porukaneLevel() is the loudest of the last
// 2048 samples at any output of a running context (0 for silence; a suspended or closed context
// keeps its analysers' last samples). window.porukaneSources lists the buffer sources that play
// to an output, each with its start as [when, offset] on its context's clock (porukaneStart).
export function audioProbe() {
  if (!window.AudioNode) return;
  const analysers = [];
  const sources = [];
  window.porukaneSources = sources;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
    this.porukaneStart = [when, offset];
    return start.call(this, when, offset, ...rest);
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode)) return connect.call(this, target, ...rest);
    if (this instanceof AudioBufferSourceNode) sources.push(this);
    const analyser = this.context.createAnalyser();
    analyser.fftSize = 2048;
    connect.call(this, analyser);
    connect.call(analyser, target, ...rest);
    analysers.push(analyser);
    return target;
  };
  window.porukaneLevel = () => {
    let peak = 0;
    const samples = new Float32Array(2048);
    for (const analyser of analysers) {
      if (analyser.context.state !== 'running') continue;
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    return peak;
  };
}

// What goes wrong in the page, for an engine whose driver does not report it:
// window.porukaneProblems lists failed loads, errors, unhandled rejections and console.error lines.
export function problemsProbe() {
  const problems = [];
  window.porukaneProblems = problems;
  window.addEventListener('error', (e) => {
    if (e.target && e.target !== window) problems.push(`failed to load: ${e.target.src || e.target.href || e.target.tagName}`);
    else problems.push(`error: ${e.message} (${e.filename}:${e.lineno})`);
  }, true);
  window.addEventListener('unhandledrejection', (e) => {
    problems.push(`unhandled rejection: ${e.reason && e.reason.stack ? e.reason.stack : e.reason}`);
  });
  const consoleError = console.error;
  console.error = function (...args) {
    problems.push(`console.error: ${args.map(String).join(' ')}`);
    return consoleError.apply(this, args);
  };
}

// The messages that reach the page's thread from its workers: every Worker the page makes records
// each of its messages in window.porukaneMessages as { t: the page's clock, from: the worker's
// script, type }, heard before the page's own handlers.
export function messageProbe() {
  const seen = [];
  window.porukaneMessages = seen;
  const PageWorker = window.Worker;
  if (!PageWorker) return;
  window.Worker = class extends PageWorker {
    constructor(url, options) {
      super(url, options);
      const from = String(url).replace(/^.*\//, '');
      this.addEventListener('message', (e) => seen.push({ t: performance.now(), from, type: e.data && e.data.type }));
    }
  };
}

// The page's thread, each frame: window.porukaneProbe holds the long tasks (PerformanceObserver
// 'longtask', null where the browser has none), the canvas's rectangle ({ t, r: [x, y, w, h] },
// kept when it changes), the frames since the board-drawn mark, and each pointerdown's and
// pointerup's event time.
export function pageProbe() {
  const probe = { longTasks: [], rects: [], frames: 0, downs: [], ups: [] };
  window.porukaneProbe = probe;
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) probe.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  } catch {
    probe.longTasks = null;
  }
  const sample = () => {
    const canvas = document.getElementById('canvas');
    if (canvas) {
      const box = canvas.getBoundingClientRect();
      const r = [box.x, box.y, box.width, box.height].map((n) => Math.round(n * 100) / 100);
      const last = probe.rects[probe.rects.length - 1];
      if (!last || last.r.some((n, i) => n !== r[i])) probe.rects.push({ t: performance.now(), r });
      if (performance.getEntriesByName('board-drawn').length) ++probe.frames;
    }
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
  addEventListener('pointerdown', (e) => probe.downs.push(e.timeStamp), true);
  addEventListener('pointerup', (e) => probe.ups.push(e.timeStamp), true);
}

// The runner's frames, from inside its worker (put in front of its script by the server's
// `inject`; classic or module): the end of each frame that drew a motif, with where it drew
// them, and when each motif was decoded, on the clock of performance.timeOrigin.
export function workerProbe() {
  const gifs = new WeakSet();
  const frames = [];
  const motifs = [];
  self.porukaneProbe = { frames, motifs };
  const bitmap = self.createImageBitmap;
  self.createImageBitmap = function (source, ...rest) {
    // A motif is the GIF among the pictures, by its first bytes.
    const gif = source instanceof Blob ? source.slice(0, 3).text().then((head) => head === 'GIF') : Promise.resolve(false);
    return Promise.all([bitmap.call(self, source, ...rest), gif]).then(([b, isGif]) => {
      if (isGif) {
        gifs.add(b);
        motifs.push(performance.timeOrigin + performance.now());
      }
      return b;
    });
  };
  let draws = null;
  const context = self.OffscreenCanvasRenderingContext2D && self.OffscreenCanvasRenderingContext2D.prototype;
  if (context) {
    const drawImage = context.drawImage;
    context.drawImage = function (image, ...rest) {
      // drawImage(image, x, y), or the runner's drawImage(image, sx, sy, sw, sh, x, y, w, h).
      if (draws && gifs.has(image)) {
        if (rest.length === 2) draws.push([rest[0], rest[1]]);
        else if (rest.length === 8) draws.push([rest[4], rest[5]]);
      }
      return drawImage.call(this, image, ...rest);
    };
  }
  const frame = self.requestAnimationFrame;
  if (frame) {
    self.requestAnimationFrame = (f) => frame.call(self, (t) => {
      draws = [];
      try {
        f(t);
      } finally {
        if (draws.length) frames.push({ end: performance.timeOrigin + performance.now(), draws });
        if (frames.length > 4000) frames.splice(0, 2000);
        draws = null;
      }
    });
  }
}

// What the page probe saw, and the worker probe in whichever of the page's workers ran it:
// { origin: the page's performance.timeOrigin, longTasks, rects, frames, downs, ups,
//   runnerFrames, motifs } (the last two [] where no worker was probed).
export async function probeReadings(tab) {
  const seen = await tab.run(() => ({ origin: performance.timeOrigin, ...window.porukaneProbe }));
  seen.runnerFrames = [];
  seen.motifs = [];
  for (const worker of tab.page ? tab.page.workers() : []) {
    const got = await worker.evaluate(() => self.porukaneProbe || null).catch(() => null);
    if (got && got.motifs.length >= seen.motifs.length) Object.assign(seen, { runnerFrames: got.frames, motifs: got.motifs });
  }
  return seen;
}

// `taps`: [{ t: the tap's event time on the page's clock, state: the board state just before,
// card: the card tapped }]. For each tap on a card that showed its back, the ms from the tap to the
// end of the runner's first frame after it that draws a motif at that card's place on the canvas
// (the frame probe sees the canvas's pixels: the board state's cards are at the board's, placed
// by its `placed`; 40 board pixels allowed for the card's drift); null when no such frame came
// within 5 s.
export function tapToTurned(seen, taps) {
  return taps.filter(({ state, card }) => state.cards[card].picture === kCardBack).map(({ t, state, card }) => {
    const at = seen.origin + t;
    const { placed } = state;
    const k = placed.w / kWidth;
    const c = state.cards[card];
    const near = ([x, y]) => Math.abs(x - (placed.x + c.x * k)) < 40 * k && Math.abs(y - (placed.y + c.y * k)) < 40 * k;
    const f = seen.runnerFrames.find((fr) => fr.end > at && fr.end < at + 5000 && fr.draws.some(near));
    return f ? f.end - at : null;
  });
}

// The canvas's rectangles from `from` ms on: the one it had then and each change after.
export function rectsFrom(seen, from) {
  const before = seen.rects.filter((r) => r.t <= from);
  return [...before.slice(-1), ...seen.rects.filter((r) => r.t > from)];
}
export const rectText = (r) => `${r.r[2]} × ${r.r[3]} at (${r.r[0]}, ${r.r[1]})`;

// What the browser tests and the figures scripts share: the static host the site is served from,
// the check runner, and probes that watch the page's thread, the canvas's place and the runner's
// frames.
import { createHash } from 'node:crypto';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

// Every kind of file a site may hold, with the type a host sends for it.
export const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.gif': 'image/gif', '.webp': 'image/webp', '.avif': 'image/avif',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg', '.opus': 'audio/ogg',
  '.mp3': 'audio/mpeg', '.m4a': 'audio/mp4', '.svg': 'image/svg+xml',
};

export const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
export const kWidth = 1233;
export const kHeight = 772;
export const chromium = process.env.PORUKANE_CHROMIUM || '/usr/bin/chromium';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Serves the folder `site` on 127.0.0.1 as a static host does: gzip-compressed when asked and,
// with `caching`, with Cache-Control max-age=600, Last-Modified and ETag (answering If-None-Match
// with 304). `replace` maps a path to other bytes, or to null for a 404. Resolves to
// { url, sent, close }: `sent` lists each response with a body ({ path, bytes }).
export function serveSite(site, { replace = {}, caching = true } = {}) {
  const root = resolve(site);
  const cache = new Map();
  const sent = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    // Nothing outside the site's folder, however the path climbs.
    const info = file.startsWith(root + sep) && statSync(file, { throwIfNoEntry: false });
    const replaced = path in replace;
    if (replaced ? replace[path] === null : !info || !info.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const encode = (raw) => ({ body: gzip ? gzipSync(raw, { level: 9 }) : raw,
      etag: `"${createHash('sha1').update(raw).digest('hex').slice(0, 16)}"` });
    const key = `${file}:${gzip}`;
    if (replaced) return answer(encode(Buffer.from(replace[path])));
    if (!cache.has(key)) cache.set(key, encode(readFileSync(file)));
    return answer(cache.get(key));

    function answer({ body, etag }) {
      const headers = { 'Content-Type': contentTypes[extname(file)] || 'application/octet-stream' };
      if (caching) {
        Object.assign(headers, { 'Cache-Control': 'max-age=600', ETag: etag, Vary: 'Accept-Encoding',
          'Last-Modified': (info ? info.mtime : new Date(0)).toUTCString() });
      }
      if (gzip) headers['Content-Encoding'] = 'gzip';
      if (caching && req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      headers['Content-Length'] = body.length;
      sent.push({ path, bytes: body.length });
      res.writeHead(200, headers);
      res.end(body);
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    sent,
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}

// The tests' host: as serveSite, without caching headers, so that every request reaches it;
// `served` lists what was sent.
export async function serve(site, replace = {}) {
  const host = await serveSite(site, { replace, caching: false });
  return { ...host, served: host.sent };
}


// The checks: each runs once, its failure printed with its stack; PORUKANE_ONLY (a regular
// expression) picks checks by name. finish(label) prints the count and exits 1 on any failure.
export function checks() {
  const results = [];
  const only = process.env.PORUKANE_ONLY ? new RegExp(process.env.PORUKANE_ONLY) : null;
  return {
    async check(name, body) {
      if (only && !only.test(name)) return;
      const started = Date.now();
      try {
        await body();
        results.push({ name, ok: true });
        console.log(`PASS ${name} (${Date.now() - started} ms)`);
      } catch (e) {
        results.push({ name, ok: false });
        console.log(`FAIL ${name}: ${e.stack || e}`);
      }
    },
    finish(label = '') {
      const failed = results.filter((r) => !r.ok);
      console.log(`${label ? `${label}: ` : ''}${results.length - failed.length} of ${results.length} checks passed`);
      process.exit(failed.length ? 1 : 0);
    },
  };
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// A point of card i that no card above it covers (box(0) is on top), in the board's pixels, from a
// board state (window.porukaneBoardState()); null when none is clear by 12 px.
export function exposedPoint(s, i) {
  const c = s.cards[i];
  // How far the point is from where another card could take the click: the edge of card i
  // itself, or a card above it. The cards drift a random 2.7 px a tick on each axis, some 12 px in
  // the 0.3 s a click may take to arrive on a busy machine: the point farthest from those edges.
  const clearance = (x, y) => Math.min(x - c.x, c.x + c.w - x, y - c.y, c.y + c.h - y,
    ...s.cards.filter((o, j) => j < i && o.visible)
      .map((o) => Math.max(o.x - x, x - (o.x + o.w), o.y - y, y - (o.y + o.h))));
  let best = null;
  for (let fy = 0.5; fy > 0.05; fy -= 0.1) {
    for (const sy of [1, -1]) {
      for (let fx = 0.5; fx > 0.05; fx -= 0.1) {
        for (const sx of [1, -1]) {
          const x = c.x + c.w * (0.5 + sx * (0.5 - fx) * 0.8);
          const y = c.y + c.h * (0.5 + sy * (0.5 - fy) * 0.8);
          const room = clearance(x, y);
          if (room >= 12 && (!best || room > best.room)) best = { x, y, room };
        }
      }
    }
  }
  return best && { x: best.x, y: best.y };
}

// --- Probes put into the page before its own script runs --------------------------------------
// page.evaluateOnNewDocument(pageProbe) before the page is opened; probeReadings(page) later.
// On the page's thread: the long tasks (PerformanceObserver), the canvas's rectangle each frame
// (kept when it changes) and each pointerdown's event time. In the runner's worker (its script is
// a blob: the probe is put in front of it): the end of each frame that drew a motif, with where
// it drew them. A tap's card shows turned in the first frame after the tap that draws a motif at
// that card's place.
export function pageProbe() {
  const probe = { longTasks: [], rects: [], taps: [], samples: 0 };
  window.porukaneFiguresProbe = probe;
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) probe.longTasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  } catch { probe.longTasks = null; }
  const sample = () => {
    const canvas = document.getElementById('canvas');
    if (canvas) {
      const r = canvas.getBoundingClientRect();
      const v = [r.x, r.y, r.width, r.height].map((n) => Math.round(n * 100) / 100);
      const last = probe.rects[probe.rects.length - 1];
      if (!last || last.r.some((n, i) => n !== v[i])) probe.rects.push({ t: performance.now(), r: v });
      probe.samples++;
    }
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
  addEventListener('pointerdown', (e) => probe.taps.push({ t: e.timeStamp, at: performance.timeOrigin + e.timeStamp }), true);

  function workerProbe() {
    const gifs = new WeakSet();
    const frames = [];
    self.porukaneFiguresFrames = frames;
    const motifs = [];  // when each motif was decoded
    self.porukaneFiguresMotifs = motifs;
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
        if (draws && rest.length === 2 && gifs.has(image)) draws.push([rest[0], rest[1]]);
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
  const NativeWorker = window.Worker;
  if (NativeWorker) {
    window.Worker = class extends NativeWorker {
      constructor(url, options) {
        const classic = !options || options.type !== 'module';
        if (classic && String(url).startsWith('blob:')) {
          const front = `(${workerProbe})();\nimportScripts(${JSON.stringify(String(url))});\n`;
          super(URL.createObjectURL(new Blob([front], { type: 'text/javascript' })), options);
        } else {
          super(url, options);
        }
      }
    };
  }
}

// What the probes saw: { longTasks, rects, taps, frames, motifs } (frames: the runner's, [] without
// a worker; motifs: when the runner decoded each motif, on the same clock as the frames' ends).
export async function probeReadings(page) {
  const seen = await page.evaluate(() => {
    const p = window.porukaneFiguresProbe;
    return { longTasks: p.longTasks, rects: p.rects, taps: p.taps, samples: p.samples };
  });
  seen.frames = [];
  seen.motifs = [];
  for (const worker of page.workers()) {
    const got = await worker.evaluate(() => self.porukaneFiguresFrames
      && { frames: self.porukaneFiguresFrames, motifs: self.porukaneFiguresMotifs }).catch(() => null);
    if (got && got.motifs.length >= seen.motifs.length) Object.assign(seen, got);
  }
  return seen;
}

// `tapped`: [{ tap: one of the probe's taps, card: { x, y, back } in the canvas's pixels }].
// From each tap on a card that showed its back to the end of the runner's first frame after it
// that draws a motif at that card's place (40 px allowed for its drift: up to 30 px a second), in
// ms; null when no such frame came within 5 s.
export function tapToTurned(seen, tapped) {
  return tapped.map(({ tap, card }) => {
    if (!tap || !card || !card.back) return undefined;
    const near = ([x, y]) => Math.abs(x - card.x) < 40 && Math.abs(y - card.y) < 40;
    const f = seen.frames.find((fr) => fr.end > tap.at && fr.end < tap.at + 5000 && fr.draws.some(near));
    return f ? f.end - tap.at : null;
  }).filter((v) => v !== undefined);
}

// The canvas's rectangles from `from` ms on: the one it had then and each change after.
export function rectsFrom(seen, from) {
  const before = seen.rects.filter((r) => r.t <= from);
  return [...before.slice(-1), ...seen.rects.filter((r) => r.t > from)];
}
export const rectText = (r) => `${r.r[2]} × ${r.r[3]} at (${r.r[0]}, ${r.r[1]})`;

// The runner: the core (core.wasm), its clock and the drawing of the board and the score's text.
// A module worker where the browser can hand it the canvas (OffscreenCanvas), so the cards drift
// 64 times a second without the page's own thread; elsewhere porukane.js runs it on the page with
// run(port, canvas).
//
// Its messages, from the page: canvas (the board's canvas), core (core.wasm's bytes), picture
// (the board or the card back by the core's numbering, decoded or as bytes), face (the score
// face's bytes), text (a text the page rendered), press, release, watch (the board state each
// frame for a while), snapshot (the state and the pixels of one frame), visible. To the page:
// drawn, state, sound, text (a text for the page to render, where this engine has no fonts in
// workers), turned (a click's frame), snapshot, failed.

const kLabelLook = 0;  // the rows of the core's table, bottom to top: Label, SCORE,
const kScoreLook = 1;  // box(19) .. box(0), Clear
const kClearLook = 22;
const kLookCount = 23;
const kLookFields = 6;
const kFace = 'Porukane Score Gothic';
// The pictures that follow the first frame, by the core's numbering (the page hands the runner
// the board and the card back).
const kLaterPictures = { 3: 'motif-0.gif', 4: 'motif-1.gif', 5: 'motif-2.gif', 6: 'motif-3.gif',
  7: 'motif-4.gif', 8: 'banner.jpg' };
// The texts' sizes by row (Label, SCORE): 24 pt and 21.75 pt at 96 dpi.
const kTextPx = [32, 29];
// The board state goes to the page each frame only while someone reads it there (tests,
// figures), else every kQuietFrames frames: each message costs the page's thread a task.
const kQuietFrames = 16;
const kWatchMs = 2000;

// A text in the score's face, blue, drawn into the canvas c, which takes the text's width and the
// face's line height; null for no text. The page draws with it too, where the runner's engine has
// no fonts in workers.
export function renderText(look, value, c) {
  if (!value) return null;
  const font = `${kTextPx[look]}px "${kFace}"`;
  const t = c.getContext('2d');
  t.font = font;
  const m = t.measureText(value);
  const ascent = Math.ceil(m.fontBoundingBoxAscent || kTextPx[look] * 0.88);
  const descent = Math.ceil(m.fontBoundingBoxDescent || kTextPx[look] * 0.12);
  c.width = Math.max(1, Math.ceil(m.width));
  c.height = ascent + descent;
  t.font = font;
  t.fillStyle = '#0000ff';
  t.fillText(value, 0, ascent);
  return c;
}

export function run(port, canvas) {
  let g = null;
  let core = null;
  let memory = null;
  let rows = null;      // the core's table of elements, as it is now
  const pictures = [];  // decoded pictures by the core's numbering
  const texts = [null, null];  // per text row: { value, bitmap }, the text as last rendered
  const asked = ['', ''];      // the text each row last asked for
  let shown = [];       // per row: what the canvas shows ({ x, y, w, h, picture, text })
  let waiting = 0;      // rows whose picture or text has not arrived yet
  let drawnOnce = false;
  let visible = true;
  let looping = false;
  let failed = false;
  let watchedUntil = 0;
  let frames = 0;
  // The texts are rendered here where the engine has fonts in workers (Chromium, Firefox), or on
  // the page when it runs there; else (WebKit's workers) the page renders them.
  const fonts = self.fonts || (typeof document === 'object' ? document.fonts : null);
  const textsHere = typeof FontFace === 'function' && !!fonts &&
    (typeof OffscreenCanvas === 'function' || typeof document === 'object');
  let faceArrived = null;
  const faceHere = new Promise((resolve) => { faceArrived = resolve; });  // whether it loaded
  let clickedAt = null;  // the event time of a click not yet shown, on the page's clock
  let snapshots = [];    // snapshot requests waiting for the next frame
  const frameSoon = typeof requestAnimationFrame === 'function'
    ? (f) => requestAnimationFrame(f)
    : (f) => setTimeout(() => f(performance.now()), 16);

  const send = (message, transfer) => port.postMessage(message, transfer || []);

  function fail(what) {
    if (failed) return;
    failed = true;
    looping = false;
    send({ type: 'failed', what });
  }

  function cString(at) {
    const bytes = new Uint8Array(memory.buffer, at);
    let n = 0;
    while (bytes[n]) ++n;
    return new TextDecoder().decode(bytes.subarray(0, n));
  }

  function start(bytes) {
    const imports = {
      porukane: { sound: (play) => send({ type: 'sound', play }) },
      wasi_snapshot_preview1: {
        // The seed: the wall clock in nanoseconds, as the desktop's random source takes it.
        clock_time_get(id, precision, at) {
          const ns = (performance.timeOrigin + performance.now()) * 1e6;
          const high = Math.floor(ns / 4294967296);
          const view = new DataView(memory.buffer);
          view.setUint32(at, ns - high * 4294967296, true);
          view.setUint32(at + 4, high, true);
          return 0;
        },
        proc_exit(code) { throw new Error('the core stopped: ' + code); },
      },
    };
    WebAssembly.instantiate(bytes, imports).then((result) => {
      core = result.instance.exports;
      memory = core.memory;
      core._initialize();
      core.porukane_start();
      rows = new Int32Array(memory.buffer, core.porukane_looks(), kLookCount * kLookFields);
      whenReady();
    }).catch(() => fail('core.wasm'));
  }

  // The first frame waits for the board, the card back and the texts: the face comes with them.
  const ready = () => core && pictures[1] && pictures[2] && texts[0] && texts[1];

  function whenReady() {
    if (failed || !core) return;
    for (let k = kLabelLook; k <= kScoreLook; ++k) askText(k);
    if (!ready() || looping || !visible) return;
    looping = true;
    frameSoon(frame);
  }

  function askText(k) {
    const value = cString(core.porukane_text(k));
    if (asked[k] === value) return;
    asked[k] = value;
    if (!textsHere) {
      send({ type: 'text', look: k, value });
      return;
    }
    faceHere.then((loaded) => {
      if (asked[k] !== value) return;  // a newer text was asked for meanwhile
      const c = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1)
        : document.createElement('canvas');
      texts[k] = { value, bitmap: loaded ? renderText(k, value, c) : null };
      waiting |= 1 << k;
      whenReady();
    });
  }

  function loadFace(bytes) {
    if (!bytes) {
      faceArrived(false);  // no face: the texts stay undrawn, the game plays on
      return;
    }
    new FontFace(kFace, bytes).load().then((face) => {
      fonts.add(face);
      faceArrived(true);
    }).catch(() => faceArrived(false));
  }

  // What row k shows now: its place, and the picture or text it has, or else the one it showed
  // last (a card turned before its motif arrived keeps its back until the motif comes).
  function lookOf(k) {
    const at = k * kLookFields;
    const look = { x: rows[at], y: rows[at + 1], w: rows[at + 2], h: rows[at + 3], picture: 0,
      text: null, visible: rows[at + 5] === 1 };
    if (!look.visible) return look;
    if (k <= kScoreLook) {
      look.text = texts[k];
      if (!texts[k] || texts[k].value !== asked[k]) waiting |= 1 << k;
      return look;
    }
    const want = rows[at + 4];
    if (pictures[want]) {
      look.picture = want;
    } else {
      waiting |= 1 << k;
      look.picture = shown[k] && shown[k].visible ? shown[k].picture : 0;
      if (!look.picture) look.visible = false;
    }
    return look;
  }

  function sameLook(a, b) {
    if (!a || !b || a.visible !== b.visible) return false;
    if (!a.visible) return true;
    return a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h && a.picture === b.picture &&
      a.text === b.text;
  }

  // --- Painting: the regions that changed, each from the background up -------------------------
  function addRegion(regions, l) {
    const x0 = Math.max(0, l.x), y0 = Math.max(0, l.y);
    const x1 = Math.min(canvas.width, l.x + l.w), y1 = Math.min(canvas.height, l.y + l.h);
    if (x1 <= x0 || y1 <= y0) return;
    regions.push({ x0, y0, x1, y1 });
  }

  // Overlapping regions become one: the board is then painted once where they overlap.
  function mergeRegions(regions) {
    for (let merged = true; merged;) {
      merged = false;
      for (let i = 0; i < regions.length; ++i) {
        for (let j = i + 1; j < regions.length; ++j) {
          const a = regions[i], b = regions[j];
          if (a.x0 >= b.x1 || b.x0 >= a.x1 || a.y0 >= b.y1 || b.y0 >= a.y1) continue;
          a.x0 = Math.min(a.x0, b.x0);
          a.y0 = Math.min(a.y0, b.y0);
          a.x1 = Math.max(a.x1, b.x1);
          a.y1 = Math.max(a.y1, b.y1);
          regions.splice(j, 1);
          merged = true;
          --j;
        }
      }
    }
    return regions;
  }

  const meets = (l, r) => l.visible && l.x < r.x1 && l.x + l.w > r.x0 && l.y < r.y1 && l.y + l.h > r.y0;

  function paintText(l, clipX, clipY, clipW, clipH, x, y) {
    if (!l.text || !l.text.bitmap) return;
    g.save();
    g.beginPath();
    g.rect(clipX, clipY, clipW, clipH);
    g.clip();
    g.drawImage(l.text.bitmap, x, y);
    g.restore();
  }

  // The score box: white, with a sunken border of two rings, drawn the same while disabled; its
  // text left-aligned and centred in its height.
  function paintScoreBox(l) {
    const { x, y, w, h } = l;
    const fill = (c, fx, fy, fw, fh) => {
      g.fillStyle = c;
      g.fillRect(fx, fy, fw, fh);
    };
    fill('#ffffff', x, y, w, h);
    fill('#a0a0a0', x, y, w, 1);
    fill('#a0a0a0', x, y, 1, h);
    fill('#696969', x + 1, y + 1, w - 2, 1);
    fill('#696969', x + 1, y + 1, 1, h - 2);
    fill('#ffffff', x, y + h - 1, w, 1);
    fill('#ffffff', x + w - 1, y, 1, h);
    fill('#e3e3e3', x + 1, y + h - 2, w - 2, 1);
    fill('#e3e3e3', x + w - 2, y + 1, 1, h - 2);
    if (!l.text || !l.text.bitmap) return;
    const border = 2, inset = 2;
    const ix = x + border, iy = y + border, iw = w - 2 * border, ih = h - 2 * border;
    paintText(l, ix, iy, iw, ih, ix + inset, iy + Math.trunc((ih - l.text.bitmap.height) / 2));
  }

  function paintRegion(looks, r) {
    g.save();
    g.beginPath();
    g.rect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    g.clip();
    g.drawImage(pictures[1], r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, r.x0, r.y0, r.x1 - r.x0,
      r.y1 - r.y0);
    const label = looks[kLabelLook];
    if (meets(label, r)) paintText(label, label.x, label.y, label.w, label.h, label.x, label.y);
    if (meets(looks[kScoreLook], r)) paintScoreBox(looks[kScoreLook]);
    for (let k = kScoreLook + 1; k <= kClearLook; ++k) {
      const l = looks[k];
      if (meets(l, r)) g.drawImage(pictures[l.picture], l.x, l.y);
    }
    g.restore();
  }

  // Draws what changed since the last frame; nothing when nothing visible changed.
  function draw(force) {
    const changed = core.porukane_changes() | waiting;
    if (!changed && !force) return false;
    waiting = 0;
    for (let t = kLabelLook; t <= kScoreLook; ++t) if (changed & (1 << t)) askText(t);
    const looks = [];
    let regions = [];
    for (let k = 0; k < kLookCount; ++k) {
      if (!force && !(changed & (1 << k))) {
        looks.push(shown[k]);
        continue;
      }
      const l = lookOf(k);
      looks.push(l);
      if (force || !sameLook(l, shown[k])) {
        if (shown[k] && shown[k].visible) addRegion(regions, shown[k]);
        if (l.visible) addRegion(regions, l);
      }
    }
    if (force) regions = [{ x0: 0, y0: 0, x1: canvas.width, y1: canvas.height }];
    mergeRegions(regions).forEach((r) => paintRegion(looks, r));
    shown = looks;
    return regions.length > 0;
  }

  function frame(now) {
    if (!looping || failed) return;
    if (!visible) {
      looping = false;
      return;
    }
    const ticks = core.porukane_advance(now);
    const drew = draw(!drawnOnce);
    if (!drawnOnce) {
      drawnOnce = true;
      sendState();
      send({ type: 'drawn' });
      setTimeout(fetchLaterPictures, 0);
    } else if (snapshots.length > 0) {
      sendSnapshots();
    } else if ((ticks || drew) && (now < watchedUntil || ++frames % kQuietFrames === 0)) {
      sendState();
    }
    if (clickedAt !== null && drew) {
      // The frame that shows the click, on the wall clock: the page puts it on its own.
      send({ type: 'turned', event: clickedAt, shownAt: performance.timeOrigin + performance.now() });
      clickedAt = null;
    }
    frameSoon(frame);
  }

  function sendState() {
    send({ type: 'state', json: cString(core.porukane_board_state()) });
  }

  // The board state and the canvas's pixels, both of the frame just drawn.
  function sendSnapshots() {
    const json = cString(core.porukane_board_state());
    for (const id of snapshots) {
      const pixels = g.getImageData(0, 0, canvas.width, canvas.height).data;
      send({ type: 'snapshot', id, json, width: canvas.width, height: canvas.height, pixels },
        [pixels.buffer]);
    }
    snapshots = [];
    send({ type: 'state', json });
  }

  // The motifs and the banner, asked for by the runner itself once the board is drawn: the page's
  // thread does nothing for them.
  function fetchLaterPictures() {
    for (const [n, file] of Object.entries(kLaterPictures)) {
      fetch(file).then((response) => {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return response.blob();
      }).then((blob) => picture(Number(n), blob)).catch(() => fail(file));
    }
  }

  function picture(n, blob) {
    createImageBitmap(blob).then((bitmap) => arrived(n, bitmap)).catch(() => fail('picture ' + n));
  }

  function arrived(n, bitmap) {
    pictures[n] = bitmap;
    waiting = (1 << kLookCount) - 1;  // any row may have waited for it
    whenReady();
  }

  port.onmessage = (event) => {
    const m = event.data;
    if (failed) return;
    if (m.type === 'canvas') {
      canvas = m.canvas;
    } else if (m.type === 'core') {
      g = canvas.getContext('2d', { alpha: false, willReadFrequently: false });
      start(m.bytes);
    } else if (m.type === 'picture') {
      if (m.bitmap) arrived(m.picture, m.bitmap);
      else picture(m.picture, m.blob);
    } else if (m.type === 'face') {
      // Where the texts are not rendered here, the face goes back to the page.
      if (textsHere) loadFace(m.bytes);
      else send({ type: 'face', bytes: m.bytes }, m.bytes ? [m.bytes] : []);
    } else if (m.type === 'text') {
      if (m.look <= kScoreLook && asked[m.look] === m.value) {
        texts[m.look] = { value: m.value, bitmap: m.bitmap };
        waiting |= 1 << m.look;
      }
      whenReady();
    } else if (m.type === 'press' && drawnOnce) {
      core.porukane_press(m.cx, m.cy, m.px, m.py, m.t);
    } else if (m.type === 'release' && drawnOnce) {
      if (core.porukane_release(m.cx, m.cy)) {
        clickedAt = m.t;
        sendState();
      }
    } else if (m.type === 'watch') {
      watchedUntil = performance.now() + kWatchMs;
      if (drawnOnce) sendState();
    } else if (m.type === 'snapshot') {
      snapshots.push(m.id);
      if (!looping) sendSnapshots();  // no frames come while hidden or failed
    } else if (m.type === 'visible') {
      visible = m.visible;
      if (!visible && core) core.porukane_pause();
      whenReady();
    }
  };
}

// As a worker, the runner is the whole script.
if (typeof WorkerGlobalScope === 'function' && self instanceof WorkerGlobalScope) run(self, null);

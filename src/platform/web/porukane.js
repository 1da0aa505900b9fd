// The page's front end: fetches the core (core.wasm) and the pictures, fits the board to the
// page, hands presses to the core and its music calls to porukaneSound, and says so in one line
// when the game cannot be loaded.
//
// The core and the drawing run in the runner below. Where the browser can hand a canvas to a
// worker (OffscreenCanvas), the runner is a worker: the cards drift 64 times a second without
// the page's own thread, which stays free for the player's taps. Elsewhere it runs on the page.
//
//   window.porukaneBoardState()   the board as the core sees it (score, picks, ticks delivered,
//                                 each card's picture and place in the canvas's pixels) and the
//                                 music's state; null until the board is drawn. Read
//                                 again within 2 s, it is at most a frame old; the first
//                                 read after a quiet spell may be up to 16 frames old
//   performance.mark('board-drawn')  set when the first frame of the board with its cards is shown
(function () {
  'use strict';

  var kWidth = 1233;
  var kHeight = 772;
  var kFace = 'Porukane Score Gothic';
  // The pictures by the core's numbering: the board and the card back are needed for the first
  // frame; the motifs and the banner follow it.
  var kFirstPictures = { 1: 'board.jpg', 2: 'card-back.jpg' };
  var kLaterPictures = { 3: 'motif-0.gif', 4: 'motif-1.gif', 5: 'motif-2.gif', 6: 'motif-3.gif',
    7: 'motif-4.gif', 8: 'banner.jpg' };
  // The texts' sizes by row (Label, SCORE): 24 pt and 21.75 pt at 96 dpi.
  var kTextPx = [32, 29];

  // --- The runner: the core, its clock and the drawing ------------------------------------------
  // Everything it uses is inside it: as a worker, this function's text is the worker's script.
  // port: where its messages come from and go to; canvas: given here when it runs on the page, or
  // in its first message as a worker.
  function runner(port, canvas) {
    var kLabelLook = 0;  // the rows of the core's table, bottom to top: Label, SCORE,
    var kScoreLook = 1;  // box(19) .. box(0), Clear
    var kClearLook = 22;
    var kLookCount = 23;
    var kLookFields = 6;
    var kTickPeriodMs = 1000 / 64;
    var g = null;
    var core = null;
    var memory = null;
    var rows = null;      // the core's table of elements, as it is now
    var pictures = [];    // decoded pictures by the core's numbering
    var texts = [null, null];  // per text row: { value, bitmap }, the text as last rendered
    var asked = ['', ''];      // the text each row last asked the page to render
    var shown = [];       // per row: what the canvas shows ({ x, y, w, h, picture, text })
    var waiting = 0;      // rows whose picture or text has not arrived yet
    var drawnOnce = false;
    var visible = true;
    var looping = false;
    var failed = false;
    // The board state goes to the page each frame only while someone reads it there (tests,
    // figures), else every kQuietFrames frames: each message costs the page's thread a task.
    var kQuietFrames = 16;
    var kWatchMs = 2000;
    var watchedUntil = 0;
    var frames = 0;
    var frameSoon = typeof requestAnimationFrame === 'function'
      ? function (f) { requestAnimationFrame(f); }
      : function (f) { setTimeout(function () { f(performance.now()); }, 16); };

    function send(message, transfer) { port.postMessage(message, transfer || []); }

    function fail(what) {
      if (failed) return;
      failed = true;
      looping = false;
      send({ type: 'failed', what: what });
    }

    function cString(at) {
      var bytes = new Uint8Array(memory.buffer, at);
      var n = 0;
      while (bytes[n]) ++n;
      return new TextDecoder().decode(bytes.subarray(0, n));
    }

    function start(bytes) {
      var imports = {
        porukane: { sound: function (play) { send({ type: 'sound', play: play }); } },
        wasi_snapshot_preview1: {
          // The seed: the wall clock in nanoseconds, as the desktop's random source takes it.
          clock_time_get: function (id, precision, at) {
            var ns = (performance.timeOrigin + performance.now()) * 1e6;
            var high = Math.floor(ns / 4294967296);
            var view = new DataView(memory.buffer);
            view.setUint32(at, ns - high * 4294967296, true);
            view.setUint32(at + 4, high, true);
            return 0;
          },
          proc_exit: function (code) { throw new Error('the core stopped: ' + code); }
        }
      };
      WebAssembly.instantiate(bytes, imports).then(function (result) {
        core = result.instance.exports;
        memory = core.memory;
        core._initialize();
        core.porukane_start();
        rows = new Int32Array(memory.buffer, core.porukane_looks(), kLookCount * kLookFields);
        whenReady();
      }).catch(function () { fail('core.wasm'); });
    }

    function ready() {
      return core && pictures[1] && pictures[2] && texts[0] && texts[1];
    }

    function whenReady() {
      if (failed || !core) return;
      for (var k = kLabelLook; k <= kScoreLook; ++k) askText(k);
      if (!ready() || looping || !visible) return;
      looping = true;
      frameSoon(frame);
    }

    function askText(k) {
      var value = cString(core.porukane_text(k));
      if (asked[k] === value) return;
      asked[k] = value;
      send({ type: 'text', look: k, value: value });
    }

    // What row k shows now: its place, and the picture or text it has, or else the one it showed
    // last (a card turned before its motif arrived keeps its back until the motif comes).
    function lookOf(k) {
      var at = k * kLookFields;
      var look = { x: rows[at], y: rows[at + 1], w: rows[at + 2], h: rows[at + 3], picture: 0,
        text: null, visible: rows[at + 5] === 1 };
      if (!look.visible) return look;
      if (k <= kScoreLook) {
        look.text = texts[k];
        if (!texts[k] || texts[k].value !== asked[k]) waiting |= 1 << k;
        return look;
      }
      var want = rows[at + 4];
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

    // --- Painting: the regions that changed, each from the background up -----------------------
    function addRegion(regions, l) {
      var x0 = Math.max(0, l.x), y0 = Math.max(0, l.y);
      var x1 = Math.min(canvas.width, l.x + l.w), y1 = Math.min(canvas.height, l.y + l.h);
      if (x1 <= x0 || y1 <= y0) return;
      regions.push({ x0: x0, y0: y0, x1: x1, y1: y1 });
    }

    // Overlapping regions become one: the board is then painted once where they overlap.
    function mergeRegions(regions) {
      for (var merged = true; merged;) {
        merged = false;
        for (var i = 0; i < regions.length; ++i) {
          for (var j = i + 1; j < regions.length; ++j) {
            var a = regions[i], b = regions[j];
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

    function meets(l, r) {
      return l.visible && l.x < r.x1 && l.x + l.w > r.x0 && l.y < r.y1 && l.y + l.h > r.y0;
    }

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
      var x = l.x, y = l.y, w = l.w, h = l.h;
      var fill = function (c, fx, fy, fw, fh) {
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
      var border = 2, inset = 2;
      var ix = x + border, iy = y + border, iw = w - 2 * border, ih = h - 2 * border;
      paintText(l, ix, iy, iw, ih, ix + inset, iy + Math.trunc((ih - l.text.bitmap.height) / 2));
    }

    function paintRegion(looks, r) {
      g.save();
      g.beginPath();
      g.rect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      g.clip();
      g.drawImage(pictures[1], r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, r.x0, r.y0, r.x1 - r.x0,
        r.y1 - r.y0);
      var label = looks[kLabelLook];
      if (meets(label, r)) paintText(label, label.x, label.y, label.w, label.h, label.x, label.y);
      if (meets(looks[kScoreLook], r)) paintScoreBox(looks[kScoreLook]);
      for (var k = kScoreLook + 1; k <= kClearLook; ++k) {
        var l = looks[k];
        if (meets(l, r)) g.drawImage(pictures[l.picture], l.x, l.y);
      }
      g.restore();
    }

    // Draws what changed since the last frame; nothing when nothing visible changed.
    function draw(force) {
      var changed = core.porukane_changes() | waiting;
      if (!changed && !force) return false;
      waiting = 0;
      for (var t = kLabelLook; t <= kScoreLook; ++t) if (changed & (1 << t)) askText(t);
      var looks = [];
      var regions = [];
      for (var k = 0; k < kLookCount; ++k) {
        if (!force && !(changed & (1 << k))) {
          looks.push(shown[k]);
          continue;
        }
        var l = lookOf(k);
        looks.push(l);
        if (force || !sameLook(l, shown[k])) {
          if (shown[k] && shown[k].visible) addRegion(regions, shown[k]);
          if (l.visible) addRegion(regions, l);
        }
      }
      if (force) regions = [{ x0: 0, y0: 0, x1: canvas.width, y1: canvas.height }];
      mergeRegions(regions).forEach(function (r) { paintRegion(looks, r); });
      shown = looks;
      return regions.length > 0;
    }

    function frame(now) {
      if (!looping || failed) return;
      if (!visible) {
        looping = false;
        return;
      }
      var ticks = core.porukane_advance(now);
      var drew = draw(!drawnOnce);
      if (!drawnOnce) {
        drawnOnce = true;
        sendState();
        send({ type: 'drawn' });
      } else if ((ticks || drew) && (now < watchedUntil || ++frames % kQuietFrames === 0)) {
        sendState();
      }
      frameSoon(frame);
    }

    function sendState() {
      send({ type: 'state', json: cString(core.porukane_board_state()) });
    }

    function picture(n, blob) {
      createImageBitmap(blob).then(function (bitmap) {
        pictures[n] = bitmap;
        waiting = (1 << kLookCount) - 1;  // any row may have waited for it
        whenReady();
      }).catch(function () { fail('picture ' + n); });
    }

    port.onmessage = function (event) {
      var m = event.data;
      if (failed) return;
      if (m.type === 'canvas') {
        canvas = m.canvas;
      } else if (m.type === 'core') {
        g = canvas.getContext('2d', { alpha: false });
        start(m.bytes);
      } else if (m.type === 'picture') {
        picture(m.picture, m.blob);
      } else if (m.type === 'text') {
        if (m.look <= kScoreLook) {
          texts[m.look] = { value: m.value, bitmap: m.bitmap };
          waiting |= 1 << m.look;
        }
        whenReady();
      } else if (m.type === 'press' && drawnOnce) {
        core.porukane_press(m.cx, m.cy, m.px, m.py, m.t);
      } else if (m.type === 'release' && drawnOnce) {
        if (core.porukane_release(m.cx, m.cy)) sendState();
      } else if (m.type === 'watch') {
        watchedUntil = performance.now() + kWatchMs;
        if (drawnOnce) sendState();
      } else if (m.type === 'visible') {
        visible = m.visible;
        if (!visible && core) core.porukane_pause();
        whenReady();
      }
    };
  }

  // --- The page --------------------------------------------------------------------------------
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var hint = document.getElementById('sound');
  var port = null;
  var worker = null;
  var boardJson = null;
  var gone = false;

  function say(text) {
    if (gone) return;
    gone = true;
    if (worker) worker.terminate();
    var line = document.createElement('p');
    line.className = 'line';
    line.id = 'trouble';
    line.textContent = text;
    stage.replaceWith(line);
    hint.hidden = true;
  }

  function cannotLoad() {
    say('ゲームを読み込めません · The game could not be loaded');
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('このブラウザでは遊べません (WebAssembly がありません) · This browser cannot run the game: it has no WebAssembly');
    return;
  }

  // The hint about the music: shown while the tune waits for the browser to allow audio. It says
  // tap on a touch screen, and in portrait on a phone that the board is bigger sideways. Not
  // before the board is drawn: its Japanese text may have the browser load a large face first.
  function showHint() {
    var sound = window.porukaneSound;
    var waiting = drawn && !gone && !!sound && sound.state === 'waiting';
    if (waiting) {
      var touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
      var portrait = window.innerHeight > window.innerWidth;
      hint.textContent = touch
        ? 'タップすると音楽が始まります · Tap the board to start the music'
        : 'クリックすると音楽が始まります · Click the page to start the music';
      if (touch && portrait)
        hint.textContent += ' ／ 横向きにすると盤が大きくなります · Turn the phone sideways for a bigger board';
    }
    if (hint.hidden === waiting) hint.hidden = !waiting;
  }
  var drawn = false;
  window.addEventListener('resize', showHint);
  window.addEventListener('porukane-sound', showHint);

  // --- Sound: the core's calls, and the user activations that let it start -------------------
  // The start of play's music call waits for the board to be drawn, as on the desktop: opening
  // the audio (where the page may already start it) can hold the page's thread a while.
  var soundWanted = null;
  function applySound() {
    var sound = window.porukaneSound;
    if (soundWanted === null || !sound || !drawn) return;
    if (soundWanted) sound.play();
    else sound.stop();
    soundWanted = null;
    showHint();
  }
  document.addEventListener('DOMContentLoaded', applySound);
  function unlock() {
    if (window.porukaneSound) window.porukaneSound.unlock();
  }
  window.addEventListener('keydown', unlock, true);
  window.addEventListener('mousedown', unlock, true);
  window.addEventListener('touchend', unlock, true);
  // After the press has gone to the core (this listener bubbles up from the canvas's): making the
  // audio context can take a phone a good part of a second, and the card turns meanwhile.
  window.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'mouse') unlock();
  });

  // --- Presses: pointer events only, in the board's own pixels ----------------------------------
  function toClient(e) {
    var r = canvas.getBoundingClientRect();
    return { x: ((e.clientX - r.left) * kWidth) / r.width, y: ((e.clientY - r.top) * kHeight) / r.height };
  }
  // A file the page asked for at once, or else asked for now; rejected unless it came whole.
  function fetchFile(file) {
    var early = window.porukaneFetches && window.porukaneFetches[file];
    if (early) delete window.porukaneFetches[file];
    return (early || fetch(file)).then(function (response) {
      if (!response.ok) throw new Error(file + ': ' + response.status);
      return response;
    });
  }

  function post(message, transfer) {
    if (port && !gone) port.postMessage(message, transfer || []);
  }
  canvas.addEventListener('pointerdown', function (e) {
    // No compatibility mouse events after a touch, no selection, no callout.
    e.preventDefault();
    if (!e.isPrimary || e.button !== 0) return;
    var p = toClient(e);
    post({ type: 'press', cx: p.x, cy: p.y, px: e.clientX, py: e.clientY, t: e.timeStamp });
  });
  window.addEventListener('pointerup', function (e) {
    if (e.isPrimary && e.button === 0) {
      var p = toClient(e);
      post({ type: 'release', cx: p.x, cy: p.y });
    }
    if (e.pointerType !== 'mouse') unlock();
  }, true);
  window.addEventListener('pointercancel', function (e) {
    if (e.isPrimary) post({ type: 'release', cx: -1, cy: -1 });
  });
  ['contextmenu', 'dblclick', 'gesturestart', 'selectstart'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); });
  });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('visibilitychange', function () {
    post({ type: 'visible', visible: document.visibilityState === 'visible' });
  });

  // --- The texts, rendered here in the score's face and handed to the runner as pictures --------
  var faceReady = fetchFile('score-gothic.ttf').then(function (response) {
    return response.arrayBuffer();
  }).then(function (bytes) {
    var face = new FontFace(kFace, bytes);
    return face.load();
  }).then(function (face) {
    document.fonts.add(face);
    return true;
  }).catch(function () {
    return false;  // no face: the texts stay undrawn, the game plays on
  });

  function renderText(look, value) {
    return faceReady.then(function (haveFace) {
      if (!haveFace || !value) return null;
      var font = kTextPx[look] + 'px "' + kFace + '"';
      var c = document.createElement('canvas');
      var g = c.getContext('2d');
      g.font = font;
      var m = g.measureText(value);
      var ascent = Math.ceil(m.fontBoundingBoxAscent || kTextPx[look] * 0.88);
      var descent = Math.ceil(m.fontBoundingBoxDescent || kTextPx[look] * 0.12);
      c.width = Math.max(1, Math.ceil(m.width));
      c.height = ascent + descent;
      g.font = font;
      g.fillStyle = '#0000ff';
      g.fillText(value, 0, ascent);
      return createImageBitmap(c);
    });
  }

  // --- The runner's messages --------------------------------------------------------------------
  function heard(event) {
    var m = event.data;
    if (gone) return;
    if (m.type === 'state') {
      boardJson = m.json;
    } else if (m.type === 'sound') {
      soundWanted = !!m.play;
      applySound();
    } else if (m.type === 'text') {
      renderText(m.look, m.value).then(function (bitmap) {
        post({ type: 'text', look: m.look, value: m.value, bitmap: bitmap }, bitmap ? [bitmap] : []);
      });
    } else if (m.type === 'drawn') {
      drawn = true;
      performance.mark('board-drawn');
      fetchPictures(kLaterPictures);
      applySound();
      showHint();
    } else if (m.type === 'failed') {
      cannotLoad();
    }
  }

  // Reading the state asks the runner for a fresh one each frame for a while.
  var lastWatch = -Infinity;
  window.porukaneBoardState = function () {
    if (performance.now() - lastWatch > 250) {
      lastWatch = performance.now();
      post({ type: 'watch' });
    }
    if (!boardJson || gone) return null;
    var state = JSON.parse(boardJson);
    state.music = window.porukaneSound ? window.porukaneSound.state : 'silent';
    return state;
  };

  function fetchPictures(names) {
    Object.keys(names).forEach(function (n) {
      fetchFile(names[n]).then(function (response) {
        return response.blob();
      }).then(function (blob) {
        post({ type: 'picture', picture: Number(n), blob: blob });
      }).catch(cannotLoad);
    });
  }

  // The runner: a worker drawing into the canvas handed over to it, or the page itself.
  try {
    if (typeof canvas.transferControlToOffscreen === 'function' && typeof Worker === 'function') {
      var script = new Blob(['(' + runner.toString() + ')(self, null);'], { type: 'text/javascript' });
      worker = new Worker(URL.createObjectURL(script));
      var offscreen = canvas.transferControlToOffscreen();
      worker.onmessage = heard;
      worker.onerror = function (e) {
        e.preventDefault();
        cannotLoad();
      };
      port = worker;
      port.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
    }
  } catch (e) {
    worker = null;
    port = null;
  }
  if (!port) {
    var channel = new MessageChannel();
    runner(channel.port2, canvas);
    port = channel.port1;
    port.onmessage = heard;
  }

  // A page opened in the background draws nothing until it is shown.
  post({ type: 'visible', visible: document.visibilityState === 'visible' });
  fetchFile('core.wasm').then(function (response) {
    return response.arrayBuffer();
  }).then(function (bytes) {
    post({ type: 'core', bytes: bytes }, [bytes]);
  }).catch(cannotLoad);
  fetchPictures(kFirstPictures);
})();

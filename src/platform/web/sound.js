// The page's music: the desktop's music-box tune, synthesised in the page by the same synthesiser
// (tune.wasm) and looped through Web Audio.
//
//   porukaneSound.play()    the handlers' looped start: held until the browser allows audio
//   porukaneSound.stop()    the banner's stop: the music does not come back
//   porukaneSound.unlock()  called by the front end inside every user activation (keydown,
//                           mousedown, pointerdown of a mouse, pointerup of touch or pen, touchend):
//                           browsers let audio start only there
//   porukaneSound.state     "waiting", "playing", "stopped" or "silent"; a 'porukane-sound' event
//                           on window tells each change
//
// The tune is rendered in a worker, once the board is on the canvas or at the first activation,
// whichever comes first: on a slow phone it takes seconds, and play must not wait on it. A tune that
// is missing or broken, or a browser without Web Audio, is silence; the game plays on.
(function () {
  'use strict';

  var tuneUrl = 'tune.wasm';
  // Samples copied into the AudioBuffer per task: a few milliseconds on a slow phone.
  var kCopySlice = 32768;

  // Runs in the worker: instantiates the tune's wasm from the bytes it is given and sends back one
  // loop of samples. Everything it needs is in this function: it is the worker's whole script.
  function renderInWorker() {
    self.onmessage = function (event) {
      WebAssembly.instantiate(event.data, {
        env: { emscripten_notify_memory_growth: function () {} },
        wasi_snapshot_preview1: { proc_exit: function (code) { throw new Error('exit ' + code); } }
      }).then(function (result) {
        var tune = result.instance.exports;
        tune._initialize();
        var plucks = tune.tune_begin();
        tune.tune_add(0, plucks);
        var at = tune.tune_finish();
        // Read after the render: the memory may have grown, and its old buffer gone with it.
        var samples = new Float32Array(tune.memory.buffer, at, tune.tune_length()).slice();
        self.postMessage({ rate: tune.tune_rate(), samples: samples }, [samples.buffer]);
      }).catch(function () {
        self.postMessage(null);
      });
    };
  }

  var state = 'silent';
  var wanted = false; // play() was called, and no stop() since
  var context = null;
  var buffer = null;  // the rendered loop
  var source = null;  // the loop while it plays
  var loading = null; // the tune's fetch and render, once started
  var rendered = null; // the samples from the worker: {rate, samples}
  var filling = false; // they are being copied into `buffer`
  var broken = false; // no tune or no Web Audio: silence from now on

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

  function load() {
    if (loading) return;
    loading = fetch(tuneUrl).then(function (response) {
      if (!response.ok) throw new Error(response.status);
      return response.arrayBuffer();
    }).then(function (bytes) {
      return new Promise(function (resolve, reject) {
        var script = new Blob(['(' + renderInWorker.toString() + ')();'], { type: 'text/javascript' });
        var url = URL.createObjectURL(script);
        var worker = new Worker(url);
        worker.onmessage = function (event) {
          worker.terminate();
          URL.revokeObjectURL(url);
          if (event.data && event.data.samples.length > 0) resolve(event.data);
          else reject(new Error('no tune'));
        };
        worker.onerror = function (event) {
          event.preventDefault();
          worker.terminate();
          URL.revokeObjectURL(url);
          reject(new Error('no worker'));
        };
        worker.postMessage(bytes, [bytes]);
      });
    }).then(function (tune) {
      rendered = tune;
      // Without an activation yet, the samples wait for the audio context.
      if (context) fill();
    }).catch(fail);
  }

  // Copies the rendered loop into an AudioBuffer a slice at a time: in one go it holds a slow
  // phone's page for a few hundred milliseconds.
  function fill() {
    if (filling || broken) return;
    filling = true;
    var samples = rendered.samples;
    var target = context.createBuffer(1, samples.length, rendered.rate);
    var channel = target.getChannelData(0);
    var at = 0;
    (function slice() {
      var end = Math.min(at + kCopySlice, samples.length);
      channel.set(samples.subarray(at, end), at);
      at = end;
      if (at < samples.length) {
        setTimeout(slice, 0);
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
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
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
    if (rendered) fill();
  }

  // The first frame of the board is drawn: the tune may be fetched now without slowing it.
  function afterBoard(then) {
    if (performance.getEntriesByName('board-drawn', 'mark').length > 0) {
      then();
      return;
    }
    if (typeof PerformanceObserver !== 'function') {
      window.addEventListener('load', then);
      return;
    }
    var observer = new PerformanceObserver(function (list) {
      if (list.getEntriesByName('board-drawn').length === 0) return;
      observer.disconnect();
      then();
    });
    observer.observe({ entryTypes: ['mark'] });
  }

  window.porukaneSound = {
    play: function () {
      wanted = true;
      // The audio is made only inside an activation (unlock): a tap before the board was drawn
      // has made it already, and the tune starts as soon as it is ready.
      afterBoard(load);
      update();
    },
    stop: function () {
      wanted = false;
      if (source) {
        source.stop();
        source.disconnect();
        source = null;
      }
      setState(broken ? 'silent' : 'stopped');
    },
    unlock: function () {
      if (broken) return;
      var first = !context;
      makeContext();
      if (!context) return;
      if (first) {
        // Safari on the iPhone unlocks its output for good once something is started inside an
        // activation: one silent sample.
        var silence = context.createBufferSource();
        silence.buffer = context.createBuffer(1, 1, 22050);
        silence.connect(context.destination);
        silence.start();
      }
      if (context.state !== 'running' && context.resume) {
        context.resume().then(update, function () {});
      }
      load();
      update();
    },
    get state() {
      return state;
    }
  };
})();

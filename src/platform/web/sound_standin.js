// A plain porukaneSound for a site built without the page's own music (scripts/lib/web-pwa.sh):
// musicbox.wav decoded by the browser and looped through Web Audio. Same calls and states:
//   play()    the looped start, held until the browser allows audio
//   stop()    the banner's stop
//   unlock()  called inside each user activation: creates or resumes the audio context there
//   state     "waiting", "playing", "stopped" or "silent"; 'porukane-sound' on window at each change
(function () {
  'use strict';
  var state = 'silent';
  var wanted = false;
  var context = null;
  var bytes = null;
  var buffer = null;
  var source = null;
  var broken = false;

  function setState(next) {
    if (next === state) return;
    state = next;
    window.dispatchEvent(new Event('porukane-sound'));
  }

  function update() {
    if (!wanted) return;
    if (broken) return setState('silent');
    if (context && context.state === 'running' && buffer) {
      if (!source) {
        source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = true;
        source.connect(context.destination);
        source.start();
      }
      return setState('playing');
    }
    setState('waiting');
  }

  function fail() {
    broken = true;
    update();
  }

  function decode() {
    if (!context || !bytes || buffer || broken) return;
    var b = bytes;
    bytes = null;
    // A file shorter than its RIFF header says is cut short: silence, not the part that came.
    var view = new DataView(b);
    if (b.byteLength < 12 || view.getUint32(0) !== 0x52494646 || view.getUint32(4, true) + 8 > b.byteLength)
      return fail();
    context.decodeAudioData(b).then(function (decoded) {
      buffer = decoded;
      update();
    }, fail);
  }

  var loading = false;
  function load() {
    if (loading || broken) return;
    loading = true;
    fetch('musicbox.wav').then(function (r) {
      if (!r.ok) throw new Error(r.status);
      return r.arrayBuffer();
    }).then(function (b) {
      bytes = b;
      decode();
    }).catch(fail);
  }

  function afterBoard(then) {
    if (performance.getEntriesByName('board-drawn', 'mark').length > 0 ||
        typeof PerformanceObserver !== 'function') {
      then();
      return;
    }
    var observer = new PerformanceObserver(function (list) {
      if (list.getEntriesByName('board-drawn').length === 0) return;
      observer.disconnect();
      then();
    });
    observer.observe({ entryTypes: ['mark'] });
  }

  function unlock() {
    if (broken || !wanted) return;
    if (!context) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return fail();
      context = new Context();
      context.onstatechange = update;
      decode();
      load();
    }
    if (context.state !== 'running') context.resume().then(update, function () {});
    update();
  }

  window.porukaneSound = {
    get state() { return state; },
    play: function () {
      if (state === 'stopped') return;
      wanted = true;
      // Fetched once the board is drawn, not to slow its first frame.
      afterBoard(load);
      // A page already activated may start at once.
      if (navigator.userActivation && navigator.userActivation.hasBeenActive) unlock();
      update();
    },
    stop: function () {
      wanted = false;
      if (source) source.stop();
      source = null;
      setState('stopped');
    },
    unlock: unlock
  };
})();

// The core's binding for the runner: core.wasm instantiated with the few calls it imports, and
// its exports as plain calls. The frame's table is read where the core left it in its memory.
import { table } from './board-constants.js';

const kHeader = table.header;
const kRegion = table.region;
const kDraw = table.draw;

// Resolves to the core, started (music on, scattered, score 0); onSound(play) hears its music
// calls.
export function startCore(bytes, onSound) {
  let memory = null;
  const imports = {
    porukane: { sound: (play) => onSound(play) },
    // The memory grown: the frame's views are made anew each frame anyway.
    env: { emscripten_notify_memory_growth() {} },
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
  return WebAssembly.instantiate(bytes, imports).then((result) => {
    const core = result.instance.exports;
    memory = core.memory;
    core._initialize();
    core.porukane_start();
    const decoder = new TextDecoder();
    const cString = (at) => {
      const bytes = new Uint8Array(memory.buffer, at);
      let n = 0;
      while (bytes[n]) ++n;
      return decoder.decode(bytes.subarray(0, n));
    };
    return {
      advance: (nowMs) => core.porukane_advance(nowMs),
      pause: () => core.porukane_pause(),
      placeOn: (width, height) => core.porukane_place_on(width, height),
      pictureDensity: () => core.porukane_picture_density(),
      pictureReady: (n) => core.porukane_picture_ready(n),
      invalidate: () => core.porukane_invalidate(),
      press: (x, y, px, py, t) => core.porukane_press(x, y, px, py, t),
      release: (x, y) => core.porukane_release(x, y) === 1,
      frame: () => readFrame(memory, core.porukane_frame()),
      text: (role) => cString(core.porukane_text(role)),
      boardState: () => cString(core.porukane_board_state()),
      moveCard: (card, x, y) => core.porukane_move_card(card, x, y),
    };
  });
}

// The frame's table, as views of the core's memory (made anew each frame: the memory may have
// grown): { regions, draws, textsChanged, words, floats, drawsAt } with words[] and floats[] the
// same 32-bit fields as whole numbers and as floats.
function readFrame(memory, at) {
  const head = new Int32Array(memory.buffer, at, kHeader.size);
  const regions = head[kHeader.regions];
  const draws = head[kHeader.draws];
  const length = kHeader.size + regions * kRegion.size + draws * kDraw.size;
  return {
    regions,
    draws,
    textsChanged: head[kHeader.textsChanged],
    words: new Int32Array(memory.buffer, at, length),
    floats: new Float32Array(memory.buffer, at, length),
    regionsAt: kHeader.size,
    drawsAt: kHeader.size + regions * kRegion.size,
  };
}

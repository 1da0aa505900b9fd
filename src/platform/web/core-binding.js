// The core's binding for the runner: core.wasm instantiated with the few calls it imports, and
// its exports as plain calls. The frame's table is read where the core left it in its memory.
import { table } from './board-constants.js';

const kHeader = table.header;
const kRegion = table.region;
const kDraw = table.draw;

/**
 * What core.wasm exports (web_core.cpp).
 * @typedef {{ memory: WebAssembly.Memory, _initialize(): void, porukane_start(): void,
 *   porukane_board_shown(): void, porukane_advance(nowMs: number): number, porukane_pause(): void,
 *   porukane_place_on(width: number, height: number): void, porukane_picture_density(): number,
 *   porukane_picture_ready(picture: number): void, porukane_invalidate(): void,
 *   porukane_press(x: number, y: number, px: number, py: number, t: number): void,
 *   porukane_release(x: number, y: number): number, porukane_frame(): number,
 *   porukane_text(role: number): number, porukane_board_dump(): number,
 *   porukane_move_card(card: number, x: number, y: number): void }} CoreExports
 */

// Resolves to the core, started (music on, scattered, score 0); onSound(play) hears its music
// calls, the first of them (the start of play's) once the board is shown (boardShown()).
/**
 * @param {ArrayBuffer} bytes
 * @param {(play: boolean) => void} onSound
 */
export function startCore(bytes, onSound) {
  /** @type {WebAssembly.Memory | null} */
  let memory = null;
  const imports = {
    porukane: { sound: (/** @type {number} */ play) => onSound(play !== 0) },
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
    const core = /** @type {CoreExports} */ (/** @type {unknown} */ (result.instance.exports));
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
      boardShown: () => core.porukane_board_shown(),
      // The board as the C++ tests' text dump: read by the test contract alone.
      boardDump: () => cString(core.porukane_board_dump()),
      // A card put where a test asks (the test contract's moveCard).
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

// The messages between the page (porukane.js and its page-*.js modules), the runner (runner.js),
// the tune's worker (tune-worker.js) and the service worker (sw.js), each declared once here with
// its fields: an object whose `type` is one of the names below. Every sender and handler is
// checked against these types (TypeScript's checker over the JSDoc: tests/web/tsconfig.json).
// The messages marked "tests" go only once a test has woken the test contract (test-contract.js).

// From the page to the runner.
export const toRunner = Object.freeze({
  canvas: 'canvas',
  core: 'core',
  picture: 'picture',
  face: 'face',
  text: 'text',
  press: 'press',
  release: 'release',
  visible: 'visible',
  place: 'place',
  idle: 'idle',
  watch: 'watch',
  snapshot: 'snapshot',
  move: 'move',
});

/**
 * @typedef {{ type: 'canvas', canvas: OffscreenCanvas }} RunnerCanvas  the board's OffscreenCanvas
 * @typedef {{ type: 'core', bytes: ArrayBuffer }} RunnerCore  core.wasm
 * @typedef {{ type: 'picture', picture: number, bitmap: ImageBitmap }
 *   | { type: 'picture', picture: number, blob: Blob }} RunnerPicture
 *   a first frame's picture, by the core's numbering: decoded, or its bytes for the runner to decode
 * @typedef {{ type: 'face', bytes: ArrayBuffer | null }} RunnerFace  the texts' face (null: none)
 * @typedef {{ type: 'text', role: number, value: string, points: number, colour: string,
 *   bitmap: ImageBitmap | null }} RunnerText  a text the page rendered (null: none)
 * @typedef {{ type: 'press', x: number, y: number, px: number, py: number, t: number }} RunnerPress
 *   in the canvas's pixels, the page's pixels, and the event's time
 * @typedef {{ type: 'release', x: number, y: number, t: number }} RunnerRelease
 * @typedef {{ type: 'visible', visible: boolean }} RunnerVisible  whether the page is shown
 * @typedef {{ type: 'place', width: number, height: number }} RunnerPlace
 *   the canvas's backing store in device pixels (at most the densest pictures' ratio): the board
 *   is drawn at that size
 * @typedef {{ type: 'idle' }} RunnerIdle
 *   the board is drawn and the page is idle: the denser pictures may come
 * @typedef {{ type: 'watch' }} RunnerWatch  tests: the board state each frame for a while
 * @typedef {{ type: 'snapshot', id: number }} RunnerSnapshot
 *   tests: the state and the pixels of the next frame
 * @typedef {{ type: 'move', card: number, x: number, y: number }} RunnerMove
 *   tests: a card put with its top-left corner at the board's pixels x, y (it drifts on from there)
 * @typedef {RunnerCanvas | RunnerCore | RunnerPicture | RunnerFace | RunnerText | RunnerPress
 *   | RunnerRelease | RunnerVisible | RunnerPlace | RunnerIdle | RunnerWatch | RunnerSnapshot | RunnerMove} ToRunner
 */

// From the runner to the page.
export const toPage = Object.freeze({
  drawn: 'drawn',
  sound: 'sound',
  text: 'text',
  face: 'face',
  denser: 'denser',
  failed: 'failed',
  turned: 'turned',
  state: 'state',
  snapshot: 'snapshot',
});

/**
 * @typedef {{ type: 'drawn' }} PageDrawn  the first frame of the board with its cards is drawn
 * @typedef {{ type: 'sound', play: boolean }} PageSound  the core's music call
 * @typedef {{ type: 'text', role: number, value: string, points: number, colour: string }} PageText
 *   a text for the page to render (an engine without fonts in workers)
 * @typedef {{ type: 'face', bytes: ArrayBuffer | null }} PageFace
 *   the face handed back, where the page renders the texts
 * @typedef {{ type: 'denser', density: number, files: string[] }} PageDenser
 *   the board is drawn from that denser set of pictures now
 * @typedef {{ type: 'failed', what: string }} PageFailed  the game cannot go on
 * @typedef {{ type: 'turned', event: number, shownAt: number }} PageTurned
 *   tests: a click's release (the page's clock) and the frame that shows it (the wall clock)
 * @typedef {{ type: 'state', dump: string }} PageState  tests: the core's board dump
 * @typedef {{ type: 'snapshot', id: number, dump: string, width: number, height: number,
 *   pixels: Uint8ClampedArray }} PageSnapshot  tests: one frame's board dump and RGBA pixels
 * @typedef {PageDrawn | PageSound | PageText | PageFace | PageDenser | PageFailed | PageTurned
 *   | PageState | PageSnapshot} ToPage
 */

// From the page to the tune's worker, and its answers.
export const toTune = Object.freeze({
  bytes: 'bytes',
  render: 'render',
});
export const fromTune = Object.freeze({
  part: 'part',
  failed: 'failed',
});
export const tuneParts = Object.freeze({ opening: 'opening', loop: 'loop' });

/**
 * @typedef {{ type: 'bytes', bytes: ArrayBuffer | null }} TuneBytes
 *   tune.wasm, or null when it could not be fetched
 * @typedef {{ type: 'render' }} TuneRender  the board is drawn: the opening, then the whole loop
 * @typedef {TuneBytes | TuneRender} ToTune
 * @typedef {{ type: 'part', part: 'opening' | 'loop', rate: number, samples: Float32Array }} TunePart
 *   a part of the tune rendered, mono, at `rate` samples a second
 * @typedef {{ type: 'failed' }} TuneFailed  no tune: silence
 * @typedef {TunePart | TuneFailed} FromTune
 */

// From the page to the service worker (sw.js, a classic script, checks its handler against it).
export const toServiceWorker = Object.freeze({ keep: 'keep' });

/**
 * @typedef {{ type: 'keep', files: string[] }} ServiceWorkerKeep
 *   the denser pictures this page drew from, to keep for a visit offline
 * @typedef {ServiceWorkerKeep} ToServiceWorker
 */

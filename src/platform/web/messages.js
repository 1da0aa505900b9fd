// The messages between the page (porukane.js), the runner (runner.js) and the tune's worker
// (tune-worker.js): each is an object whose `type` is one of these. All three import this list.

// From the page to the runner.
export const toRunner = Object.freeze({
  canvas: 'canvas',    // { canvas }: the board's OffscreenCanvas
  core: 'core',        // { bytes }: core.wasm
  picture: 'picture',  // { picture, bitmap } or { picture, blob }: a first frame's picture, by the core's numbering
  face: 'face',        // { bytes }: the texts' face, or null without one
  text: 'text',        // { role, value, points, bitmap }: a text the page rendered (bitmap null: none)
  press: 'press',      // { x, y, px, py, t }: in the canvas's pixels, the page's pixels, the event's time
  release: 'release',  // { x, y, t }
  visible: 'visible',  // { visible }: whether the page is shown
  place: 'place',      // { width, height }: the canvas's backing store, in device pixels (at most
                       // the densest pictures' ratio): the board is drawn at that size
  idle: 'idle',        // the board is drawn and the page is idle: the denser pictures may come
  watch: 'watch',      // the board state each frame for a while (tests and figures)
  snapshot: 'snapshot',  // { id }: the state and the pixels of one frame (tests and figures)
  move: 'move',        // { card, x, y }: a card put at the board's pixels x, y (tests)
});

// From the runner to the page.
export const toPage = Object.freeze({
  drawn: 'drawn',      // the first frame of the board is drawn
  sound: 'sound',      // { play }: the core's music call
  text: 'text',        // { role, value, points }: a text for the page to render (no fonts in workers)
  face: 'face',        // { bytes }: the face handed back, where the page renders the texts
  denser: 'denser',    // { density, files }: the board is drawn from that denser set of pictures now
  turned: 'turned',    // { event, shownAt }: a click's frame, on the wall clock (tests and figures)
  failed: 'failed',    // { what }: the game cannot go on
  state: 'state',      // { json }: the board state (tests and figures)
  snapshot: 'snapshot',  // { id, json, width, height, pixels } (tests and figures)
});

// From the page to the tune's worker; it answers with { part, rate, samples } per part, or null.
export const toTune = Object.freeze({
  bytes: 'bytes',      // { bytes }: tune.wasm, or null when it could not be fetched
  render: 'render',    // the board is drawn: render the opening, then the whole loop
});
export const tuneParts = Object.freeze({ opening: 'opening', loop: 'loop' });

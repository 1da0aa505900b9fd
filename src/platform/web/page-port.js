// The page's end of the runner's messages: post() hands the runner one (once there is a runner,
// and until the game is gone), and each message from the runner goes to the one handler its type
// has (on()). Each is a small task on the page's thread.
/**
 * @typedef {import('./messages.js').ToRunner} ToRunner
 * @typedef {import('./messages.js').ToPage} ToPage
 * @typedef {{ [K in ToPage['type']]?: (m: Extract<ToPage, { type: K }>) => void }} Handlers
 */

export const port = {
  /** @type {Worker | MessagePort | null} the runner's worker, or the channel to it on the page */
  to: null,
  gone: false,  // the game could not be loaded: nothing more goes or is heard
  /** @type {Handlers} */
  handlers: {},
  /** @type {((m: ToPage) => boolean) | null} the test contract's, once a test woke it */
  tests: null,
};

/**
 * @param {ToRunner} message
 * @param {Transferable[]} [transfer]
 */
export function post(message, transfer) {
  if (port.to && !port.gone) port.to.postMessage(message, transfer || []);
}

/**
 * The handler of one type of the runner's messages.
 * @template {ToPage['type']} K
 * @param {K} type
 * @param {(m: Extract<ToPage, { type: K }>) => void} handler
 */
export function on(type, handler) {
  /** @type {Handlers} */ (port.handlers)[type] = /** @type {any} */ (handler);
}

/** @param {MessageEvent<ToPage>} event */
export function heard(event) {
  const m = event.data;
  if (port.gone || (port.tests && port.tests(m))) return;
  const handler = /** @type {((m: ToPage) => void) | undefined} */ (port.handlers[m.type]);
  if (handler) handler(m);
}

// The player's presses on the board, passed to the runner: pointer events only, in the canvas's
// own pixels (the core places the board and hit-tests them), with the page's pixels and the
// event's time for the double-click rule; and whether the page is shown. The page around the
// board may still be zoomed.
import { toRunner } from './messages.js';
import { canvasSize } from './page-canvas.js';
import { post } from './page-port.js';

export const pointer = {
  /** @type {(() => void) | null} called after each release has gone to the runner */
  afterRelease: null,
};

/** @param {PointerEvent} e */
function toTarget(e) {
  const { canvas, target } = canvasSize;
  const r = canvas.getBoundingClientRect();
  return { x: ((e.clientX - r.left) * target.width) / r.width, y: ((e.clientY - r.top) * target.height) / r.height };
}

export function listenToPresses() {
  const { canvas } = canvasSize;
  canvas.addEventListener('pointerdown', (e) => {
    // No compatibility mouse events after a touch, no selection, no callout.
    e.preventDefault();
    if (!e.isPrimary || e.button !== 0) return;
    const p = toTarget(e);
    post({ type: toRunner.press, x: p.x, y: p.y, px: e.clientX, py: e.clientY, t: e.timeStamp });
  });
  window.addEventListener('pointerup', (e) => {
    if (e.isPrimary && e.button === 0) {
      const p = toTarget(e);
      post({ type: toRunner.release, x: p.x, y: p.y, t: e.timeStamp });
    }
    if (pointer.afterRelease) pointer.afterRelease();
  }, true);
  window.addEventListener('pointercancel', (e) => {
    if (e.isPrimary) post({ type: toRunner.release, x: -1, y: -1, t: e.timeStamp });
  });
  // On the board only: the page around it may still be zoomed.
  for (const type of ['contextmenu', 'dblclick', 'gesturestart', 'selectstart']) {
    canvas.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener('visibilitychange', tellVisibility);
}

// Whether the page is shown: a page opened in the background draws nothing until it is.
export function tellVisibility() {
  post({ type: toRunner.visible, visible: document.visibilityState === 'visible' });
}

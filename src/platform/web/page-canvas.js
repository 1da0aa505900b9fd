// The canvas's backing store: the board's CSS size in the screen's own pixels, at most the
// densest pictures' ratio (past it they have nothing more to give). Measured by a ResizeObserver,
// in device pixels where the engine tells them (devicePixelContentBoxSize), else as the CSS size
// times the ratio, with a new ratio at the same CSS size (another monitor) heard through
// matchMedia; the runner draws at that size. Device pixels more than a pixel off the CSS size
// times the ratio are not taken: under chromium's device emulation they are CSS pixels. Nothing
// here reads the layout or changes the canvas's CSS box: the board's place depends on the
// viewport alone.
import { pictures } from './board-constants.js';
import { toRunner } from './messages.js';
import { post } from './page-port.js';

const kMostRatio = pictures.denser.length + 1;

export const canvasSize = {
  canvas: /** @type {HTMLCanvasElement} */ (document.getElementById('canvas')),
  /** the backing store the runner was last told, device pixels */
  target: { width: 0, height: 0 },
  /** @type {{ width: number, height: number, device: number[] | null } | null} the canvas's
   * last measure: CSS px, and device px where the engine tells them */
  box: null,
};
canvasSize.target.width = canvasSize.canvas.width;
canvasSize.target.height = canvasSize.canvas.height;

function backingStore() {
  const { box, target } = canvasSize;
  if (!box) return;
  const ratio = window.devicePixelRatio || 1;
  const cap = Math.min(1, kMostRatio / ratio);
  const css = [box.width * ratio, box.height * ratio];
  const device = box.device && box.device.every((v, k) => Math.abs(v - css[k]) <= 1) ? box.device : css;
  const [w, h] = device.map((v) => v * cap);
  const width = Math.max(1, Math.round(w)), height = Math.max(1, Math.round(h));
  if (width === target.width && height === target.height) return;
  target.width = width;
  target.height = height;
  post({ type: toRunner.place, width, height });
}

// The size as it is now, for the runner that has just started.
export function tellSize() {
  post({ type: toRunner.place, width: canvasSize.target.width, height: canvasSize.target.height });
}

// Watches the canvas's size from now on.
export function watchSize() {
  if (typeof ResizeObserver !== 'function') return;
  const sizes = new ResizeObserver((entries) => {
    const e = entries[entries.length - 1];
    const device = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
    canvasSize.box = {
      width: e.contentRect.width, height: e.contentRect.height,
      device: device ? [device.inlineSize, device.blockSize] : null,
    };
    backingStore();
  });
  try {
    sizes.observe(canvasSize.canvas, { box: 'device-pixel-content-box' });
  } catch {
    sizes.observe(canvasSize.canvas);
  }
  // A new ratio alone (the CSS size unchanged) is a new size; where the engine tells device
  // pixels, its observer tells them too.
  (function watchRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      backingStore();
      watchRatio();
    }, { once: true });
  })();
}

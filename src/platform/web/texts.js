// The texts the core draws (the label and the score box's), rendered in the game's face: in the
// runner where its engine has fonts in workers (Chromium, Firefox) or where it runs on the page,
// else (WebKit's workers) by the page for the runner.
import { face } from './board-constants.js';

// The text `value` at `points` (at 96 dpi), in the core's colour, drawn into the canvas c, which
// takes the text's width and the face's line height; null for no text.
export function renderText(value, points, colour, c) {
  if (!value) return null;
  const font = `${points}pt "${face.family}"`;
  const t = c.getContext('2d');
  t.font = font;
  const m = t.measureText(value);
  const px = (points * 96) / 72;  // where the engine does not tell the face's line box
  const ascent = Math.ceil(m.fontBoundingBoxAscent || px * 0.88);
  const descent = Math.ceil(m.fontBoundingBoxDescent || px * 0.12);
  c.width = Math.max(1, Math.ceil(m.width));
  c.height = ascent + descent;
  t.font = font;
  t.fillStyle = colour;
  t.fillText(value, 0, ascent);
  return c;
}

// Loads the face from its bytes into `fonts` (a FontFaceSet); resolves to whether it loaded.
export function loadFace(fonts, bytes) {
  if (!bytes) return Promise.resolve(false);
  return new FontFace(face.family, bytes).load().then((loaded) => {
    fonts.add(loaded);
    return true;
  }, () => false);
}

// Whether this engine can render the texts where the runner runs.
export function textsHere() {
  const fonts = /** @type {any} */ (self).fonts || (typeof document === 'object' ? document.fonts : null);
  return typeof FontFace === 'function' && !!fonts &&
    (typeof OffscreenCanvas === 'function' || typeof document === 'object');
}

const key = (value, points, colour) => `${points}|${colour}|${value}`;

// The runner's texts by role: each rendered once for its value, size and colour. `ask(role,
// value, points, colour)` has one rendered where the runner cannot (the answer comes to
// arrived()); else they are rendered here once the face is in (faceIn).
export class TextImages {
  constructor(ask) {
    this.ask = ask;
    this.face = null;     // null until known, then whether the face loaded
    this.shown = [];      // by role: { key, image }, the last to arrive
    this.asked = [];      // by role: the key last asked for
    this.onArrived = () => {};
  }

  faceIn(loaded) {
    this.face = loaded;
    for (const [role, wanted] of this.asked.entries()) {
      if (wanted && (!this.shown[role] || this.shown[role].key !== wanted.key)) this.renderHere(role, wanted);
    }
    this.onArrived();
  }

  // The image of `role` showing `value`: the one asked for if it is there, else the last one
  // (or null), asking for it. `exact` tells which.
  image(role, value, points, colour) {
    const k = key(value, points, colour);
    const shown = this.shown[role];
    if (shown && shown.key === k) return { image: shown.image, exact: true };
    if (!this.asked[role] || this.asked[role].key !== k) {
      const wanted = { key: k, value, points, colour };
      this.asked[role] = wanted;
      if (this.ask) this.ask(role, value, points, colour);
      else this.renderHere(role, wanted);
      // A render here may have finished at once.
      const now = this.shown[role];
      if (now && now.key === k) return { image: now.image, exact: true };
    }
    return { image: shown ? shown.image : null, exact: false };
  }

  renderHere(role, wanted) {
    if (this.face === null) return;  // once the face is in
    const c = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1) : document.createElement('canvas');
    this.shown[role] = { key: wanted.key, image: this.face ? renderText(wanted.value, wanted.points, wanted.colour, c) : null };
  }

  // A text rendered elsewhere; kept if it is still the one wanted.
  arrived(role, value, points, colour, image) {
    const k = key(value, points, colour);
    if (!this.asked[role] || this.asked[role].key !== k) return;
    this.shown[role] = { key: k, image };
    this.onArrived();
  }
}

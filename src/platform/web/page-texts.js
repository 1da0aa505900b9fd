// The texts the core draws, rendered on the page only where the runner's engine has no fonts in
// workers (WebKit): the runner hands the face back and asks for each text; the page renders it
// and hands the bitmap over.
import { toPage, toRunner } from './messages.js';
import { on, post } from './page-port.js';
import { loadFace, renderText } from './texts.js';

export const pageTexts = {
  /** @type {Promise<boolean> | null} whether the face loaded, once the runner handed it back */
  face: null,
};

/**
 * @param {string} value
 * @param {number} points
 * @param {string} colour
 * @returns {Promise<ImageBitmap | null>}
 */
function renderHere(value, points, colour) {
  return (pageTexts.face || Promise.resolve(false)).then((haveFace) => {
    const c = haveFace ? renderText(value, points, colour, document.createElement('canvas')) : null;
    return c ? createImageBitmap(c) : null;
  }).catch(() => null);  // the text stays undrawn, the game plays on
}

export function renderTextsHere() {
  on(toPage.face, (m) => {
    pageTexts.face = loadFace(document.fonts, m.bytes);
  });
  on(toPage.text, (m) => {
    renderHere(m.value, m.points, m.colour).then((bitmap) => {
      post({ type: toRunner.text, role: m.role, value: m.value, points: m.points, colour: m.colour, bitmap },
        bitmap ? [bitmap] : []);
    });
  });
}

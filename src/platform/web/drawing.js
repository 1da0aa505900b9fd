// The runner's drawing: it executes the core's draws on the canvas, region by region, each under
// a clip of its region (and a text under its rectangle's too). What to draw, in which order and
// where is all the core's (its frame's table, core-binding.js).
import { drawKinds, table } from './board-constants.js';

const R = table.region;
const D = table.draw;
const colours = new Map();  // 0xRRGGBB -> '#rrggbb'

function colour(rgb) {
  let c = colours.get(rgb);
  if (!c) {
    c = '#' + rgb.toString(16).padStart(6, '0');
    colours.set(rgb, c);
  }
  return c;
}

function clip(g, x, y, w, h) {
  g.beginPath();
  g.rect(x, y, w, h);
  g.clip();
}

// Paints the frame on g. picture(n): { image, density }, the decoded picture n and how many of its
// pixels make one of the core's (a draw's source is in the laid-out picture's pixels), or null;
// text(role, points, colour): the rendered text (a canvas or bitmap as tall as the face's line
// box), or null for none.
export function paintFrame(g, frame, picture, text) {
  const w = frame.words;
  for (let r = 0; r < frame.regions; ++r) {
    const at = frame.regionsAt + r * R.size;
    g.save();
    clip(g, w[at + R.x], w[at + R.y], w[at + R.w], w[at + R.h]);
    const first = w[at + R.firstDraw], count = w[at + R.drawCount];
    for (let k = first; k < first + count; ++k) {
      const d = frame.drawsAt + k * D.size;
      const kind = w[d + D.kind];
      const x = w[d + D.x], y = w[d + D.y], dw = w[d + D.w], dh = w[d + D.h];
      if (kind === drawKinds.fill) {
        g.fillStyle = colour(w[d + D.colour]);
        g.fillRect(x, y, dw, dh);
      } else if (kind === drawKinds.picture) {
        const p = picture(w[d + D.picture]);
        if (p) {
          const k = p.density;
          g.drawImage(p.image, w[d + D.sourceX] * k, w[d + D.sourceY] * k, w[d + D.sourceW] * k,
            w[d + D.sourceH] * k, x, y, dw, dh);
        }
      } else if (kind === drawKinds.text) {
        const image = text(w[d + D.text], frame.floats[d + D.points], colour(w[d + D.colour]));
        if (!image) continue;
        const top = w[d + D.centred] ? y + Math.floor((dh - image.height) / 2) : y;
        g.save();
        clip(g, x, y, dw, dh);
        g.drawImage(image, x + w[d + D.insetPx], top);
        g.restore();
      }
    }
    g.restore();
  }
}

// The texts the frame draws: [{ role, points, colour }].
export function textsOf(frame) {
  const w = frame.words;
  const found = [];
  for (let k = 0; k < frame.draws; ++k) {
    const d = frame.drawsAt + k * D.size;
    if (w[d + D.kind] === drawKinds.text) {
      found.push({ role: w[d + D.text], points: frame.floats[d + D.points], colour: colour(w[d + D.colour]) });
    }
  }
  return found;
}

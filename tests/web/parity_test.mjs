// The same boards drawn by the page and by the desktop's painter, compared pixel for pixel:
// node parity_test.mjs SITE DESKTOP_FRAME OUT_DIR
//
// The site is played in Debian's chromium at the board's own size (1233 x 772 CSS pixels, one
// device pixel each) through to each board worth comparing: cards lying over each other, a pick
// face up, a miss taken off the score (-5), pairs taken and a score of 20, and the banner. At
// each, the page's snapshot gives the board state and the pixels of one frame; desktop_frame (a
// program of the desktop's painter, no window) draws that state with the same picture files. Both
// are written to OUT_DIR as NAME-page.png and NAME-desktop.png, with NAME.json (the state),
// NAME.frame (what desktop_frame was given) and NAME-diff.png (the page's frame dimmed; red where
// a pixel is off by more than the tolerance, green where by less, blue where a text's
// rasterisers have their own way).
//
// Outside the texts every pixel must match within the decoders' rounding. Text is drawn by two
// rasterisers (FreeType through SDL_ttf, the browser's), so each text is compared by its ink's
// box: the pixels of its rectangle that stand out from the same frame drawn without texts.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  boardDrawn, firstPick, kHeight, kWidth, miss, motifPicture, pictures, snapshot, takeEveryPair, takePair, untilState,
} from './lib/board.mjs';
import { expectNoProblems, launchChromium } from './lib/browsers.mjs';
import { checks, expect, sleep } from './lib/checks.mjs';
import { decodePng, encodePng } from './lib/png.mjs';
import { serveSite } from './lib/server.mjs';

const [site, desktopFrame, outDir] = process.argv.slice(2).map((a) => a && resolve(a));
if (!site || !desktopFrame || !outDir) {
  console.error('usage: node parity_test.mjs SITE DESKTOP_FRAME OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
// Outside the texts, a pixel matches when no channel differs by more than kTolerance; at most
// kStrayPixels may not. Debian's SDL_image (libwebp, libjpeg-turbo, its GIF reader) and
// chromium's decoders gave the very same pixels when this was written (each board prints its
// figures); the tolerance leaves room for a decoder's rounding to change.
const kTolerance = 3;
const kStrayPixels = 4;
// A pixel of a text's rectangle is ink where a channel stands this far from the frame without
// texts; the two texts' ink boxes may differ by kTextSlack px at each edge, and kInkFringe px
// around them are the rasterisers' own (their faint edges).
const kInk = 48;
const kTextSlack = 2;
const kInkFringe = 2;

// --- Comparing two frames -----------------------------------------------------------------------
const at = (x, y) => (y * kWidth + x) * 4;
const channelsApart = (a, b, i) =>
  Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
const rgb = (p, i) => `rgb(${p[i]}, ${p[i + 1]}, ${p[i + 2]})`;
const boxText = (b) => (b ? `${b.x0},${b.y0} to ${b.x1},${b.y1}` : 'none');

// For each pixel, the index of the topmost of the frame's draws there (-1 for none).
function topmostDraws(draws) {
  const top = new Int16Array(kWidth * kHeight).fill(-1);
  draws.forEach(({ rect: r }, k) => {
    for (let y = Math.max(0, r.y); y < Math.min(kHeight, r.y + r.h); ++y) {
      top.fill(k, y * kWidth + Math.max(0, r.x), y * kWidth + Math.min(kWidth, r.x + r.w));
    }
  });
  return top;
}

// Where `image` stands out from `ground` among the pixels that draw k shows (nothing drawn above
// it) in its rectangle: the box (inclusive) of those pixels and the one that stands out most;
// null if none.
function ink(image, ground, top, k, rect) {
  let found = null;
  for (let y = Math.max(0, rect.y); y < Math.min(kHeight, rect.y + rect.h); ++y) {
    for (let x = Math.max(0, rect.x); x < Math.min(kWidth, rect.x + rect.w); ++x) {
      const apart = channelsApart(image, ground, at(x, y));
      if (top[y * kWidth + x] !== k || apart <= kInk) continue;
      if (!found) found = { x0: x, y0: y, x1: x, y1: y, most: { x, y, apart } };
      found.x0 = Math.min(found.x0, x);
      found.x1 = Math.max(found.x1, x);
      found.y0 = Math.min(found.y0, y);
      found.y1 = Math.max(found.y1, y);
      if (apart > found.most.apart) found.most = { x, y, apart };
    }
  }
  return found;
}

// What the drawing model drew last at a pixel: the topmost of the frame's draws there.
function drawnAt(draws, x, y) {
  const d = draws.findLast(({ rect: r }) => x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
  return d ? `${d.kind} ${d.what} at ${d.rect.x},${d.rect.y} ${d.rect.w}x${d.rect.h}` : 'nothing drawn';
}

// Compares the page's frame with the desktop's; returns { failures, figures, diff }.
function compare(page, desktop, ground, draws) {
  const failures = [];
  // Each text by its ink's box where nothing lies over it; around the two boxes, the rasterisers'
  // own pixels.
  const top = topmostDraws(draws);
  const own = new Uint8Array(kWidth * kHeight);
  const textFigures = [];
  draws.forEach(({ kind, what, rect }, k) => {
    if (kind !== 'text') return;
    const p = ink(page, ground, top, k, rect), d = ink(desktop, ground, top, k, rect);
    textFigures.push(`${what} text: page ${boxText(p)}, desktop ${boxText(d)}`);
    const apart = p && d ? Math.max(Math.abs(p.x0 - d.x0), Math.abs(p.x1 - d.x1), Math.abs(p.y0 - d.y0), Math.abs(p.y1 - d.y1)) : 0;
    if (!p !== !d || apart > kTextSlack) {
      failures.push(`the ${what} text's ink lies at ${boxText(p)} on the page and at ${boxText(d)} on the desktop (${kTextSlack} px allowed)`);
    }
    // Its colour: where each stands out most, a glyph's stroke covers the whole pixel.
    const pi = p && at(p.most.x, p.most.y), di = d && at(d.most.x, d.most.y);
    if (p && d && channelsApart(page.subarray(pi), desktop.subarray(di), 0) > kTolerance) {
      failures.push(`the ${what} text's ink is ${rgb(page, pi)} on the page and ${rgb(desktop, di)} on the desktop`);
    }
    for (const b of [p, d].filter(Boolean)) {
      for (let y = Math.max(rect.y, b.y0 - kInkFringe); y <= Math.min(rect.y + rect.h - 1, b.y1 + kInkFringe); ++y) {
        for (let x = Math.max(rect.x, b.x0 - kInkFringe); x <= Math.min(rect.x + rect.w - 1, b.x1 + kInkFringe); ++x) {
          if (top[y * kWidth + x] === k) own[y * kWidth + x] = 1;
        }
      }
    }
  });
  // Every other pixel within the tolerance.
  const diff = Buffer.alloc(kWidth * kHeight * 4);
  const off = [];
  let worst = 0, differing = 0;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      const i = at(x, y);
      const grey = Math.round((page[i] + page[i + 1] + page[i + 2]) / 9);
      const apart = channelsApart(page, desktop, i);
      diff.set([grey, grey, grey, 255], i);
      if (own[y * kWidth + x]) {
        diff.set([grey, grey, Math.min(255, grey + 96)], i);  // a text's own pixels: blue
        continue;
      }
      if (apart === 0) continue;
      ++differing;
      worst = Math.max(worst, apart);
      if (apart > kTolerance) {
        off.push({ x, y, apart });
        diff.set([255, 0, 0], i);  // beyond the tolerance: red
      } else {
        diff.set([grey, Math.min(255, 96 + apart * 16), grey], i);  // within it: green
      }
    }
  }
  if (off.length > kStrayPixels) {
    const box = off.reduce((b, p) => ({ x0: Math.min(b.x0, p.x), y0: Math.min(b.y0, p.y), x1: Math.max(b.x1, p.x), y1: Math.max(b.y1, p.y) }),
      { x0: kWidth, y0: kHeight, x1: 0, y1: 0 });
    const worstFive = [...off].sort((a, b) => b.apart - a.apart).slice(0, 5).map(({ x, y, apart }) =>
      `(${x}, ${y}) on ${drawnAt(draws, x, y)}: page ${rgb(page, at(x, y))}, desktop ${rgb(desktop, at(x, y))}, ${apart} apart`);
    failures.push(`${off.length} pixels outside the texts differ by more than ${kTolerance} (${kStrayPixels} allowed), within ${boxText(box)}; the worst:\n    ${worstFive.join('\n    ')}`);
  }
  const figures = [`outside the texts: ${differing} pixels differ, by ${worst} at most; ${off.length} by more than ${kTolerance}`, ...textFigures];
  return { failures, figures, diff };
}

// --- The desktop's frame of a state -------------------------------------------------------------
// The frame file desktop_frame reads: the picture files, the score, the banner and the cards.
function frameFile(state) {
  const lines = [];
  pictures.files.forEach((file, n) => {
    if (file) lines.push(`picture ${n} ${join(site, file)}`);
  });
  lines.push(`score ${state.score}`, `banner ${state.banner ? 1 : 0}`);
  state.cards.forEach((c, i) => lines.push(`card ${i} ${c.picture} ${c.visible ? 1 : 0} ${c.x} ${c.y}`));
  return `${lines.join('\n')}\n`;
}

// Draws the state as the desktop does: { image, ground (the same without texts), draws (the
// frame's, bottom to top: { kind, what, rect }) }.
function desktopDrawing(name, state) {
  const frame = join(outDir, `${name}.frame`);
  writeFileSync(frame, frameFile(state));
  const image = join(outDir, `${name}-desktop.png`), ground = join(outDir, `${name}-desktop-without-texts.png`);
  const draws = execFileSync(desktopFrame, [frame, image, ground], { encoding: 'utf8' }).trim().split('\n').map((line) => {
    const [kind, what, x, y, w, h] = line.split(' ');
    return { kind, what, rect: { x: +x, y: +y, w: +w, h: +h } };
  });
  const pixels = (file) => decodePng(readFileSync(file)).data;
  return { image: pixels(image), ground: pixels(ground), draws };
}

// --- The boards --------------------------------------------------------------------------------
const { check, finish } = checks();
const server = await serveSite(site);
const chromium = await launchChromium();
const tab = await chromium.newTab({ viewport: { width: kWidth, height: kHeight, deviceScaleFactor: 1 } });
await tab.goto(server.url);
await boardDrawn(tab);

const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
const cardsOverlapping = (s) => s.cards.some((a, i) => a.visible && s.cards.some((b, j) => j > i && b.visible && overlap(a, b)));
// Every picture in the page's drawing, so that a card shows what its state says.
const allPictures = (s) => pictures.files.every((file, n) => !file || s.pictures.includes(n));

// A snapshot of one frame whose state `holds`, taken until one does (the board drifts on), then
// drawn by the desktop and compared.
async function compared(name, holds, what) {
  let shot = null;
  for (const deadline = Date.now() + 30000; ;) {
    shot = await snapshot(tab);
    if (holds(shot.state)) break;
    expect(Date.now() < deadline, `no frame with ${what}: ${JSON.stringify({ ...shot.state, cards: undefined })}`);
    await sleep(100);
  }
  const { state, pixels } = shot;
  writeFileSync(join(outDir, `${name}.json`), `${JSON.stringify(state, null, 1)}\n`);
  writeFileSync(join(outDir, `${name}-page.png`), encodePng({ width: kWidth, height: kHeight, data: pixels }));
  const desktop = desktopDrawing(name, state);
  const { failures, figures, diff } = compare(pixels, desktop.image, desktop.ground, desktop.draws);
  writeFileSync(join(outDir, `${name}-diff.png`), encodePng({ width: kWidth, height: kHeight, data: diff }));
  console.log(`  ${name}: ${figures.join('; ')}`);
  expect(failures.length === 0, `${what}: ${failures.join('\n  ')}\n  see ${join(outDir, name)}-{page,desktop,diff}.png`);
}

const shown = (s, i) => s.cards[i].visible && s.cards[i].picture === motifPicture(s.cards[i].motif);

// Each check plays on from where the one before left the board: they run in order.
await check('cards drifting over each other', () => compared('drift', cardsOverlapping, 'two cards overlapping'));
await check('a pick face up', async () => {
  await untilState(tab, 'every picture in the page', allPictures, 30000);
  const s = await firstPick(tab);
  await compared('pick', (t) => t.flag === 1 && t.sel1 === s.sel1 && shown(t, s.sel1), 'the pick face up');
});
await check('a miss: the score at -5', async () => {
  const s = await miss(tab);
  await compared('minus-5', (t) => t.score === '-5' && t.flag === 1 && shown(t, s.sel1), 'the score at -5');
});
await check('pairs taken: the score at 20', async () => {
  for (let k = 0; k < 3; ++k) await takePair(tab);
  await miss(tab);
  await compared('twenty', (t) => t.score === '20' && t.cards.filter((c) => !c.visible).length === 6, 'the score at 20');
});
await check('every pair taken: the banner', async () => {
  await takeEveryPair(tab);
  await compared('banner', (t) => t.banner && t.cards.every((c) => !c.visible), 'the banner');
});
await check('no problems in the page', () => expectNoProblems(tab));

await chromium.close();
await server.close();
finish('parity');

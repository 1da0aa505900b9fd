// The same boards drawn by the page and by the desktop's painter, compared pixel for pixel:
// node parity_test.mjs SITE DESKTOP_FRAME OUT_DIR
//
// The site is played in Debian's chromium at the board's own size (1233 x 772 CSS pixels, one
// device pixel each) through to each board worth comparing: cards lying over each other, a pick
// face up, that pick put over the caption, a miss taken off the score (-5), pairs taken and a
// score of 20, and the banner. At each, the page's snapshot gives the board state and the pixels
// of one frame; desktop_frame (a program of the desktop's painter, no window) draws that state
// with the same picture files. Both are written to OUT_DIR as NAME-page.png and NAME-desktop.png,
// with NAME.json (the state), NAME.frame (what desktop_frame was given) and NAME-diff.png (the
// page's frame dimmed; red where a pixel is off by more than the tolerance, green where by less,
// blue where a text's rasterisers have their own way). A desktop that draws one of those boards wrongly on purpose
// (desktop_frame's faults) must fail the comparison.
//
// Outside the texts every pixel must match within the decoders' rounding. Text is drawn by two
// rasterisers (FreeType through SDL_ttf, the browser's), so each text is compared by its ink: the
// pixels of its rectangle that stand out from the same frame drawn without texts, wherever the
// text shows (where nothing covers it, and through a card's transparent parts where a card lies
// over it). Every ink pixel of one must have ink of the other near it, the two must have the same
// colour, and the box around the ink of both is theirs: every other pixel is compared.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  boardDrawn, boardState, firstPick, kHeight, kWidth, miss, motifPicture, moveCard, pictures, snapshot, takeEveryPair, takePair,
  untilState,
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
// texts; each ink pixel of one rasteriser has ink of the other within kTextSlack px (or lies as
// close to where the text is covered, which may hide the other's), and kInkFringe px around the
// ink's box are the rasterisers' own (their faint edges).
const kInk = 48;
const kTextSlack = 2;
const kInkFringe = 2;

// --- Comparing two frames -----------------------------------------------------------------------
const at = (x, y) => (y * kWidth + x) * 4;
const channelsApart = (a, b, i) =>
  Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
const rgb = (p, i) => `rgb(${p[i]}, ${p[i + 1]}, ${p[i + 2]})`;
const boxText = (b) => (b ? `${b.x0},${b.y0} to ${b.x1},${b.y1}` : 'none');
const inRect = (r, x, y) => x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;

// Where each text shows, from desktop_frame's picture of it: for each pixel, the index among the
// frame's draws of the topmost text whose rectangle holds it (-1 for none) and how much of the
// text shows there (0 where something opaque covers it, 255 where nothing covers it).
function textsShowing(png) {
  const text = new Int16Array(kWidth * kHeight), shows = new Uint8Array(kWidth * kHeight);
  for (let p = 0; p < kWidth * kHeight; ++p) {
    text[p] = png[4 * p] + 256 * png[4 * p + 1] - 1;
    shows[p] = png[4 * p + 2];
  }
  return { text, shows, of: (k, p) => text[p] === k && shows[p] > 0 };
}

// The ink of text k in `image`: the pixels of its rectangle where it shows and `image` stands out
// from `ground` (a map, one byte a pixel), their box (inclusive) and, where nothing covers the
// text, the one that stands out most; null if none.
function ink(image, ground, showing, k, rect) {
  let found = null;
  for (let y = Math.max(0, rect.y); y < Math.min(kHeight, rect.y + rect.h); ++y) {
    for (let x = Math.max(0, rect.x); x < Math.min(kWidth, rect.x + rect.w); ++x) {
      const apart = channelsApart(image, ground, at(x, y));
      if (!showing.of(k, y * kWidth + x) || apart <= kInk) continue;
      if (!found) found = { x0: x, y0: y, x1: x, y1: y, most: null, map: new Uint8Array(kWidth * kHeight) };
      found.map[y * kWidth + x] = 1;
      found.x0 = Math.min(found.x0, x);
      found.x1 = Math.max(found.x1, x);
      found.y0 = Math.min(found.y0, y);
      found.y1 = Math.max(found.y1, y);
      if (showing.shows[y * kWidth + x] === 255 && (!found.most || apart > found.most.apart)) found.most = { x, y, apart };
    }
  }
  return found;
}

// The ink pixels of `a` with no ink of `b` within kTextSlack px, nor a pixel where text k does
// not show (there b's ink may lie hidden).
function unmatchedInk(a, b, showing, k) {
  const lost = [];
  for (let y = a.y0; y <= a.y1; ++y) {
    for (let x = a.x0; x <= a.x1; ++x) {
      if (!a.map[y * kWidth + x]) continue;
      let near = false;
      for (let v = Math.max(0, y - kTextSlack); v <= Math.min(kHeight - 1, y + kTextSlack) && !near; ++v) {
        for (let u = Math.max(0, x - kTextSlack); u <= Math.min(kWidth - 1, x + kTextSlack) && !near; ++u) {
          near = (b && b.map[v * kWidth + u]) || !showing.of(k, v * kWidth + u);
        }
      }
      if (!near) lost.push({ x, y });
    }
  }
  return lost;
}

// What the drawing model drew last at a pixel: the topmost of the frame's draws there.
function drawnAt(draws, x, y) {
  const d = draws.findLast(({ rect: r }) => inRect(r, x, y));
  return d ? `${d.kind} ${d.what} at ${d.rect.x},${d.rect.y} ${d.rect.w}x${d.rect.h}` : 'nothing drawn';
}

// Compares the page's frame with the desktop's; returns { failures, figures, diff, inks }, inks
// by the index of each text's draw: { page, desktop }.
function compare(page, desktop) {
  const { ground, showing, draws } = desktop;
  const failures = [];
  // Each text by its ink where it shows; around the two inks' box, the rasterisers' own pixels.
  const own = new Uint8Array(kWidth * kHeight);
  const textFigures = [];
  const inks = new Map();
  draws.forEach(({ kind, what, rect }, k) => {
    if (kind !== 'text') return;
    const p = ink(page, ground, showing, k, rect), d = ink(desktop.image, ground, showing, k, rect);
    inks.set(k, { page: p, desktop: d });
    const lost = [...(p ? unmatchedInk(p, d, showing, k) : []), ...(d ? unmatchedInk(d, p, showing, k) : [])];
    textFigures.push(`${what} text: page ${boxText(p)}, desktop ${boxText(d)}, ${lost.length} ink pixels unmatched`);
    if (!p !== !d || lost.length > 0) {
      const where = lost.slice(0, 5).map(({ x, y }) => `(${x}, ${y}) on ${drawnAt(draws, x, y)}`);
      failures.push(`the ${what} text's ink lies at ${boxText(p)} on the page and at ${boxText(d)} on the desktop; ` +
        `${lost.length} of its ink pixels have none of the other's within ${kTextSlack} px${where.length ? `, as at ${where.join(', ')}` : ''}`);
    }
    // Its colour: where each stands out most, a glyph's stroke covers the whole pixel.
    if (p && p.most && d && d.most) {
      const pi = at(p.most.x, p.most.y), di = at(d.most.x, d.most.y);
      if (channelsApart(page.subarray(pi), desktop.image.subarray(di), 0) > kTolerance) {
        failures.push(`the ${what} text's ink is ${rgb(page, pi)} on the page and ${rgb(desktop.image, di)} on the desktop`);
      }
    }
    if (!p && !d) return;
    const b = [p, d].filter(Boolean).reduce((u, v) => ({
      x0: Math.min(u.x0, v.x0), y0: Math.min(u.y0, v.y0), x1: Math.max(u.x1, v.x1), y1: Math.max(u.y1, v.y1),
    }));
    for (let y = Math.max(rect.y, b.y0 - kInkFringe); y <= Math.min(rect.y + rect.h - 1, b.y1 + kInkFringe); ++y) {
      for (let x = Math.max(rect.x, b.x0 - kInkFringe); x <= Math.min(rect.x + rect.w - 1, b.x1 + kInkFringe); ++x) {
        if (showing.of(k, y * kWidth + x)) own[y * kWidth + x] = 1;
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
      const apart = channelsApart(page, desktop.image, i);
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
      `(${x}, ${y}) on ${drawnAt(draws, x, y)}: page ${rgb(page, at(x, y))}, desktop ${rgb(desktop.image, at(x, y))}, ${apart} apart`);
    failures.push(`${off.length} pixels outside the texts differ by more than ${kTolerance} (${kStrayPixels} allowed), within ${boxText(box)}; the worst:\n    ${worstFive.join('\n    ')}`);
  }
  const figures = [`outside the texts: ${differing} pixels differ, by ${worst} at most; ${off.length} by more than ${kTolerance}`, ...textFigures];
  return { failures, figures, diff, inks };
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

// Draws the state as the desktop does (or, given a fault, as a broken desktop would: desktop_frame
// names them): { image, ground (the same without texts), showing (where each text shows:
// textsShowing), draws (the frame's, bottom to top: { kind, what, rect }) }.
function desktopDrawing(name, state, fault = null) {
  const frame = join(outDir, `${name}.frame`);
  writeFileSync(frame, frameFile(state));
  const out = (what) => join(outDir, `${name}-desktop${fault ? `-${fault}` : ''}${what}.png`);
  const files = [out(''), out('-without-texts'), out('-texts-show')];
  const draws = execFileSync(desktopFrame, [...(fault ? ['--fault', fault] : []), frame, ...files], { encoding: 'utf8' })
    .trim().split('\n').map((line) => {
      const [kind, what, x, y, w, h] = line.split(' ');
      return { kind, what, rect: { x: +x, y: +y, w: +w, h: +h } };
    });
  const [image, ground, show] = files.map((file) => decodePng(readFileSync(file)).data);
  return { image, ground, showing: textsShowing(show), draws };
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
// drawn by the desktop and compared: { state, pixels, desktop, inks } (compare's inks).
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
  const { failures, figures, diff, inks } = compare(pixels, desktop);
  writeFileSync(join(outDir, `${name}-diff.png`), encodePng({ width: kWidth, height: kHeight, data: diff }));
  console.log(`  ${name}: ${figures.join('; ')}`);
  expect(failures.length === 0, `${what}: ${failures.join('\n  ')}\n  see ${join(outDir, name)}-{page,desktop,diff}.png`);
  return { state, pixels, desktop, inks };
}

const shown = (s, i) => s.cards[i].visible && s.cards[i].picture === motifPicture(s.cards[i].motif);

// The label's ink, as the desktop drew it, where card i is the topmost draw: { through (ink that
// shows through the card's transparent parts), hidden (pixels of the label's rectangle the card
// hides whole) }.
function labelUnderCard({ state, desktop, inks }, i) {
  const c = state.cards[i];
  const k = desktop.draws.findIndex((d) => d.kind === 'text' && d.what === 'label');
  const ink = inks.get(k) && inks.get(k).desktop;
  const r = desktop.draws[k].rect;
  let through = 0, hidden = 0;
  for (let y = r.y; y < r.y + r.h; ++y) {
    for (let x = r.x; x < r.x + r.w; ++x) {
      const top = desktop.draws.findLast((d) => inRect(d.rect, x, y));
      if (top.kind !== 'picture' || top.rect.x !== c.x || top.rect.y !== c.y || desktop.showing.text[y * kWidth + x] !== k) continue;
      if (ink && ink.map[y * kWidth + x]) ++through;
      if (desktop.showing.shows[y * kWidth + x] === 0) ++hidden;
    }
  }
  return { through, hidden };
}

// Each check plays on from where the one before left the board: they run in order.
await check('cards drifting over each other', () => compared('drift', cardsOverlapping, 'two cards overlapping'));
await check('a pick face up', async () => {
  await untilState(tab, 'every picture in the page', allPictures, 30000);
  const s = await firstPick(tab);
  await compared('pick', (t) => t.flag === 1 && t.sel1 === s.sel1 && shown(t, s.sel1), 'the pick face up');
});
// The pick put over the caption (the label's text), which chance would take minutes to do: its
// bottom edge across the caption's middle, as low as a card drifts, the caption's text showing
// through the motif's transparent parts and hidden by its opaque ones (every motif is opaque in the
// middle of its bottom and clear at its corners). First centred on the caption with a face-down
// card over the motif's top half, then over the caption's end, then over its start; the cards that
// could lie over it there moved away first. No card drifts low enough to lie over the score box (its lowest bottom edge is 729 px, the box's top
// 736 px).
let captionBoard = null;
await check('a face-up motif over the caption', async () => {
  const s = await boardState(tab);
  const i = s.sel1, c = s.cards[i], label = s.label;
  const other = s.cards.findIndex((o, j) => j !== i && o.enabled);
  const y = Math.round(label.y + label.h / 2 - c.h);
  const boards = [
    { name: 'caption-centre', x: label.x + label.w / 2 - c.w / 2, covered: true },
    { name: 'caption-end', x: label.x + label.w - 40 },
    { name: 'caption-start', x: Math.max(0, label.x - c.w + 40) },  // as far left as a card drifts
  ];
  // The other cards that could drift over the pick there moved out of the way, up the board.
  const near = { x: 0, y: y - 100 - c.h, w: label.x + label.w + c.w, h: kHeight };
  for (const [j, o] of s.cards.entries()) {
    if (j !== i && o.visible && overlap(o, near)) await moveCard(tab, j, o.x, 100);
  }
  for (const { name, x, covered } of boards) {
    await moveCard(tab, i, Math.round(x), y);
    if (covered) await moveCard(tab, other, Math.round(x), y - 100);
    const over = (t) => overlap(t.cards[i], t.label) && (!covered || overlap(t.cards[other], t.cards[i]));
    const seen = await compared(name, (t) => t.flag === 1 && t.sel1 === i && shown(t, i) && over(t), `the pick over the caption (${name})`);
    const under = labelUnderCard(seen, i);
    console.log(`  ${name}: under motif ${c.motif}, ${under.through} pixels of the caption's ink show through, ${under.hidden} of its rectangle are hidden`);
    expect(under.through > 0, `${name}: none of the caption's ink shows through the motif: not the board wanted`);
    if (covered) {
      expect(under.hidden > 0, `${name}: the motif hides none of the caption: not the board wanted`);
      captionBoard = { name, ...seen };
    }
  }
});
// The comparison itself, on the first of those boards: it sees a desktop that draws it wrongly.
await check('a broken desktop fails the comparison', () => {
  expect(captionBoard, 'no board with the caption under a motif under a card');
  for (const fault of ['texts-over-cards', 'cards-reversed', 'no-border']) {
    const { failures } = compare(captionBoard.pixels, desktopDrawing(captionBoard.name, captionBoard.state, fault));
    expect(failures.length > 0, `a desktop with the fault ${fault} passed the comparison`);
    console.log(`  ${fault}: ${failures[0].split('\n')[0]}`);
  }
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

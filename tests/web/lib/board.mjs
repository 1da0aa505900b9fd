// The board as the tests and benchmarks see it, in any engine's tab (browsers.mjs): the page's
// test contract read in one place, the wait for the board, its state with that frame's pixels,
// and presses on the cards where nothing covers them.
import { fileURLToPath, pathToFileURL } from 'node:url';
import { expect, sleep } from './checks.mjs';
import { decodePng } from './png.mjs';

// --- What the page knows of the core -------------------------------------------------------------
// The board's size and the pictures' files by the core's numbering, from the module the core's build
// writes for the page (board-constants.js, in the page's objects: build-web-obj/ beside build-web/,
// as scripts/build-web makes them); PORUKANE_BOARD_CONSTANTS names another.
const constantsFile = process.env.PORUKANE_BOARD_CONSTANTS ||
  fileURLToPath(new URL('../../../build-web-obj/board-constants.js', import.meta.url));
const { board, pictures } = await import(pathToFileURL(constantsFile).href).catch((e) => {
  e.message = `${constantsFile}: ${e.message} (scripts/build-web writes it)`;
  throw e;
});
export { pictures };
export const kWidth = board.width;
export const kHeight = board.height;
// A picture's number by its file's name without the type ('card-back', 'motif-3').
const pictureNumber = (name) => pictures.files.findIndex((f) => f && f.replace(/\.[a-z]+$/, '') === name);
export const kBoardPicture = pictureNumber('board');
export const kCardBack = pictureNumber('card-back');
// The picture a card of motif m shows face up.
export const motifPicture = (m) => pictureNumber(`motif-${m}`);

// --- The page's test contract, read here and nowhere else ----------------------------------------
// window.porukaneTest (src/platform/web/test-contract.js): boardState() (the board as the core
// sees it and the music's state; null until the board is drawn, and until the contract, asleep in
// play, has woken on a first call and heard from the runner), snapshot() (a promise of
// { state, width, height, pixels }, the board state and the canvas's RGBA pixels of one frame),
// musicStates (each state the music took), stopMusic() (the banner's stop) and moveCard(card, x, y)
// (a card put at the board's pixels, to drift on from there).
export function pageBoardState() {
  const test = window.porukaneTest;
  return test ? test.boardState() : null;
}

async function pageSnapshot() {
  const s = await window.porukaneTest.snapshot();
  let text = '';
  for (let at = 0; at < s.pixels.length; at += 32768) text += String.fromCharCode.apply(null, s.pixels.subarray(at, at + 32768));
  return { state: s.state, width: s.width, height: s.height, pixels: btoa(text) };
}

// A function to run in the page (tab.run) that is handed the board state's reader first:
// tab.run(withBoardState((state, a) => state().ticks > a), 5).
export const withBoardState = (fn) => `(...args) => (${fn})(${pageBoardState}, ...args)`;
// The same with the snapshot's maker, for a check that reads one frame's pixels in the page:
// the promise of { state, width, height, pixels (RGBA) }.
const pageFrame = () => window.porukaneTest.snapshot();
export const withSnapshot = (fn) => `(...args) => (${fn})(${pageFrame}, ...args)`;

// The board state. A read asks the runner for a fresh one each frame for a while, so that the
// second of two reads a few frames apart is at most a frame old: the first read after a quiet
// spell is made twice.
export async function boardState(tab) {
  if (!tab.stateReadAt || Date.now() - tab.stateReadAt > 1000) {
    await tab.run(pageBoardState);
    await sleep(60);
  }
  tab.stateReadAt = Date.now();
  return tab.run(pageBoardState);
}

// The music's states so far, in order, and the music stopped as the banner stops it.
export const musicStates = (tab) => tab.run(() => window.porukaneTest.musicStates.slice());
export const stopMusic = (tab) => tab.run(() => window.porukaneTest.stopMusic());
// Card i put with its top-left corner at the board's pixels x, y; it drifts on from there.
export const moveCard = (tab, card, x, y) => tab.run((c, px, py) => window.porukaneTest.moveCard(c, px, py), card, x, y);

// The board state and the canvas's pixels (a Buffer, RGBA) of one frame, at the size of the
// canvas's backing store: { state, width, height, pixels }.
export async function snapshot(tab) {
  const s = await tab.run(pageSnapshot);
  return { state: s.state, width: s.width, height: s.height, pixels: Buffer.from(s.pixels, 'base64') };
}

// The canvas's backing store as the page last drew it (its width and height), the CSS box it is
// shown in, and the denser set of pictures it has drawn from since ('pictures-denser', 1 before).
export const backingStore = (tab) => tab.run(async () => {
  const s = await window.porukaneTest.snapshot();
  const r = document.getElementById('canvas').getBoundingClientRect();
  const denser = performance.getEntriesByName('pictures-denser');
  return { width: s.width, height: s.height, css: { x: r.x, y: r.y, w: r.width, h: r.height },
    ratio: window.devicePixelRatio, density: denser.length ? denser[denser.length - 1].detail.density : 1 };
});

// --- Waiting -----------------------------------------------------------------------------------
// Polls fn in the page (tab.run) until it returns a truthy value; that value, or an error after
// `timeout` ms that names `what`. A page that is loading may have no document to run fn in, or
// not yet what fn reads: an error counts as not yet, and the last one is told at the end.
export async function until(tab, what, fn, timeout = 10000, ...args) {
  const deadline = Date.now() + timeout;
  let last = null;
  for (;;) {
    try {
      const v = await tab.run(fn, ...args);
      if (v) return v;
      last = null;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${what}${last ? `: ${last.message}` : ''}`);
    await sleep(50);
  }
}

// Reads the board state until `holds(state)`; that state, or an error after `timeout` ms.
export async function untilState(tab, what, holds, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const s = await boardState(tab).catch(() => null);
    if (s && holds(s)) return s;
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${what}: ${JSON.stringify(s && { ...s, cards: undefined })}`);
    await sleep(50);
  }
}

// The board-drawn mark's time (ms after navigation), once the page has set it and (unless
// `contract` is false: a page without the test contract) its board state has the twenty cards.
// A page that says the game could not be loaded fails at once with its line; `explain()` may add
// what the page had come to when the wait runs out.
export async function boardDrawn(tab, { timeout = 30000, contract = true, explain } = {}) {
  const deadline = Date.now() + timeout;
  try {
    const seen = await until(tab, 'the board-drawn mark', () => {
      const mark = performance.getEntriesByName('board-drawn', 'mark')[0];
      const trouble = document.getElementById('trouble');
      return mark ? { drawnAt: mark.startTime } : trouble && { trouble: trouble.textContent };
    }, timeout);
    if (seen.trouble) throw new Error(`the page says: ${seen.trouble}`);
    if (contract) await untilState(tab, 'the board state', (s) => s.cards && s.cards.length === 20, deadline - Date.now());
    return seen.drawnAt;
  } catch (e) {
    if (explain) e.message += `\n  the page: ${await explain()}`;
    throw e;
  }
}

// --- Pressing the cards --------------------------------------------------------------------------
// A point of card i that no card above it covers (box(0) is on top), in the board's pixels, from a
// board state; null when none is clear by 12 px.
export function exposedPoint(s, i) {
  const c = s.cards[i];
  // How far the point is from where another card could take the click: the edge of card i
  // itself, or a card above it. The cards drift a random 2.7 px a tick on each axis, some 12 px in
  // the 0.3 s a click may take to arrive on a busy machine: the point farthest from those edges.
  const clearance = (x, y) => Math.min(x - c.x, c.x + c.w - x, y - c.y, c.y + c.h - y,
    ...s.cards.filter((o, j) => j < i && o.visible)
      .map((o) => Math.max(o.x - x, x - (o.x + o.w), o.y - y, y - (o.y + o.h))));
  let best = null;
  for (let fy = 0.5; fy > 0.05; fy -= 0.1) {
    for (const sy of [1, -1]) {
      for (let fx = 0.5; fx > 0.05; fx -= 0.1) {
        for (const sx of [1, -1]) {
          const x = c.x + c.w * (0.5 + sx * (0.5 - fx) * 0.8);
          const y = c.y + c.h * (0.5 + sy * (0.5 - fy) * 0.8);
          const room = clearance(x, y);
          if (room >= 12 && (!best || room > best.room)) best = { x, y, room };
        }
      }
    }
  }
  return best && { x: best.x, y: best.y };
}

// Where the board's canvas lies in the viewport, in CSS pixels, and the device pixel ratio.
export const canvasBox = (tab) => tab.run(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height, ratio: window.devicePixelRatio };
});
// The board's pixels to the viewport's, through the canvas's place and scale.
export const toPage = (box, p) => ({ x: box.x + (p.x * box.w) / kWidth, y: box.y + (p.y * box.h) / kHeight });

// The first of the candidate cards with a point nothing covers, waiting for the cards to drift
// apart while none has one: { card, at: that point in the viewport, state: the board state it
// was found in }.
export async function exposedCard(tab, candidates) {
  for (let attempt = 0; attempt < 40; ++attempt) {
    const state = await boardState(tab);
    const card = candidates.find((i) => exposedPoint(state, i));
    if (card !== undefined) return { card, at: toPage(await canvasBox(tab), exposedPoint(state, card)), state };
    await sleep(250);
  }
  throw new Error(`no exposed point on any of cards ${candidates}`);
}

const picks = (s) => `${s.flag} ${s.sel1} ${s.sel2} ${s.scr}`;

// Presses one of the candidate cards where nothing covers it: a click, or with `tap` a finger's
// tap. The same card pressed again waits out the double-click time first. With `settle` (the
// default) it then waits, 3 s at most, for the press to show in the picks or the score (every
// press of the tests changes them). { card, at, state: the board state before the press }.
export async function pressCard(tab, candidates, { tap = false, settle = true } = {}) {
  const last = tab.lastPress;
  if (last && candidates.includes(last.card)) await sleep(Math.max(0, last.time + 600 - Date.now()));
  const pressed = await exposedCard(tab, candidates);
  await tab.press(pressed.at.x, pressed.at.y, { tap });
  tab.lastPress = { card: pressed.card, time: Date.now() };
  if (settle) await untilState(tab, 'the press', (s) => picks(s) !== picks(pressed.state), 3000).catch(() => {});
  return pressed;
}

const every = [...Array(20).keys()];

// The first pick of a fresh board, checked. Returns the board state.
export async function firstPick(tab, { tap = false } = {}) {
  const first = (await pressCard(tab, every, { tap })).card;
  const s = await boardState(tab);
  expect(s.flag === 1 && s.sel1 === first && s.cards[first].picture === motifPicture(s.cards[first].motif),
    `after one press: ${JSON.stringify({ flag: s.flag, sel1: s.sel1, picture: s.cards[first].picture })}`);
  return s;
}

// A miss after a first pick: a card of another motif, then the settling press, which turns both
// back, takes 5 and turns the next first pick; every step checked. Returns the board state.
export async function miss(tab, { tap = false } = {}) {
  let s = await boardState(tab);
  const { sel1: first, scr: before } = s;
  const left = every.filter((i) => s.cards[i].enabled);
  const other = (await pressCard(tab, left.filter((i) => s.cards[i].motif !== s.cards[first].motif), { tap })).card;
  s = await boardState(tab);
  expect(s.flag === 2 && s.sel2 === other, `second pick: ${JSON.stringify({ flag: s.flag, sel2: s.sel2 })}`);
  const third = (await pressCard(tab, left.filter((i) => i !== first && i !== other), { tap })).card;
  s = await boardState(tab);
  expect(s.scr === before - 5 && s.score === String(before - 5), `after a miss: ${before} -> ${s.score}`);
  expect(s.cards[first].picture === kCardBack && s.cards[other].picture === kCardBack, 'missed cards turn back');
  expect(s.flag === 1 && s.sel1 === third, 'the settling press turns the next first pick');
  return s;
}

// A pair taken: a first pick where none is turned, its match, then the settling press (the next
// first pick, or the pair itself when no card is left); every step checked. Returns the board
// state.
export async function takePair(tab, { tap = false } = {}) {
  let s = await boardState(tab);
  const left = every.filter((i) => s.cards[i].enabled);
  if (s.flag === 0) {
    await pressCard(tab, left, { tap });
    s = await boardState(tab);
  }
  await pressCard(tab, left.filter((i) => i !== s.sel1 && s.cards[i].motif === s.cards[s.sel1].motif), { tap });
  const before = s.scr;
  s = await boardState(tab);
  expect(s.flag === 2, `second pick of a pair: flag ${s.flag}`);
  const rest = left.filter((i) => i !== s.sel1 && i !== s.sel2);
  await pressCard(tab, rest.length ? rest : [s.sel1, s.sel2], { tap });
  s = await boardState(tab);
  expect(s.scr === before + 10 && s.score === String(before + 10), `a pair: ${before} -> ${s.score}`);
  return s;
}

// Pairs taken until no card is left. Returns the last board state.
export async function takeEveryPair(tab, { tap = false } = {}) {
  let s = await boardState(tab);
  for (let round = 0; round < 10 && every.some((i) => s.cards[i].enabled); ++round) s = await takePair(tab, { tap });
  s = await boardState(tab);
  expect(s.cards.every((c) => !c.visible), 'every card taken');
  return s;
}

// A whole game from a fresh board: a first pick (then `afterFirstPick()`), a miss settled by the
// next press, then every pair, each settled by the press after it; every step checked. Returns the
// last board state.
export async function playWholeGame(tab, { tap = false, afterFirstPick = async () => {} } = {}) {
  await firstPick(tab, { tap });
  await afterFirstPick();
  await miss(tab, { tap });
  const s = await takeEveryPair(tab, { tap });
  expect(s.score === String(-5 + 100), `final score ${s.score}`);
  return s;
}

// A picture file's pixels as the browser under test decodes them: { w, h, data (RGBA) }. The
// browser hands them back as a PNG: a long array is slow to pass over WebDriver BiDi.
export async function decodedPicture(tab, bytes, type) {
  const png = await tab.run((src) => new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      c.getContext('2d').drawImage(img, 0, 0);
      resolve(c.toDataURL('image/png'));
    };
    img.onerror = () => reject(new Error('the picture did not decode'));
    img.src = src;
  }), `data:${type};base64,${bytes.toString('base64')}`);
  const image = decodePng(Buffer.from(png.slice(png.indexOf(',') + 1), 'base64'));
  return { w: image.width, h: image.height, data: image.data };
}

// --- The music at the output (the audio probe's analysers) --------------------------------------
export const musicAtTheOutput = (tab, timeout = 10000) =>
  until(tab, 'samples at the output', () => window.porukaneLevel() > 0.01, timeout);

// Silence at the output, and kept for a while.
export async function silenceAtTheOutput(tab) {
  await until(tab, 'silence at the output', () => window.porukaneLevel() === 0, 3000);
  for (let k = 0; k < 10; ++k) {
    const level = await tab.run(() => window.porukaneLevel());
    expect(level === 0, `sound after the end: ${level}`);
    await sleep(60);
  }
}

// The page's core (core.wasm) through the runner's own binding, under node: the frame's table it
// leaves in its memory says what the runner draws, and nothing else decides it.
//
//   node core_test.mjs MODULES CORE.wasm
//
// MODULES: the page's ES modules as the build bundled them, with the core's board-constants.js
// (build-web-obj/page-modules, made by scripts/build-web).
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { checks, expect } from './lib/checks.mjs';

const [modules, corePath] = process.argv.slice(2);
if (!modules || !corePath) {
  console.error('usage: node core_test.mjs MODULES CORE.wasm');
  process.exit(2);
}
if (!existsSync(corePath) || !existsSync(join(modules, 'board-constants.js'))) {
  console.error(`core test: no ${corePath} or ${modules}/board-constants.js: run scripts/build-web first`);
  process.exit(1);
}
const load = (name) => import(pathToFileURL(join(modules, name)).href);
const { board, drawKinds, table, textRoles } = await load('board-constants.js');
// The pictures' numbers as every browser test reads them.
const { kBoardPicture: kBoard, kCardBack } = await import('./lib/board.mjs');
const { startCore } = await load('core-binding.js');
// The board dump read as the test contract reads it for window.porukaneTest.
const { readBoardDump } = await load('test-contract.js');

// A fresh core, started, on a canvas of the board's size; the music calls it made.
async function freshCore() {
  const sounds = [];
  const core = await startCore(readFileSync(corePath), (play) => sounds.push(play));
  core.placeOn(board.width, board.height);
  return { core, sounds };
}

// The frame's table as plain objects: { regions: [{ x, y, w, h, draws: [...] }], textsChanged }.
function frameOf(core) {
  const f = core.frame();
  const w = f.words;
  const field = (at, fields) => Object.fromEntries(Object.keys(fields).filter((k) => k !== 'size')
    .map((k) => [k, k === 'points' ? f.floats[at + fields[k]] : w[at + fields[k]]]));
  const regions = [];
  for (let r = 0; r < f.regions; ++r) {
    const region = field(f.regionsAt + r * table.region.size, table.region);
    region.draws = [];
    for (let k = region.firstDraw; k < region.firstDraw + region.drawCount; ++k) {
      region.draws.push(field(f.drawsAt + k * table.draw.size, table.draw));
    }
    regions.push(region);
  }
  return { regions, textsChanged: f.textsChanged };
}

const meets = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
const rectOf = (d) => ({ x: d.x, y: d.y, w: d.w, h: d.h });
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const state = (core) => readBoardDump(core.boardDump());

const { check, finish } = checks();

await check('the first frame: the whole canvas once, the board first, twenty card backs, the score box and both texts', async () => {
  const { core } = await freshCore();
  const f = frameOf(core);
  expect(f.regions.length === 1, `${f.regions.length} regions`);
  const [r] = f.regions;
  expect(same(rectOf(r), { x: 0, y: 0, w: board.width, h: board.height }), `the region: ${JSON.stringify(rectOf(r))}`);
  const first = r.draws[0];
  expect(first.kind === drawKinds.picture && first.picture === kBoard &&
    same(rectOf(first), rectOf(r)), `the first draw: ${JSON.stringify(first)}`);
  const backs = r.draws.filter((d) => d.kind === drawKinds.picture && d.picture === kCardBack);
  expect(backs.length === 20, `${backs.length} card backs`);
  const texts = r.draws.filter((d) => d.kind === drawKinds.text).map((d) => [d.text, d.points, d.colour]);
  expect(same(texts, [[textRoles.label, 24, 0x0000ff], [textRoles.score, 21.75, 0x0000ff]]), `the texts: ${JSON.stringify(texts)}`);
  // The score box: white, under a sunken border (shadow above and left), then its text.
  const box = state(core).scoreBox;
  const fills = r.draws.filter((d) => d.kind === drawKinds.fill);
  expect(fills.length > 0 && same(rectOf(fills[0]), box) && fills[0].colour === 0xffffff, `the box's fill: ${JSON.stringify(fills[0])}`);
  expect(fills.some((d) => same(rectOf(d), { ...box, h: 1 }) && d.colour === 0xa0a0a0), 'no shadow along the box\'s top');
  expect(f.textsChanged === 0b11 && core.text(textRoles.label) === 'SCORE' && core.text(textRoles.score) === '0',
    `the texts told: ${f.textsChanged}, "${core.text(0)}", "${core.text(1)}"`);
});

await check('nothing changed, nothing drawn; a tick repaints only where the cards were and are', async () => {
  const { core } = await freshCore();
  frameOf(core);
  const still = frameOf(core);
  expect(still.regions.length === 0 && still.textsChanged === 0, `a frame with nothing changed: ${JSON.stringify(still)}`);
  const before = state(core).cards;
  core.advance(0);
  expect(core.advance(1000 / 64 + 0.5) === 1, 'one tick due a period after the clock started');
  const after = state(core).cards;
  const moved = frameOf(core);
  expect(moved.regions.length > 0, 'the drift repainted nothing');
  const area = moved.regions.reduce((n, r) => n + r.w * r.h, 0);
  expect(area < board.width * board.height, `the drift repainted ${area} px, the whole canvas or more`);
  for (const r of moved.regions) {
    expect(before.some((c) => meets(c, r)) || after.some((c) => meets(c, r)), `a region away from every card: ${JSON.stringify(rectOf(r))}`);
    expect(r.draws.every((d) => meets(rectOf(d), r)), `a draw outside its region ${JSON.stringify(rectOf(r))}`);
  }
});

await check('a turned card shows its back until its motif arrives, then the motif', async () => {
  const { core } = await freshCore();
  frameOf(core);
  const card = state(core).cards[0];  // box(0) lies above every other card
  const x = card.x + card.w / 2, y = card.y + card.h / 2;
  core.press(x, y, x, y, 1000);
  expect(core.release(x, y), 'the click on card 0 did not count');
  const turned = state(core).cards[0];
  expect(turned.picture !== kCardBack, 'card 0 was not turned');
  const at = (f) => f.regions.flatMap((r) => r.draws).filter((d) => d.kind === drawKinds.picture && d.x === card.x && d.y === card.y);
  const waiting = at(frameOf(core));
  expect(waiting.every((d) => d.picture === kCardBack), `before its motif: ${JSON.stringify(waiting)}`);
  core.pictureReady(turned.picture);
  const shown = at(frameOf(core));
  expect(shown.length > 0 && shown.every((d) => d.picture === turned.picture), `once its motif came: ${JSON.stringify(shown)}`);
});

await check('another canvas size: the board scaled into it, the letterbox black', async () => {
  const { core } = await freshCore();
  frameOf(core);
  core.placeOn(board.width * 2, board.height * 2 + 100);
  const f = frameOf(core);
  expect(f.regions.length === 1, `${f.regions.length} regions`);
  const [r] = f.regions;
  expect(same(rectOf(r), { x: 0, y: 0, w: board.width * 2, h: board.height * 2 + 100 }), `the region: ${JSON.stringify(rectOf(r))}`);
  expect(r.draws[0].kind === drawKinds.fill && r.draws[0].colour === 0 && same(rectOf(r.draws[0]), rectOf(r)),
    `the letterbox: ${JSON.stringify(r.draws[0])}`);
  const boardDraw = r.draws.find((d) => d.kind === drawKinds.picture && d.picture === kBoard);
  expect(same(rectOf(boardDraw), { x: 0, y: 50, w: board.width * 2, h: board.height * 2 }), `the board: ${JSON.stringify(boardDraw)}`);
  const label = r.draws.find((d) => d.kind === drawKinds.text && d.text === textRoles.label);
  expect(label && label.points === 48, `the label's size: ${label && label.points}`);
});

await check('the start of play\'s music call waits for the board to be shown', async () => {
  const { core, sounds } = await freshCore();
  frameOf(core);
  core.advance(0);
  expect(sounds.length === 0, `music calls before the board was shown: ${JSON.stringify(sounds)}`);
  core.boardShown();
  expect(same(sounds, [true]), `music calls once shown: ${JSON.stringify(sounds)}`);
});

await check('the board dump read: a fresh board as the contract hands it out, and a dump of another shape refused', async () => {
  const { core } = await freshCore();
  frameOf(core);
  const s = state(core);
  expect(s.score === '0' && s.scr === 0 && s.flag === 0 && s.banner === false && s.ticks === 0,
    `a fresh board: ${JSON.stringify({ ...s, cards: undefined })}`);
  expect(same(s.placed, { x: 0, y: 0, w: board.width, h: board.height }), `placed ${JSON.stringify(s.placed)}`);
  expect(s.pictures.includes(kBoard) && s.pictures.includes(kCardBack), `pictures ${s.pictures}`);
  expect(s.cards.length === 20 && s.cards.every((c) => c.picture === kCardBack && c.visible && c.enabled && c.w > 0 && c.h > 0),
    `the cards: ${JSON.stringify(s.cards.slice(0, 2))}`);
  const motifs = s.cards.map((c) => c.motif).sort();
  expect(same(motifs, [0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4]), `motifs ${motifs}`);
  // A click on card 0 (it lies above the rest): the picks and its picture, as the core says them.
  const card = s.cards[0];
  const x = card.x + card.w / 2, y = card.y + card.h / 2;
  core.press(x, y, x, y, 1000);
  core.release(x, y);
  const after = state(core);
  expect(after.flag === 1 && after.sel1 === 0 && after.cards[0].picture !== kCardBack, `after a click: ${JSON.stringify({ flag: after.flag, sel1: after.sel1 })}`);
  const lines = core.boardDump().split('\n');
  for (const [n, broken] of [[0, 'flag=x'], [1, 'banner=maybe ticks=0'], [8, 'card 2 motif 0']]) {
    const dump = lines.map((l, k) => (k === n ? broken : l)).join('\n');
    let told = '';
    try {
      readBoardDump(dump);
    } catch (e) {
      told = e.message;
    }
    expect(told.includes(`line ${n + 1}`), `a broken line ${n + 1} read without a word: "${told}"`);
  }
});

finish('core');

// The site in Debian's chromium, headless, driven over the DevTools protocol (puppeteer-core):
// node site_test.mjs SITE ASSETS [SCREENSHOT.png]
//
// The site is served on 127.0.0.1 by a server this test starts and stops. Each check loads the
// page in a fresh browser and plays it with the mouse, or with a finger on an emulated phone; the
// board's state (the page's test contract, lib/board.mjs) shows where the cards are and what they
// hide.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  backingStore, boardDrawn, boardState, canvasBox, decodedPicture, exposedCard, exposedPoint, kCardBack, kHeight, kWidth,
  motifPicture, musicAtTheOutput, playWholeGame, pressCard, silenceAtTheOutput, snapshot, toPage, until, untilState, withBoardState,
  withSnapshot,
} from './lib/board.mjs';
import { KnownDevices, expectNoProblems, launchChromium } from './lib/browsers.mjs';
import { checks, expect, sleep } from './lib/checks.mjs';
import { audioProbe, messageProbe, pageProbe, probeReadings, rectsFrom } from './lib/probes.mjs';
import { hostCaching, serveSite } from './lib/server.mjs';

const [site, assets, screenshotPath] = process.argv.slice(2);
if (!site || !assets) {
  console.error('usage: node site_test.mjs SITE ASSETS [SCREENSHOT.png]');
  process.exit(2);
}
const kCouldNotLoad = /読み込めません/;
// The page's tune: the file its music is made from.
const tuneFile = existsSync(join(site, 'tune.wasm')) ? '/tune.wasm' : '/musicbox.wav';
const every = [...Array(20).keys()];

// A fresh browser on a fresh server (`caching`: how it lets the browser keep files, as
// lib/server.mjs has it); `before` runs in the page before its own scripts. The audio
// and per-frame probes are in every page.
async function openPage({ replace = {}, caching, autoplay = true, viewport, device, before } = {}) {
  const server = await serveSite(site, { replace, caching });
  const chromium = await launchChromium({ autoplay });
  const tab = await chromium.newTab({ viewport, device, probes: [audioProbe, pageProbe, ...(before ? [before] : [])] });
  return {
    tab, page: tab.page, server,
    close: async () => {
      await chromium.close();
      await server.close();
    },
  };
}

// An expression's value in the page, and a wait until one holds (no user activation: the music
// must wait for a real click or tap).
const look = (t, expression) => t.tab.run(`() => (${expression})`);
const waitFor = (t, expression, timeout) => until(t.tab, expression, `() => (${expression})`, timeout);

// The music under way (the hint line gone, so the board has the whole page): a key pressed lets
// the browser start it.
async function startMusic(t) {
  await t.page.keyboard.press('KeyA');
  await untilState(t.tab, 'the music', (s) => s.music === 'playing');
}

// An element's rectangle in the page (an expression for look()).
const boxOf = (id) => `(r => ({ x: r.x, y: r.y, w: r.width, h: r.height }))(document.getElementById('${id}').getBoundingClientRect())`;
// The line below the board as the page shows it (the music's hint once the board is drawn): its
// text, whether it is shown, its opacity, whether it takes taps and its rectangle.
const hintNow = `(e => ({ text: e.textContent, shown: !e.classList.contains('gone'),
  opacity: getComputedStyle(e).opacity, pointerEvents: getComputedStyle(e).pointerEvents,
  box: (r => ({ x: r.x, y: r.y, w: r.width, h: r.height }))(e.getBoundingClientRect()) }))(document.getElementById('sound'))`;

// A picture of the site's artwork, decoded by this browser.
const picture = (t, file, type) => decodedPicture(t.tab, readFileSync(join(assets, file)), type);
// The board once `holds(state)` (3 s at most) and the double-click time since: a press that
// should not count has had its chance to.
async function settled(t, holds) {
  await untilState(t.tab, 'the presses', holds, 3000).catch(() => {});
  await sleep(600);
  return boardState(t.tab);
}
const pressSome = async (t, candidates, tap = false) => (await pressCard(t.tab, candidates, { tap })).card;
// A click where the player sees a card turns that card, as the first pick.
async function clickTurnsACard(t) {
  const first = await pressSome(t, every);
  const s = await boardState(t.tab);
  expect(s.flag === 1 && s.sel1 === first, `the click missed: flag ${s.flag}, sel1 ${s.sel1} vs ${first}`);
}

// --- The checks ------------------------------------------------------------------------------
const { check, finish } = checks();

await check('the page: title, no translation, canvas, board, twenty card backs and a score of 0', async () => {
  // The board at its own size: the page is as big as the canvas.
  const t = await openPage({ viewport: { width: kWidth, height: kHeight } });
  try {
    const started = Date.now();
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    console.log(`  navigation to board: ${Date.now() - started} ms (with the check's polling)`);
    expect((await t.page.title()) === 'ぽるかね', `title ${await t.page.title()}`);
    const root = await t.tab.run(() => [document.documentElement.lang,
      document.documentElement.getAttribute('translate'), document.documentElement.translate]);
    expect(root[0] === 'ja' && root[1] === 'no' && root[2] === false, `<html> lang, translate: ${root}`);
    const size = await t.tab.run(() => {
      const canvas = document.getElementById('canvas');
      return [canvas.width, canvas.height];
    });
    expect(size[0] === kWidth && size[1] === kHeight, `canvas ${size}`);
    const icon = await t.tab.run(() => document.querySelector('link[rel=icon]').href);
    expect(icon.endsWith('/favicon.png'), `icon ${icon}`);

    await startMusic(t);
    const { state: s, width, height, pixels } = await snapshot(t.tab);
    if (screenshotPath) await t.page.screenshot({ path: screenshotPath });
    // At ratio 1 in a page of the board's size, the board is drawn at its own size.
    expect(width === kWidth && height === kHeight, `the backing store is ${width} x ${height}`);
    expect(s.music === 'playing', `music ${s.music}`);
    expect(s.score === '0' && s.scr === 0 && s.flag === 0, `start state ${JSON.stringify(s)}`);
    const back = await picture(t, 'card-back.webp', 'image/webp');
    const board = await picture(t, 'board.webp', 'image/webp');
    const at = (x, y) => (y * kWidth + x) * 4;
    const diff = (a, ai, b, bi) =>
      (Math.abs(a[ai] - b[bi]) + Math.abs(a[ai + 1] - b[bi + 1]) + Math.abs(a[ai + 2] - b[bi + 2])) / 3;
    const covered = (x, y, below) => s.cards.some((o, j) => j < below && o.visible &&
      x >= Math.round(o.x) && x < Math.round(o.x) + o.w && y >= Math.round(o.y) && y < Math.round(o.y) + o.h);

    // Twenty cards, each showing the card back wherever no card above covers it.
    let backs = 0;
    for (let i = 0; i < 20; ++i) {
      const c = s.cards[i];
      if (!c.visible || c.picture !== kCardBack) continue;
      let sum = 0, n = 0;
      for (let y = 0; y < c.h; y += 3) {
        for (let x = 0; x < c.w; x += 3) {
          const px = Math.round(c.x) + x, py = Math.round(c.y) + y;
          if (px >= kWidth || py >= kHeight || covered(px, py, i)) continue;
          sum += diff(pixels, at(px, py), back.data, (y * back.w + x) * 4);
          ++n;
        }
      }
      if (n === 0 || sum / n < 8) ++backs;
      else console.log(`  card ${i}: mean difference ${(sum / n).toFixed(1)} from the card back`);
    }
    expect(backs === 20, `${backs} of 20 cards show the card back`);

    // The board around them.
    const boxes = [s.label, s.scoreBox];
    let sum = 0, n = 0;
    for (let y = 0; y < kHeight; y += 4) {
      for (let x = 0; x < kWidth; x += 4) {
        if (covered(x, y, 20) || boxes.some((b) => x >= b.x - 2 && x < b.x + b.w + 2 && y >= b.y - 2 && y < b.y + b.h + 2)) continue;
        sum += diff(pixels, at(x, y), board.data, (y * board.w + x) * 4);
        ++n;
      }
    }
    expect(n > 1000 && sum / n < 8, `the background differs from the board by ${(sum / n).toFixed(1)}`);

    // "0" in blue in the white score box, one glyph wide.
    const b = s.scoreBox;
    let blue = 0, minX = Infinity, maxX = -Infinity;
    for (let y = Math.ceil(b.y); y < b.y + b.h; ++y) {
      for (let x = Math.ceil(b.x); x < b.x + b.w; ++x) {
        const i = at(x, y);
        if (pixels[i + 2] > 180 && pixels[i] < 90 && pixels[i + 1] < 90) {
          ++blue;
          minX = Math.min(minX, x);
          maxX = Math.max(maxX, x);
        }
      }
    }
    expect(blue > 15 && maxX - minX < 20, `score box: ${blue} blue pixels over ${maxX - minX} px`);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

await check('clicks: a card turns, a miss scores -5, a pair +10, with music that stops at the end', async () => {
  const t = await openPage();
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    // The music plays from the first click on.
    await playWholeGame(t.tab, { afterFirstPick: () => musicAtTheOutput(t.tab) });
    await untilState(t.tab, 'the banner', (st) => st.banner, 2000);

    // And the music stops: silence at the output for a while.
    await silenceAtTheOutput(t.tab);

    for (const url of t.tab.requests) {
      const u = new URL(url);
      expect(u.protocol === 'data:' || u.hostname === '127.0.0.1', `a request left 127.0.0.1: ${url}`);
    }
    expect((await boardState(t.tab)).music === 'stopped', 'the music is not stopped');
    const wanted = ['/', '/porukane.js', '/runner.js', '/core.wasm', '/board.webp', '/card-back.webp', '/motif-0.gif',
      '/motif-1.gif', '/motif-2.gif', '/motif-3.gif', '/motif-4.gif', '/banner.jpg', '/score-gothic.ttf',
      '/sound.js', '/tune-worker.js', tuneFile, '/favicon.png'];
    // The workers' own requests count too.
    const got = new Set(t.server.sent.map((r) => r.path));
    for (const w of wanted) expect(got.has(w), `${w} was not fetched`);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

await check('the click rules: a double-click counts once, a release off the card is no click', async () => {
  const t = await openPage();
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    const first = await pressSome(t, every);
    const others = every.filter((i) => i !== first);

    // Pressed on a card, released far from it: nothing.
    const off = await exposedCard(t.tab, others);
    await t.page.mouse.move(off.at.x, off.at.y);
    await t.page.mouse.down();
    const away = toPage(await canvasBox(t.tab), { x: off.state.scoreBox.x + 5, y: off.state.scoreBox.y + 5 });
    await t.page.mouse.move(away.x, away.y, { steps: 3 });
    await t.page.mouse.up();
    await sleep(550);
    let s = await boardState(t.tab);
    expect(s.flag === 1 && s.sel1 === first, `a release off the card clicked: ${s.flag}`);

    // A double-click on a second card: it turns, and its second press does not settle the picks.
    const { card: i, at } = await exposedCard(t.tab, others);
    await t.page.mouse.click(at.x, at.y, { count: 2 });
    s = await settled(t, (st) => st.flag === 2);
    expect(s.flag === 2 && s.sel2 === i && s.scr === 0, `after a double-click: flag ${s.flag}, score ${s.scr}`);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

await check('a smaller, zoomed page, then resized: the board scales with its aspect kept and clicks follow', async () => {
  const t = await openPage({ viewport: { width: 700, height: 700, deviceScaleFactor: 1.5 } });
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    await startMusic(t);
    const store = await backingStore(t.tab);
    const box = store.css;
    expect(Math.abs(box.w - 700) < 1 && Math.abs(box.h - (700 * kHeight) / kWidth) < 1.5,
      `canvas shown at ${box.w} x ${box.h}`);
    expect(Math.abs(box.y - (700 - box.h) / 2) < 1, `not centred: top ${box.y}`);
    expect(Math.abs(store.width - box.w * 1.5) <= 1 && Math.abs(store.height - box.h * 1.5) <= 1,
      `the backing store is ${store.width} x ${store.height} for ${box.w} x ${box.h} CSS px at 1.5`);
    const bg = await t.tab.run(() => getComputedStyle(document.body).backgroundColor);
    expect(bg === 'rgb(0, 0, 0)', `background ${bg}`);
    const first = await pressSome(t, every);
    let s = await boardState(t.tab);
    expect(s.flag === 1 && s.sel1 === first, `the scaled click missed: flag ${s.flag}, sel1 ${s.sel1} vs ${first}`);

    // Resized while playing, now wider than the board: letterboxed left and right, clicks follow.
    await t.page.setViewport({ width: 1500, height: 600, deviceScaleFactor: 1 });
    await sleep(300);
    const wideStore = await backingStore(t.tab);
    const wide = wideStore.css;
    expect(Math.abs(wide.h - 600) < 1 && Math.abs(wide.w - (600 * kWidth) / kHeight) < 1.5 &&
      Math.abs(wide.x - (1500 - wide.w) / 2) < 1, `resized canvas ${JSON.stringify(wide)}`);
    expect(Math.abs(wideStore.width - wide.w) <= 1 && Math.abs(wideStore.height - wide.h) <= 1,
      `at ratio 1 the backing store is ${wideStore.width} x ${wideStore.height} for ${wide.w} x ${wide.h} CSS px`);
    const second = await pressSome(t, every.filter((i) => i !== first));
    s = await boardState(t.tab);
    expect(s.flag === 2 && s.sel2 === second, `after the resize the click missed: flag ${s.flag}, sel2 ${s.sel2} vs ${second}`);
  } finally {
    await t.close();
  }
});

// How much sharper the board's background is in a frame than the laid-out board stretched to the
// same size by the browser, as the first frames show it: the gradient energy (the squared
// differences of neighbouring pixels' luminance) of the frame's pixels, over that of the
// stretched board, both over the background that no card, box or text covers in that frame. And
// the two seen blurred (the means of 16 x 16 blocks): the mean difference of those, which is
// small when the frame shows the same board. Run in the page (withSnapshot): { sharper, blurred,
// pixels }.
const sharpness = withSnapshot(`async (snapshot) => {
  const snap = await snapshot();
  const W = snap.width, H = snap.height, st = snap.state;
  // The board as the frame places it on the canvas.
  const { x: ox, y: oy, w: bw, h: bh } = st.placed;
  const s = bw / ${kWidth};
  const board = await createImageBitmap(await (await fetch('board.webp')).blob());
  const c = new OffscreenCanvas(W, H);
  const g = c.getContext('2d', { alpha: false });
  g.drawImage(board, 0, 0, ${kWidth}, ${kHeight}, ox, oy, bw, bh);
  const stretched = g.getImageData(0, 0, W, H).data;
  const covered = new Uint8Array(W * H);
  const cover = (r) => {
    const x0 = Math.max(0, Math.floor(ox + (r.x - 3) * s)), x1 = Math.min(W, Math.ceil(ox + (r.x + r.w + 3) * s));
    const y0 = Math.max(0, Math.floor(oy + (r.y - 3) * s)), y1 = Math.min(H, Math.ceil(oy + (r.y + r.h + 3) * s));
    for (let y = y0; y < y1; ++y) covered.fill(1, y * W + x0, y * W + Math.max(x0, x1));
  };
  st.cards.filter((k) => k.visible).forEach(cover);
  [st.label, st.scoreBox].forEach(cover);
  // The board's own edge, a few pixels in: rounding differs there.
  cover({ x: -1000, y: -1000, w: 1004, h: 3000 }); cover({ x: -1000, y: -1000, w: 4000, h: 1004 });
  cover({ x: ${kWidth} - 4, y: -1000, w: 1000, h: 3000 }); cover({ x: -1000, y: ${kHeight} - 4, w: 4000, h: 1000 });
  const lum = (p, i) => 0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2];
  let shown = 0, reference = 0, pixels = 0;
  for (let y = 0; y < H - 1; ++y) {
    for (let x = 0; x < W - 1; ++x) {
      const k = y * W + x;
      if (covered[k] || covered[k + 1] || covered[k + W]) continue;
      const i = 4 * k;
      const a = lum(snap.pixels, i), b = lum(stretched, i);
      shown += (lum(snap.pixels, i + 4) - a) ** 2 + (lum(snap.pixels, i + 4 * W) - a) ** 2;
      reference += (lum(stretched, i + 4) - b) ** 2 + (lum(stretched, i + 4 * W) - b) ** 2;
      ++pixels;
    }
  }
  let difference = 0, blocks = 0;
  for (let by = 0; by + 16 <= H; by += 16) {
    for (let bx = 0; bx + 16 <= W; bx += 16) {
      let open = true, a = 0, b = 0;
      for (let y = by; y < by + 16 && open; ++y) {
        for (let x = bx; x < bx + 16; ++x) {
          const k = y * W + x;
          if (covered[k]) { open = false; break; }
          a += lum(snap.pixels, 4 * k);
          b += lum(stretched, 4 * k);
        }
      }
      if (!open) continue;
      difference += Math.abs(a - b) / 256;
      ++blocks;
    }
  }
  return { sharper: shown / reference, blurred: difference / blocks, pixels, blocks };
}`);

// The board at the screen's own pixels: at each pixel ratio, in a window of the same CSS size,
// the canvas's backing store is its CSS size times the ratio, the board takes the same place in
// CSS pixels, a click turns the card under it; the first frame comes from the laid-out pictures
// with the same bytes before it, and once the page is idle the denser set for that ratio takes
// their place: the background is sharper than the laid-out board stretched. At ratio 1 the board
// is smaller than laid out: no denser set comes, and the background is the board as it is.
const kRatioView = { width: 1000, height: 700 };
const ratioCases = [
  // ratio, the board's scale on its backing store (1000 CSS px wide), the set it draws from
  [1, 1000 / kWidth, 1],
  [2, 2000 / kWidth, 2],
  [3, 3000 / kWidth, 3],
];
let atRatio1 = null;
for (const [ratio, scale, density] of ratioCases) {
  await check(`ratio ${ratio}: the backing store ${ratio}x the board's CSS size, the board in its place, the ${density}x pictures`, async () => {
    const t = await openPage({ viewport: { ...kRatioView, deviceScaleFactor: ratio } });
    try {
      await t.page.goto(t.server.url);
      await boardDrawn(t.tab);
      const drawnAt = await look(t, "performance.timeOrigin + performance.getEntriesByName('board-drawn')[0].startTime");
      if (density > 1) await waitFor(t, "performance.getEntriesByName('pictures-denser').length > 0", 20000);
      else await sleep(3000);
      const store = await backingStore(t.tab);
      console.log(`  ${store.css.w.toFixed(1)} x ${store.css.h.toFixed(1)} CSS px at ${store.ratio}: backing store ${store.width} x ${store.height}, ${store.density}x pictures`);
      expect(store.ratio === ratio, `the page's ratio is ${store.ratio}`);
      expect(Math.abs(store.width - store.css.w * ratio) <= 1 && Math.abs(store.height - store.css.h * ratio) <= 1,
        `the backing store is ${store.width} x ${store.height} for ${store.css.w} x ${store.css.h} CSS px`);
      expect(Math.abs(Math.min(store.width / kWidth, store.height / kHeight) - scale) < 0.002, `the board's scale on it`);
      expect(store.density === density, `drawn from the ${store.density}x pictures`);
      if (atRatio1) {
        for (const k of ['x', 'y', 'w', 'h']) {
          expect(Math.abs(store.css[k] - atRatio1[k]) < 0.01, `the board's CSS box ${JSON.stringify(store.css)}, at ratio 1 ${JSON.stringify(atRatio1)}`);
        }
      } else {
        atRatio1 = store.css;
      }

      // The first frame from the laid-out pictures: no denser one was sent before it (the bytes
      // before the board, on a phone's network, are the figures').
      const denser = t.server.sent.filter((r) => /@\dx\./.test(r.path));
      expect(denser.every((r) => r.at > drawnAt), `sent before the board: ${denser.filter((r) => r.at <= drawnAt).map((r) => r.path)}`);
      // (The service worker may fetch them again to keep them.)
      const asked = new Set(denser.map((r) => r.path));
      expect(asked.size === (density > 1 ? 8 : 0) && [...asked].every((path) => path.includes(`@${density}x.`)),
        `denser pictures fetched: ${[...asked]}`);

      const seen = await look(t, `(${sharpness})()`);
      console.log(`  the background ${seen.sharper.toFixed(2)}x as sharp as the laid-out board stretched, blurred ${seen.blurred.toFixed(2)} apart (${seen.pixels} pixels)`);
      expect(seen.pixels > 0.2 * store.width * store.height && seen.blocks > 100, `too little background to judge: ${JSON.stringify(seen)}`);
      expect(seen.blurred < 4, `not the same board: ${JSON.stringify(seen)}`);
      if (density > 1) expect(seen.sharper > 1.3, `not sharper than the laid-out board stretched: ${JSON.stringify(seen)}`);
      else expect(Math.abs(seen.sharper - 1) < 0.05, `not the laid-out board: ${JSON.stringify(seen)}`);

      // A click where the player sees a card turns that card.
      await clickTurnsACard(t);
      await expectNoProblems(t.tab);
    } finally {
      await t.close();
    }
  });
}

await check('a denser picture missing (404): the board stays drawn from the laid-out pictures, and plays on', async () => {
  const t = await openPage({ viewport: { ...kRatioView, deviceScaleFactor: 2 }, replace: { '/card-back@2x.webp': null } });
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    await sleep(3000);
    const store = await backingStore(t.tab);
    expect(store.width === 2000 && store.density === 1, `backing store ${store.width}, ${store.density}x pictures`);
    expect(t.server.sent.some((r) => r.path === '/board@2x.webp'), 'the 2x set was not asked for');
    expect(await look(t, "!document.getElementById('trouble')"), 'the page says the game could not be loaded');
    const seen = await look(t, `(${sharpness})()`);
    expect(Math.abs(seen.sharper - 1) < 0.05 && seen.blurred < 1, `not the laid-out board stretched: ${JSON.stringify(seen)}`);
    await clickTurnsACard(t);
    await expectNoProblems(t.tab, /404/);
  } finally {
    await t.close();
  }
});

// Chromium's device emulation tells a page of a new ratio only with a new size: the window comes
// to the new monitor 2 px taller, which moves the board down a pixel and leaves its size.
await check('a window moved to a monitor of another pixel ratio: a new backing store, the same board size, the denser set', async () => {
  const t = await openPage({ viewport: { ...kRatioView, deviceScaleFactor: 1 } });
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    const before = await backingStore(t.tab);
    await t.page.setViewport({ ...kRatioView, height: kRatioView.height + 2, deviceScaleFactor: 2 });
    await waitFor(t, "performance.getEntriesByName('pictures-denser').length > 0", 20000);
    const after = await backingStore(t.tab);
    expect(Math.abs(after.width - before.css.w * 2) <= 1 && Math.abs(after.height - before.css.h * 2) <= 1,
      `at ratio 2: ${after.width} x ${after.height} for ${before.css.w} x ${before.css.h} CSS px`);
    expect(['x', 'w', 'h'].every((k) => Math.abs(after.css[k] - before.css[k]) < 0.01) && Math.abs(after.css.y - before.css.y - 1) < 0.01,
      `the CSS box: ${JSON.stringify(before.css)} -> ${JSON.stringify(after.css)}`);
    expect(after.density === 2, `drawn from the ${after.density}x pictures`);
    await clickTurnsACard(t);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

await check('ticks: 64 a second by the page\'s clock, none caught up after a hidden spell', async () => {
  const t = await openPage();
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    // The board state comes from the drawing worker once a frame: each sample is taken as a new
    // one arrives, so that the time read goes with the ticks read.
    const sample = () => t.tab.run(withBoardState((state) => new Promise((resolve) => {
      const before = state().ticks;
      const started = performance.now();
      const poll = () => {
        const ticks = state().ticks;
        if (ticks !== before || performance.now() - started > 500) resolve([performance.now(), ticks]);
        else setTimeout(poll, 1);
      };
      poll();
    })));
    const [t0, n0] = await sample();
    await sleep(3000);
    const [t1, n1] = await sample();
    const rate = ((n1 - n0) * 1000) / (t1 - t0);
    console.log(`  ${rate.toFixed(1)} ticks a second`);
    // At most 64 a second: a frame runs the ticks due by then, up to four, so a sample may count
    // up to a frame's worth of ticks ahead of the time it reads (and one more in rounding).
    // Frames a loaded machine skips may drop a few.
    expect(n1 - n0 <= ((t1 - t0) * 64) / 1000 + 5 && rate >= 48,
      `${rate.toFixed(1)} ticks a second: ${n1 - n0} ticks in ${(t1 - t0).toFixed(0)} ms`);

    // Another tab in front: this one is hidden and gets no frames. Back in front, the ticks it
    // missed are not caught up in a burst.
    const other = await t.page.browser().newPage();
    await other.bringToFront();
    await sleep(300);
    expect(await t.tab.run(() => document.visibilityState === 'hidden'), 'the tab is not hidden');
    const [, before] = await sample();
    await sleep(2000);
    const [t2, during] = await sample();
    await t.page.bringToFront();
    await other.close();
    await until(t.tab, 'the tab shown', () => document.visibilityState === 'visible');
    await sleep(300);
    const [t3, after] = await sample();
    // Caught up, the 2 s hidden would come to 128 ticks more than the time since allows.
    const allowed = ((t3 - t2) * 64) / 1000 + 4 + 2;
    expect(during - before <= 10, `${during - before} ticks while hidden`);
    expect(after - during <= allowed, `${after - during} ticks on coming back, ${allowed.toFixed(0)} allowed`);
  } finally {
    await t.close();
  }
});

for (const caching of hostCaching) {
  await check(`a host whose caching is "${caching}": each file asked of it once, up to the board and a second after`, async () => {
    // Without the service worker, which fetches the whole site again to keep it.
    const t = await openPage({ caching, replace: { '/sw.js': null } });
    try {
      await t.page.goto(t.server.url);
      await boardDrawn(t.tab, { contract: false });
      await sleep(1000);
      // The tab's icon is the browser's own to ask for.
      const asked = t.server.asked.filter((r) => r.path !== '/favicon.png' && r.path !== '/sw.js');
      const twice = [...new Set(asked.map((r) => r.path))].filter((p) => asked.filter((r) => r.path === p).length > 1);
      expect(twice.length === 0, `asked more than once: ${twice.map((p) => `${p} (${asked.filter((r) => r.path === p).map((r) => r.status)})`).join(', ')}`);
      expect(['/', '/runner.js', '/core.wasm'].every((p) => asked.some((r) => r.path === p && r.status === 200)),
        `the page, the runner and the core not all asked for: ${asked.map((r) => r.path)}`);
    } finally {
      await t.close();
    }
  });
}

await check('in play with no test reading the board, the page\'s thread hears at most 2 messages in 10 s', async () => {
  const t = await openPage({ viewport: { width: 1400, height: 900 }, before: messageProbe });
  try {
    await t.page.goto(t.server.url);
    // Nothing read through the test contract: the board-drawn mark alone.
    await boardDrawn(t.tab, { contract: false });
    await t.page.keyboard.press('KeyA');
    // The music started and its whole loop rendered: the tune's worker has said all it has to.
    await waitFor(t, "performance.getEntriesByName('music-start').length > 0 && performance.getEntriesByName('loop-ready').length > 0", 30000);
    const from = await look(t, 'performance.now()');
    await sleep(10000);
    const heard = (since) => look(t, `window.porukaneMessages.filter((m) => m.t > ${since})`);
    const quiet = await heard(from);
    console.log(`  ${quiet.length} messages in 10 s: ${quiet.map((m) => `${m.type} from ${m.from}`).join(', ') || 'none'}`);
    expect(quiet.length <= 2, `${quiet.length} messages in 10 s of play: ${JSON.stringify(quiet.slice(0, 10))}`);
    // The probe hears the runner: once a test reads the board, its state comes.
    const woken = await look(t, 'performance.now()');
    await untilState(t.tab, 'the board state', (s) => s.cards.length === 20 && s.music === 'playing');
    const states = (await heard(woken)).filter((m) => m.type === 'state' && m.from === 'runner.js');
    expect(states.length > 0, 'no board state heard from the runner once read');
  } finally {
    await t.close();
  }
});

await check('sound held back until the first click: the hint says so off the score, then goes once the audio runs', async () => {
  const t = await openPage({ autoplay: false });
  try {
    // The tab's look into the page is no user gesture (puppeteer's own evaluate() would be one,
    // and let the sound play).
    await t.page.goto(t.server.url);
    await untilState(t.tab, 'the music to ask to play', (st) => st.music === 'waiting', 20000);
    await sleep(1000);
    expect(!(await look(t, 'navigator.userActivation.hasBeenActive')), 'the page counts as clicked');
    expect((await boardState(t.tab)).music === 'waiting', 'sound not held back');
    const hint = await look(t, hintNow);
    expect(hint.shown && /クリック/.test(hint.text) && /music/i.test(hint.text), `the hint: ${JSON.stringify(hint)}`);
    expect((await look(t, 'window.porukaneLevel()')) === 0, 'music before any click');
    // A window of about the board's shape has no letterbox: the hint lies over the board's bottom
    // edge, clear of the score box, and takes no taps.
    const s = await boardState(t.tab);
    const box = await look(t, boxOf('canvas'));
    const score = { x: box.x + (s.scoreBox.x * box.w) / kWidth, w: (s.scoreBox.w * box.w) / kWidth };
    expect(hint.box.y + hint.box.h <= box.y + box.h + 0.5 && hint.box.x >= score.x + score.w,
      `the hint ${JSON.stringify(hint.box)} over the score box ${JSON.stringify(score)} or off the board ${JSON.stringify(box)}`);
    expect(hint.pointerEvents === 'none', `the hint takes taps: ${hint.pointerEvents}`);

    await pressSome(t, every);
    await musicAtTheOutput(t.tab);
    expect((await boardState(t.tab)).music === 'playing', 'the music plays but its state says otherwise');
    await sleep(300);  // the hint fades
    const after = await look(t, hintNow);
    expect(!after.shown && after.opacity === '0', `the hint stayed once the music played: ${JSON.stringify(after)}`);
  } finally {
    await t.close();
  }
});

// What the page's tune is made from, broken three ways.
const tuneBytes = readFileSync(join(site, tuneFile));
for (const [name, replacement] of [['missing (404)', null], ['not what it should be', Buffer.from('RIFF\x04\x00\x00\x00WAVE', 'latin1')],
  ['truncated', tuneBytes.subarray(0, Math.floor(tuneBytes.length / 3))]]) {
  await check(`the tune ${name}: silence, and the game plays on`, async () => {
    const t = await openPage({ replace: { [tuneFile]: replacement } });
    try {
      await t.page.goto(t.server.url);
      await boardDrawn(t.tab);
      const first = await pressSome(t, every);
      await untilState(t.tab, 'silence', (st) => st.music === 'silent');
      await sleep(1000);
      const s = await boardState(t.tab);
      expect(s.flag === 1 && s.sel1 === first, 'the click did not turn the card');
      expect(s.music === 'silent', `music ${s.music}`);
      expect((await t.tab.run(() => window.porukaneLevel())) === 0, 'sound from a bad tune');
      const trouble = await t.tab.run(() => !!document.getElementById('trouble'));
      expect(!trouble, 'the page says the game could not be loaded');
      const hint = await look(t, hintNow);
      expect(!hint.shown, `the music hint stays with no music to come: ${JSON.stringify(hint)}`);
      // The browser reports the 404 itself, and a tune it cannot decode; nothing else may go wrong.
      await expectNoProblems(t.tab, replacement === null ? /404|decod|audio/i : /decod|audio/i);
    } finally {
      await t.close();
    }
  });
}

for (const [file, replacement] of [['/board.webp', null], ['/card-back.webp', Buffer.from('not a WebP')],
  ['/motif-2.gif', null], ['/banner.jpg', Buffer.from('GIF89a')], ['/core.wasm', Buffer.from('\0asm')], ['/runner.js', null]]) {
  await check(`${file} ${replacement ? 'broken' : 'missing'}: one line instead of the board`, async () => {
    const t = await openPage({ replace: { [file]: replacement } });
    try {
      await t.page.goto(t.server.url);
      await t.page.waitForSelector('#trouble', { timeout: 10000 });
      await sleep(500);
      const text = await t.tab.run(() => document.getElementById('trouble').textContent);
      expect(kCouldNotLoad.test(text) && /could not be loaded/.test(text), `the line: ${text}`);
      const left = await t.tab.run(withBoardState((state) => [!!document.getElementById('canvas'),
        state(), document.querySelectorAll('.line').length, !!document.getElementById('sound')]));
      expect(!left[0] && left[1] === null && left[2] === 1 && !left[3],
        `left on the page: canvas ${left[0]}, state ${left[1]}, lines ${left[2]}, hint ${left[3]}`);
    } finally {
      await t.close();
    }
  });
}

// --- On a phone: emulated, played with a finger, under the browser's default autoplay policy ----

// The board never moves while it is played: from its first frame to 5 s after the music started,
// through taps or clicks, the canvas keeps one rectangle; turning the phone (or resizing the
// window) then moves it. On the phones the page as a phone shows it: the board fitted to the
// viewport, the hint in the letterbox, the tune rendered before the first tap, zoom allowed
// around the board but not on it.
const placeCases = [
  ['Pixel 5, portrait', { device: KnownDevices['Pixel 5'] }, KnownDevices['Pixel 5 landscape']],
  ['Pixel 5, landscape', { device: KnownDevices['Pixel 5 landscape'] }, KnownDevices['Pixel 5']],
  ['iPhone 13, portrait', { device: KnownDevices['iPhone 13'] }, KnownDevices['iPhone 13 landscape']],
  ['iPhone 13, landscape', { device: KnownDevices['iPhone 13 landscape'] }, KnownDevices['iPhone 13']],
  ['a 1280 x 800 window', { viewport: { width: 1280, height: 800 } }, { viewport: { width: 1100, height: 800 } }],
];
const screenshotAs = (suffix) => screenshotPath && screenshotPath.replace(/(\.png)?$/, `-${suffix}.png`);

for (const [name, how, turned] of placeCases) {
  const tap = !!how.device;
  const portrait = /portrait/.test(name);
  await check(`${name}: the board keeps its place through taps and the music's start, the tune ready before the first ${tap ? 'tap' : 'click'}`, async () => {
    const t = await openPage({ ...how, autoplay: false });
    try {
      await t.page.goto(t.server.url);
      const drawnAt = await boardDrawn(t.tab);
      await waitFor(t, "/(タップ|クリック)/.test(document.getElementById('sound').textContent) && !document.getElementById('sound').classList.contains('gone')");
      // The tune is rendered with no tap at all.
      await waitFor(t, "performance.getEntriesByName('tune-ready').length === 1", 30000);
      const page = await look(t, `(() => {
        const meta = document.querySelector('meta[name=viewport]').content;
        return { w: innerWidth, h: innerHeight, canvas: ${boxOf('canvas')}, meta,
          scrollW: document.scrollingElement.scrollWidth, scrollH: document.scrollingElement.scrollHeight,
          touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
          active: navigator.userActivation.hasBeenActive };
      })()`);
      page.music = (await boardState(t.tab)).music;
      const hint = await look(t, hintNow);
      const c = page.canvas;
      console.log(`  ${page.w} x ${page.h}: board ${c.w.toFixed(0)} x ${c.h.toFixed(0)} at ${c.x.toFixed(0)},${c.y.toFixed(0)};` +
        ` hint ${hint.box.w.toFixed(0)} x ${hint.box.h.toFixed(0)} at ${hint.box.x.toFixed(0)},${hint.box.y.toFixed(0)}`);
      expect(Math.abs(c.w / c.h - kWidth / kHeight) < 0.01, `aspect ${c.w} x ${c.h}`);
      expect(Math.abs(c.x - (page.w - c.w) / 2) < 1 && Math.abs(c.y - (page.h - c.h) / 2) < 1, `not centred: ${JSON.stringify(page)}`);
      expect(Math.abs(c.w - page.w) < 1 || Math.abs(c.h - page.h) < 1, `the board does not fill the page: ${JSON.stringify(page)}`);
      expect(page.scrollW <= page.w && page.scrollH <= page.h, `the page scrolls: ${page.scrollW} x ${page.scrollH}`);
      expect(page.touchAction === 'none', `touch-action on the board: ${page.touchAction}`);
      expect(!/user-scalable\s*=\s*(no|0)/.test(page.meta) && !/maximum-scale\s*=\s*[0-4](\.\d*)?\b/.test(page.meta),
        `the viewport forbids zooming: ${page.meta}`);
      expect(page.music === 'waiting' && !page.active, `before any tap: music ${page.music}, activation ${page.active}`);
      expect(hint.shown && hint.pointerEvents === 'none', `the hint: ${JSON.stringify(hint)}`);
      if (tap) {
        // The hint in the letterbox: below the board in portrait, beside it in landscape.
        const clear = portrait ? hint.box.y >= c.y + c.h - 0.5 : hint.box.x >= c.x + c.w - 0.5;
        expect(clear && hint.box.x + hint.box.w <= page.w + 0.5 && hint.box.y + hint.box.h <= page.h + 0.5,
          `the hint ${JSON.stringify(hint.box)} is not in the letterbox beside the board ${JSON.stringify(c)}`);
        expect(/タップ/.test(hint.text) && !/クリック/.test(hint.text), `the hint: ${hint.text}`);
        expect(/横向き/.test(hint.text) === portrait, `the hint in ${name}: ${hint.text}`);
      }
      if (screenshotPath && /Pixel 5/.test(name)) await t.page.screenshot({ path: screenshotAs(portrait ? 'portrait' : 'landscape') });
      expect((await look(t, 'window.porukaneLevel()')) === 0, 'music before any tap');

      // One tap on a card: it turns, once; a second card tapped turns as the second pick, and
      // neither tap counts twice (a second click would settle the picks and change the score).
      const first = await pressSome(t, every, tap);
      let s = await boardState(t.tab);
      expect(s.flag === 1 && s.sel1 === first && s.cards[first].picture === motifPicture(s.cards[first].motif),
        `after a tap: ${JSON.stringify({ flag: s.flag, sel1: s.sel1, picture: s.cards[first].picture })}`);
      const second = await pressSome(t, every.filter((i) => i !== first), tap);
      s = await boardState(t.tab);
      expect(s.flag === 2 && s.sel2 === second && s.scr === 0, `after a second tap: flag ${s.flag}, sel2 ${s.sel2}, score ${s.scr}`);

      // The first tap found the tune rendered, and let the audio start: it runs, the hint goes.
      await musicAtTheOutput(t.tab);
      expect((await boardState(t.tab)).music === 'playing', 'the music sounds but its state says otherwise');
      const ready = await look(t, "performance.getEntriesByName('tune-ready')[0].startTime");
      const { ups } = await probeReadings(t.tab);
      expect(ups.length >= 2 && ready < ups[0], `the tune was ready at ${ready} ms, the first tap at ${ups[0]} ms`);
      const startedAt = await look(t, "performance.getEntriesByName('music-start')[0].startTime");
      await waitFor(t, `performance.now() > ${startedAt + 5000}`, 15000);
      const after = await look(t, hintNow);
      expect(!after.shown, `the hint stayed once the music played: ${JSON.stringify(after)}`);

      // One rectangle over every frame since the first.
      const seen = await probeReadings(t.tab);
      const rects = rectsFrom(seen, drawnAt);
      expect(seen.frames > 100 && rects.length === 1,
        `${rects.length} rectangles over ${seen.frames} frames: ${JSON.stringify(rects)}`);
      expect(Math.abs(rects[0].r[0] - c.x) < 0.01 && Math.abs(rects[0].r[2] - c.w) < 0.01, 'the board moved before the check looked');

      // A new viewport is a new place.
      if (turned.viewport) await t.page.setViewport(turned.viewport);
      else await t.page.emulate(turned);
      await waitFor(t, `window.porukaneProbe.rects.length > ${seen.rects.length}`, 5000);
      const moved = (await probeReadings(t.tab)).rects.slice(-1)[0].r;
      expect(Math.abs(moved[2] - c.w) > 1 || Math.abs(moved[0] - c.x) > 1, `the board did not follow the viewport: ${JSON.stringify(moved)}`);
      await expectNoProblems(t.tab);
    } finally {
      await t.close();
    }
  });
}

// --- On a phone: emulated, played with a finger ------------------------------------------------
const phones = [['Pixel 5', 'Pixel 5'], ['iPhone 13', 'iPhone 13']];
for (const [phone, deviceName] of phones) {
  await check(`${phone}: two quick taps on two cards turn both; a double tap on a card is a double-click`, async () => {
    const t = await openPage({ device: KnownDevices[`${deviceName} landscape`] });
    try {
      await t.page.goto(t.server.url);
      await boardDrawn(t.tab);
      await startMusic(t);
      const all = every;
      let a, b;
      for (let attempt = 0; attempt < 40 && !b; ++attempt) {
        a = await exposedCard(t.tab, all);
        const i = all.find((k) => k !== a.card && exposedPoint(a.state, k));
        if (i !== undefined) b = { card: i, at: toPage(await canvasBox(t.tab), exposedPoint(a.state, i)) };
      }
      await t.page.touchscreen.tap(a.at.x, a.at.y);
      await t.page.touchscreen.tap(b.at.x, b.at.y);
      let s = await settled(t, (st) => st.flag === 2);
      expect(s.flag === 2 && s.sel1 === a.card && s.sel2 === b.card && s.scr === 0,
        `two quick taps on ${a.card} and ${b.card}: flag ${s.flag}, picks ${s.sel1} ${s.sel2}, score ${s.scr}`);

      // A third card settles the picks and becomes the first pick; then a double tap on a fourth:
      // its first tap turns it, its second is the second press of a double-click and settles nothing.
      const third = await pressSome(t, all.filter((i) => i !== a.card && i !== b.card), true);
      s = await boardState(t.tab);
      const scored = s.scr;
      expect(s.flag === 1 && s.sel1 === third && (scored === -5 || scored === 10), `the settling tap: flag ${s.flag}, score ${s.scr}`);
      const d = await exposedCard(t.tab, all.filter((i) => s.cards[i].enabled && i !== third));
      await t.page.touchscreen.tap(d.at.x, d.at.y);
      await t.page.touchscreen.tap(d.at.x, d.at.y);
      s = await settled(t, (st) => st.flag === 2);
      expect(s.flag === 2 && s.sel1 === third && s.sel2 === d.card && s.scr === scored,
        `after a double tap on ${d.card}: flag ${s.flag}, picks ${s.sel1} ${s.sel2}, score ${s.scr}`);
      await expectNoProblems(t.tab);
    } finally {
      await t.close();
    }
  });
}

await check('a browser that cannot hand a canvas to a worker: the board is drawn and played on the page', async () => {
  // In a page of the board's size at ratio 1 the canvas's pixels are the board's.
  const t = await openPage({ viewport: { width: kWidth, height: kHeight },
    before: () => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; } });
  try {
    await t.page.goto(t.server.url);
    await boardDrawn(t.tab);
    const runners = t.page.workers().filter((w) => /runner\.js$/.test(w.url()));
    expect(runners.length === 0, `the runner is a worker: ${runners.map((w) => w.url())}`);
    // The canvas is the page's own here: its pixels show the card back where card 0 lies on top.
    // The board state that the page holds may be a frame or two behind what the canvas shows (a
    // card moves up to 7 px a tick): the 5 x 5 pixels at card 0's centre are looked for in the
    // card back within 10 px of its own centre.
    await boardState(t.tab);  // fresh states from now on
    await sleep(200);
    const [s, patch] = await t.tab.run(withBoardState((state) => {
      const st = state();
      const c = st.cards[0];
      const d = document.getElementById('canvas').getContext('2d')
        .getImageData(Math.round(c.x + c.w / 2) - 2, Math.round(c.y + c.h / 2) - 2, 5, 5).data;
      return [st, Array.from(d)];
    }));
    const back = await picture(t, 'card-back.webp', 'image/webp');
    let diff = Infinity;
    for (let dy = -10; dy <= 10; ++dy) {
      for (let dx = -10; dx <= 10; ++dx) {
        let sum = 0;
        for (let y = 0; y < 5; ++y) {
          for (let x = 0; x < 5; ++x) {
            const b = ((back.h / 2 - 2 + dy + y) * back.w + back.w / 2 - 2 + dx + x) * 4;
            for (let k = 0; k < 3; ++k) sum += Math.abs(patch[(y * 5 + x) * 4 + k] - back.data[b + k]);
          }
        }
        diff = Math.min(diff, sum / 75);
      }
    }
    expect(s.cards[0].picture === kCardBack && diff < 12, `card 0's centre differs from the card back by ${diff}`);
    await clickTurnsACard(t);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

await check('a browser without WebAssembly: one line instead of a blank canvas', async () => {
  const t = await openPage({ before: () => { delete window.WebAssembly; } });
  try {
    await t.page.goto(t.server.url);
    await t.page.waitForSelector('#trouble', { timeout: 5000 });
    const text = await t.tab.run(() => document.getElementById('trouble').textContent);
    expect(/WebAssembly/.test(text), `the line: ${text}`);
    expect(await t.tab.run(() => !document.getElementById('canvas')), 'the canvas is still there');
  } finally {
    await t.close();
  }
});

finish();

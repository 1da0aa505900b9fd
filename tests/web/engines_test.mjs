// The site's core checks in the other browser engines: Firefox ESR (through puppeteer-core over
// WebDriver BiDi, headless) and WebKitGTK (its WebKitWebDriver and MiniBrowser, spoken to over
// plain WebDriver HTTP; run under Xvfb). One engine per run:
//
//   node engines_test.mjs firefox|webkit SITE ASSETS [SCREENSHOT.png]
//
// Each check loads the page in a fresh browser and plays it with the engine's own pointer input
// at the cards' positions from the page's board state. The page is served on 127.0.0.1 by this
// test; index.html gets one extra script at the top of its head, which collects the page's
// errors and puts an analyser before the audio output.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  backingStore, boardDrawn, boardState, canvasBox, decodedPicture, kCardBack, kHeight, kWidth, musicAtTheOutput, playWholeGame,
  silenceAtTheOutput, untilState,
} from './lib/board.mjs';
import { expectNoProblems, launchFirefox, launchWebKit } from './lib/browsers.mjs';
import { checks, expect, sleep } from './lib/checks.mjs';
import { decodePng } from './lib/png.mjs';
import { audioProbe, problemsProbe } from './lib/probes.mjs';
import { serveSite } from './lib/server.mjs';

const [engine, site, assets, screenshotPath] = process.argv.slice(2);
if (!['firefox', 'webkit'].includes(engine) || !site || !assets) {
  console.error('usage: node engines_test.mjs firefox|webkit SITE ASSETS [SCREENSHOT.png]');
  process.exit(2);
}

// A fresh browser on a fresh server, the page loaded.
async function openSite() {
  const server = await serveSite(site, { inject: { '/index.html': [problemsProbe, audioProbe] } });
  let tab;
  try {
    tab = engine === 'firefox' ? await launchFirefox() : await launchWebKit();
  } catch (e) {
    await server.close();
    throw e;
  }
  const started = Date.now();
  await tab.goto(server.url);
  return {
    tab, server, started,
    close: async () => {
      await tab.close();
      await server.close();
    },
  };
}

// --- The checks --------------------------------------------------------------------------------
const { check, finish } = checks();

// How far a card's uncovered part on the screen is from the card back: the mean colour difference
// (0-255) over a grid of the card's points, each screen point the nearest to its board point, with
// the card placed anywhere within `reach` board pixels of (x, y): the best place counts. Points
// within reach + 4 of a card above are left out. { mean, n: the points }.
function differenceFromBack(shot, box, s, i, back, x0, y0, reach) {
  const c = s.cards[i];
  const scale = (box.w / kWidth) * box.ratio;
  const margin = reach + 4;
  const points = [];
  for (let y = 4; y < Math.min(c.h, back.h) - 4; y += 5) {
    for (let x = 4; x < Math.min(c.w, back.w) - 4; x += 5) {
      const bx = x0 + x, by = y0 + y;
      const covered = s.cards.some((o, j) => j < i && o.visible &&
        bx >= o.x - margin && bx < o.x + o.w + margin && by >= o.y - margin && by < o.y + o.h + margin);
      if (covered || bx >= kWidth || by >= kHeight) continue;
      points.push({ q: (y * back.w + x) * 4, sx: box.x * box.ratio + bx * scale, sy: box.y * box.ratio + by * scale });
    }
  }
  const difference = (dx, dy, step) => {
    let sum = 0, n = 0;
    for (let k = 0; k < points.length; k += step) {
      const { q, sx, sy } = points[k];
      const x = Math.round(sx + dx), y = Math.round(sy + dy);
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      const p = (y * shot.width + x) * 4;
      sum += (Math.abs(shot.data[p] - back.data[q]) + Math.abs(shot.data[p + 1] - back.data[q + 1]) +
        Math.abs(shot.data[p + 2] - back.data[q + 2])) / 3;
      ++n;
    }
    return n ? sum / n : Infinity;
  };
  if (points.length === 0) return { mean: 0, n: 0 };
  // Coarse (every 2 screen pixels, a third of the points), then fine around the best.
  const r = Math.ceil(reach * scale);
  let best = { d: Infinity, dx: 0, dy: 0 };
  for (let dy = -r; dy <= r; dy += 2) {
    for (let dx = -r; dx <= r; dx += 2) {
      const d = difference(dx, dy, 3);
      if (d < best.d) best = { d, dx, dy };
    }
  }
  let mean = Infinity;
  for (let dy = best.dy - 2; dy <= best.dy + 2; ++dy) {
    for (let dx = best.dx - 2; dx <= best.dx + 2; ++dx) mean = Math.min(mean, difference(dx, dy, 1));
  }
  return { mean, n: points.length };
}

let engineName = engine;
await check('the board drawn: the board-drawn mark, the board state, twenty card backs on the screen', async () => {
  const t = await openSite();
  try {
    engineName = t.tab.name;
    const drawnAt = await boardDrawn(t.tab);
    console.log(`  ${engineName}: board-drawn at ${drawnAt.toFixed(0)} ms after navigation (${Date.now() - t.started} ms by this test's clock)`);
    const title = await t.tab.run(() => document.title);
    expect(title === 'ぽるかね', `title ${title}`);
    const s = await boardState(t.tab);
    expect(s.score === '0' && s.scr === 0 && s.flag === 0 && s.banner === false, `start state ${JSON.stringify(s)}`);
    expect(s.cards.every((c) => c.visible && c.enabled && c.picture === kCardBack),
      `not twenty card backs: ${JSON.stringify(s.cards.map((c) => c.picture))}`);
    // The board at the screen's own pixels: the backing store is the canvas's CSS size times the
    // pixel ratio (at most 3).
    const store = await backingStore(t.tab);
    const ratio = Math.min(store.ratio, 3);
    expect(Math.abs(store.width - store.css.w * ratio) <= 1 && Math.abs(store.height - store.css.h * ratio) <= 1,
      `the backing store is ${store.width} x ${store.height} for ${store.css.w} x ${store.css.h} CSS px at ${store.ratio}`);

    // What the screen shows: every card's uncovered part is the card back. The cards drift while
    // the screenshot is taken, so the board state is read before and after it (and meanwhile, where
    // the driver takes a second command then). Between two reads a card took a random walk of
    // (ticks between them) steps of about 2.7 px on each axis: it is looked for around the middle
    // of its two places, as far as half the way between them and three standard deviations of
    // such a walk. A card too little of which is uncovered to tell is not judged. Another
    // screenshot is taken, up to three, while a card is unmatched (a walk may outrun the reach)
    // or fewer than ten have been judged.
    const back = await decodedPicture(t.tab, readFileSync(join(assets, 'card-back.webp')), 'image/webp');
    const box = await canvasBox(t.tab);
    const judged = new Set();
    const matched = new Set();
    let off = [];
    let pixels = null;
    for (let attempt = 0; attempt < 3 && (attempt === 0 || off.length > 0 || judged.size < 10); ++attempt) {
      const states = [await boardState(t.tab)];
      let shot = null;
      const taking = t.tab.screenshot().then((png) => { shot = png; });
      while (shot === null) {
        if (t.tab.readsWhileBusy) states.push(await boardState(t.tab));
        await Promise.race([taking, sleep(30)]);
      }
      states.push(await boardState(t.tab));
      if (screenshotPath && attempt === 0) writeFileSync(screenshotPath, shot);
      pixels = decodePng(shot);
      off = [];
      for (let i = 0; i < 20; ++i) {
        let best = null;
        for (let k = 1; k < states.length; ++k) {
          const a = states[k - 1].cards[i], b = states[k].cards[i];
          const reach = Math.min(40, 4 + Math.hypot(a.x - b.x, a.y - b.y) / 2 +
            3 * 2.7 * Math.sqrt(Math.max(0, states[k].ticks - states[k - 1].ticks) / 2));
          const d = differenceFromBack(pixels, box, states[k], i, back, (a.x + b.x) / 2, (a.y + b.y) / 2, reach);
          if (d.n >= 100 && (!best || d.mean < best.mean)) best = d;
        }
        if (!best) continue;
        judged.add(i);
        if (best.mean < 12) matched.add(i);
        else if (!matched.has(i)) off.push(`card ${i}: mean difference ${best.mean.toFixed(1)} over ${best.n} points`);
      }
      console.log(`  screenshot ${attempt + 1}: ${judged.size} cards judged so far, ${off.length} not matched;` +
        ` ${states.length} board states read around it`);
    }
    expect(judged.size >= 10 && off.length === 0,
      `${judged.size} cards judged, ${off.length} of them not the card back\n  ${off.join('\n  ')}`);

    // And the board's background around them is not the card back: the comparison can tell.
    const notACard = differenceFromBack(pixels, box,
      { cards: [{ x: s.label.x, y: s.label.y, w: Math.min(s.label.w, back.w), h: Math.min(s.label.h, back.h), visible: true }] },
      0, back, s.label.x, s.label.y, 4);
    expect(notACard.n > 0 && notACard.mean > 20, `the label looks like a card back: ${notACard.mean.toFixed(1)}`);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

await check('play: a click turns a card, the music plays, a whole game to the banner, then silence', async () => {
  const t = await openSite();
  try {
    await boardDrawn(t.tab);
    const s = await boardState(t.tab);
    console.log(`  music before any click: ${s.music}`);
    expect(['waiting', 'playing'].includes(s.music), `music before any click: ${s.music}`);

    // The music from the first pick on: the page says it plays, and samples reach the output.
    await playWholeGame(t.tab, {
      afterFirstPick: async () => {
        await untilState(t.tab, 'music "playing"', (st) => st.music === 'playing');
        await musicAtTheOutput(t.tab);
      },
    });
    await untilState(t.tab, 'the banner', (st) => st.banner, 3000);

    // The music stops: the page says so and the output stays silent.
    await untilState(t.tab, 'music "stopped"', (st) => st.music === 'stopped', 3000);
    await silenceAtTheOutput(t.tab);
    await expectNoProblems(t.tab);
  } finally {
    await t.close();
  }
});

finish(engineName);

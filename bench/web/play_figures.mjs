// The page's thread and latencies during play, in Debian's headless chromium, printed beside
// their targets. A benchmark, not a test: it asserts nothing and prints what it measured.
//
//   node bench/web/play_figures.mjs SITE [RUNS]      (RUNS loads for each first-tap delay, 3 by default)
//
// Each load: a fresh browser context as Lighthouse's mobile profile has a phone (Pixel 5
// emulation, "Slow 4G", the CPU 4x slower), the site served gzip-compressed on 127.0.0.1. The
// first tap on a card comes right as the board is drawn (0.1 s after the mark) or 0.5 s after it,
// then one every 1.5 s until 10 s after the board. Measured:
//   - the longest task on the page's thread from navigation to the end (PerformanceObserver
//     'longtask', buffered: every task over 50 ms);
//   - from each tap's pointerup event time to the runner's frame that shows the card turned (the
//     page's 'tap-to-frame' measures);
//   - from the first tap's event time to the loop started in a running audio context (the
//     'music-start' mark), and whether the tune was rendered ('tune-ready') before that tap;
//   - the canvas's rectangle, read every frame from the first frame to the end: how often it changed.
import { statSync } from 'node:fs';
import { cpus } from 'node:os';
import { join } from 'node:path';
import { boardDrawn, boardState, pressCard, until } from '../../tests/web/lib/board.mjs';
import { launchChromium } from '../../tests/web/lib/browsers.mjs';
import { median, sleep } from '../../tests/web/lib/checks.mjs';
import { pageProbe, probeReadings, rectsFrom } from '../../tests/web/lib/probes.mjs';
import { serveSite } from '../../tests/web/lib/server.mjs';
import { loadWatch, ms, slowPhoneLoad } from './measure.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] || 3);
if (!site || !statSync(join(site, 'index.html'), { throwIfNoEntry: false })?.isFile()) {
  console.error('usage: node bench/web/play_figures.mjs SITE [RUNS]   (a site built by scripts/build-web)');
  process.exit(2);
}

// A tap on one of the cards that are in play, where nothing covers it.
async function tapCard(tab) {
  const s = await boardState(tab);
  await pressCard(tab, [...Array(20).keys()].filter((i) => s.cards[i].enabled), { tap: true, settle: false });
}

function load(browser, url, firstTapMs) {
  return slowPhoneLoad(browser, [pageProbe], async (tab) => {
    tab.goto(url, { timeout: 60000 }).catch(() => {});
    const drawn = await boardDrawn(tab, { timeout: 60000 });
    await until(tab, 'the first tap\'s time', (t) => performance.now() >= t, 10000, drawn + firstTapMs);
    await tapCard(tab);
    while ((await tab.run(() => performance.now())) < drawn + 10000) {
      await sleep(1500);
      await tapCard(tab);
    }
    await sleep(500);
    const seen = await probeReadings(tab);
    const marks = await tab.run(() => {
      const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
      return { music: mark('music-start'), tuneReady: mark('tune-ready'),
        tapToFrame: performance.getEntriesByName('tap-to-frame').map((m) => m.duration) };
    });
    const tasks = seen.longTasks || [];
    return {
      drawn,
      longest: Math.max(0, ...tasks.map((t) => t.duration)),
      tasks: tasks.map((t) => `${t.duration.toFixed(0)} ms at ${(t.start / 1000).toFixed(2)} s`),
      firstTap: seen.ups[0] ?? null,
      ...marks,
      rects: rectsFrom(seen, drawn).length,
      frames: seen.frames,
    };
  });
}

const machine = loadWatch();
const started = Date.now();
const server = await serveSite(site);
const chromium = await launchChromium();
const { version } = chromium;
const loads = [];
try {
  for (const firstTapMs of [100, 500]) {
    for (let i = 0; i < runs; ++i) {
      machine.sample();
      try {
        loads.push({ firstTapMs, ...(await load(chromium.browser, server.url, firstTapMs)) });
      } catch (e) {
        loads.push({ firstTapMs, failed: e.message.split('\n')[0] });
      }
    }
  }
} finally {
  await chromium.close();
  await server.close();
}

const cell = (x) => (x === null || x === undefined ? '–' : ms(x));
console.log(`Measured with \`node bench/web/play_figures.mjs ${site}${process.argv[3] ? ` ${runs}` : ''}\` in ${version}` +
  `, ${cpus().length} cores; ${machine.text()}; ${((Date.now() - started) / 1000).toFixed(0)} s in all.`);
console.log('');
console.log('| first tap after the board | board drawn | longest task (all over 50 ms) | tap → frame showing it (median, max) | first tap → music started | tune ready before the first tap | canvas rectangles seen over frames |');
console.log('|---|---|---|---|---|---|---|');
for (const r of loads) {
  if (r.failed) {
    console.log(`| ${r.firstTapMs} ms | failed: ${r.failed} | | | | | |`);
    continue;
  }
  const taps = r.tapToFrame.length ? `${cell(median(r.tapToFrame))}, ${cell(Math.max(...r.tapToFrame))} (${r.tapToFrame.length} taps)` : '–';
  const music = r.music !== null && r.firstTap !== null ? cell(r.music - r.firstTap) : 'not started';
  const ready = r.tuneReady !== null && r.firstTap !== null ? (r.tuneReady <= r.firstTap ? 'yes' : `no, ${cell(r.tuneReady - r.firstTap)} after`) : 'no';
  console.log(`| ${r.firstTapMs} ms | ${(r.drawn / 1000).toFixed(2)} s | ${cell(r.longest)} (${r.tasks.join('; ') || 'none'}) | ${taps} | ${music} | ${ready} | ${r.rects} over ${r.frames} |`);
}
console.log('');
console.log('Targets: longest task ≤ 50 ms; tap → frame ≤ 100 ms; first tap → music ≤ 0.5 s; one rectangle.');

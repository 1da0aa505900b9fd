// The page's thread and latencies during play, in Debian's headless chromium, printed beside
// their targets. A benchmark, not a test: it asserts nothing and prints what it measured.
//
//   node tests/web/play_figures.mjs SITE [RUNS]      (RUNS loads for each first-tap delay, 3 by default)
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
import { KnownDevices, PredefinedNetworkConditions } from 'puppeteer-core';
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, kHeight, kWidth, serve, sleep } from './lib.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] || 3);
if (!site || !statSync(join(site, 'index.html'), { throwIfNoEntry: false })?.isFile()) {
  console.error('usage: node play_figures.mjs SITE [RUNS]   (a site built by scripts/build-web)');
  process.exit(2);
}

// In the page from its first script on: the long tasks, the taps' event times, and the canvas's
// rectangle each frame.
function watch() {
  window.porukaneWatch = { tasks: [], taps: [], rects: [], frames: 0 };
  const w = window.porukaneWatch;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) w.tasks.push({ at: e.startTime, ms: e.duration });
  }).observe({ type: 'longtask', buffered: true });
  addEventListener('pointerup', (e) => w.taps.push(e.timeStamp), true);
  const sample = () => {
    const c = document.getElementById('canvas');
    if (c && performance.getEntriesByName('board-drawn').length) {
      const r = c.getBoundingClientRect();
      const key = `${r.x.toFixed(2)},${r.y.toFixed(2)},${r.width.toFixed(2)},${r.height.toFixed(2)}`;
      if (w.rects.length === 0 || w.rects[w.rects.length - 1].key !== key) w.rects.push({ key, at: performance.now() });
      ++w.frames;
    }
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

// A point of a card no other card covers, in CSS pixels of the page; null if none just now.
const cardPoint = (page) => page.evaluate((width, height) => {
  const s = window.porukaneBoardState();
  const r = document.getElementById('canvas').getBoundingClientRect();
  for (let i = 19; i >= 0; --i) {
    const c = s.cards[i];
    if (!c.visible || !c.enabled) continue;
    const x = c.x + c.w / 2, y = c.y + c.h / 2;
    if (s.cards.some((o, j) => j < i && o.visible && x >= o.x - 8 && x < o.x + o.w + 8 && y >= o.y - 8 && y < o.y + o.h + 8)) continue;
    return { x: r.x + (x * r.width) / width, y: r.y + (y * r.height) / height };
  }
  return null;
}, kWidth, kHeight);

async function tapCard(page) {
  for (let k = 0; k < 20; ++k) {
    const p = await cardPoint(page);
    if (p) {
      await page.touchscreen.tap(p.x, p.y);
      return true;
    }
    await sleep(50);
  }
  return false;
}

const slow4g = PredefinedNetworkConditions['Slow 4G'];

async function load(browser, url, firstTapMs) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate(KnownDevices['Pixel 5']);
    await page.emulateCPUThrottling(4);
    await page.emulateNetworkConditions(slow4g);
    await page.evaluateOnNewDocument(watch);
    page.goto(url, { timeout: 60000 }).catch(() => {});
    await page.waitForFunction(() => performance.getEntriesByName('board-drawn').length > 0, { timeout: 60000, polling: 20 });
    const drawn = await page.evaluate(() => performance.getEntriesByName('board-drawn')[0].startTime);
    await page.waitForFunction((t) => performance.now() >= t, { polling: 10 }, drawn + firstTapMs);
    await tapCard(page);
    while ((await page.evaluate(() => performance.now())) < drawn + 10000) {
      await sleep(1500);
      await tapCard(page);
    }
    await sleep(500);
    return await page.evaluate((drawnAt) => {
      const w = window.porukaneWatch;
      const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
      return {
        drawn: drawnAt,
        longest: Math.max(0, ...w.tasks.map((t) => t.ms)),
        tasks: w.tasks.map((t) => `${t.ms.toFixed(0)} ms at ${(t.at / 1000).toFixed(2)} s`),
        tapToFrame: performance.getEntriesByName('tap-to-frame').map((m) => m.duration),
        firstTap: w.taps[0] ?? null,
        music: mark('music-start'),
        tuneReady: mark('tune-ready'),
        rects: w.rects.length,
        frames: w.frames,
      };
    }, drawn);
  } finally {
    await context.close();
  }
}

const load0 = loadavg();
const started = Date.now();
const server = await serve(site);
const profile = mkdtempSync(join(tmpdir(), 'porukane-play-figures-'));
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps', '--disable-extensions', '--mute-audio'],
});
const version = await browser.version();
const loads = [];
try {
  for (const firstTapMs of [100, 500]) {
    for (let i = 0; i < runs; ++i) {
      try {
        loads.push({ firstTapMs, ...(await load(browser, server.url, firstTapMs)) });
      } catch (e) {
        loads.push({ firstTapMs, failed: e.message.split('\n')[0] });
      }
    }
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}

const ms = (x) => (x === null || x === undefined ? '–' : `${Math.round(x)} ms`);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const loadText = (l) => l.map((x) => x.toFixed(2)).join(' ');
console.log(`Measured with \`node tests/web/play_figures.mjs ${site}${process.argv[3] ? ` ${runs}` : ''}\` in ${version}` +
  `, ${cpus().length} cores; load average ${loadText(load0)} at the start, ${loadText(loadavg())} at the end;` +
  ` ${((Date.now() - started) / 1000).toFixed(0)} s in all.`);
console.log('');
console.log('| first tap after the board | board drawn | longest task (all over 50 ms) | tap → frame showing it (median, max) | first tap → music started | tune ready before the first tap | canvas rectangles seen over frames |');
console.log('|---|---|---|---|---|---|---|');
for (const r of loads) {
  if (r.failed) {
    console.log(`| ${r.firstTapMs} ms | failed: ${r.failed} | | | | | |`);
    continue;
  }
  const taps = r.tapToFrame.length ? `${ms(median(r.tapToFrame))}, ${ms(Math.max(...r.tapToFrame))} (${r.tapToFrame.length} taps)` : '–';
  const music = r.music !== null && r.firstTap !== null ? ms(r.music - r.firstTap) : 'not started';
  const ready = r.tuneReady !== null && r.firstTap !== null ? (r.tuneReady <= r.firstTap ? 'yes' : `no, ${ms(r.tuneReady - r.firstTap)} after`) : 'no';
  console.log(`| ${r.firstTapMs} ms | ${(r.drawn / 1000).toFixed(2)} s | ${ms(r.longest)} (${r.tasks.join('; ') || 'none'}) | ${taps} | ${music} | ${ready} | ${r.rects} over ${r.frames} |`);
}
console.log('');
console.log('Targets: longest task ≤ 50 ms; tap → frame ≤ 100 ms; first tap → music ≤ 0.5 s; one rectangle.');

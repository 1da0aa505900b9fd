// The floor under the page's figures: what this machine's browser costs a page that does the least
// of the game's page (tests/web/floor: the canvas, the loading line, the board and twenty card backs
// drifting 64 times a second, drawn by a module worker; an audio context on the first tap; no core,
// no texts, no music), measured as figures.mjs measures the game's. A benchmark, not a test: it
// asserts nothing and prints what it measured. Where the floor misses a target, no page of this
// game can meet it on this machine.
//
//   node tests/web/floor.mjs SITE [RUNS]   (SITE: a built site, for its board and card back)
//
//   unthrottled   navigation -> board-drawn, Pixel 5 emulation, each load in a fresh context.
//   mobile        Pixel 5, "Slow 4G", the CPU 4x slower: navigation -> board-drawn; a tap half a
//                 second after it, then a tap every 2.5 s, four more; the longest task on the
//                 page's thread from navigation to the end (lib.mjs's pageProbe, as figures.mjs).
//   Lighthouse    its mobile run: the Performance score and Total Blocking Time.
import { copyFileSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { KnownDevices } from 'puppeteer-core';
import { median, pageProbe, probeReadings, serveSite, sleep } from './lib.mjs';
import { boardDrawnAt, launch, lighthouseRun, plainLoad, slowPhonePage, throttle } from './measure.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] || 3);
if (!site || !statSync(join(site, 'board.webp'), { throwIfNoEntry: false })?.isFile()) {
  console.error('usage: node floor.mjs SITE [RUNS]   (SITE: a site built by scripts/build-web)');
  process.exit(2);
}

// The floor's site: its own page and drawing, the built site's pictures.
const floor = mkdtempSync(join(tmpdir(), 'porukane-floor-'));
const here = fileURLToPath(new URL('./floor/', import.meta.url));
for (const f of ['index.html', 'floor.js']) copyFileSync(join(here, f), join(floor, f));
for (const f of ['board.webp', 'card-back.webp', 'favicon.png']) copyFileSync(join(site, f), join(floor, f));

async function mobileLoad(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await slowPhonePage(context);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...throttle });
    await page.evaluateOnNewDocument(pageProbe);
    page.goto(url, { timeout: 60000 }).catch(() => {});
    const drawn = await boardDrawnAt(page, 60000);
    await page.waitForFunction((t) => performance.now() >= t, { polling: 50 }, drawn + 500);
    const at = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    for (let k = 0; k < 5; ++k) {
      if (k > 0) await sleep(2500);
      await page.touchscreen.tap(at.x, at.y);
    }
    await sleep(1000);
    const seen = await probeReadings(page);
    const taps = seen.taps.map((t) => t.t);
    return { drawn, taps, longTasks: seen.longTasks || [], longest: seen.longTasks ? Math.max(0, ...seen.longTasks.map((t) => t.duration)) : null };
  } finally {
    await context.close();
  }
}

const server = await serveSite(floor);
const phone = [];
const mobile = [];
const lighthouse = [];
try {
  const { browser, close } = await launch();
  try {
    for (let i = 0; i < runs; ++i) mobile.push(await mobileLoad(browser, server.url));
    for (let i = 0; i < runs; ++i) phone.push(await plainLoad(browser, server.url, KnownDevices['Pixel 5']));
  } finally {
    await close();
  }
  for (let i = 0; i < runs; ++i) lighthouse.push(await lighthouseRun(server.url));
} finally {
  await server.close();
  rmSync(floor, { recursive: true, force: true });
}

const secs = (ms) => `${(ms / 1000).toFixed(2)} s`;
const ms = (v) => `${Math.round(v)} ms`;
const cell = (values, format) => `**${format(median(values))}** (${values.map(format).join(', ')})`;
console.log(`Measured with \`node tests/web/floor.mjs ${process.argv.slice(2).join(' ')}\`, ${cpus().length} cores, ` +
  `load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} at the end; Lighthouse ${lighthouse[0].version}.`);
console.log('');
console.log('| figure | the floor page | the game\'s target |');
console.log('|---|---|---|');
console.log(`| navigation → board drawn, unthrottled, Pixel 5 | ${cell(phone, secs)} | ≤ 0.3 s |`);
console.log(`| navigation → board drawn, Slow 4G, CPU 4× | ${cell(mobile.map((r) => r.drawn), secs)} | ≤ 1.8 s |`);
console.log(`| the longest task on the page's thread, navigation → 11 s of play with taps, CPU 4× | ${cell(mobile.map((r) => r.longest), ms)} | ≤ 50 ms |`);
console.log(`| Lighthouse Performance (mobile) | ${cell(lighthouse.map((r) => r.scores[0]), String)} | ≥ 95 |`);
console.log(`| Lighthouse Total Blocking Time | ${cell(lighthouse.map((r) => r.tbt), ms)} | ≤ 50 ms |`);
console.log('');
console.log(`Long tasks on the page's thread (start after navigation: duration), taps at: ${mobile.map((r, k) => `load ${k + 1}: ` +
  `${r.longTasks.map((t) => `${secs(t.start)}: ${ms(t.duration)}`).join(', ') || 'none'} (board ${secs(r.drawn)}; taps ${r.taps.map(secs).join(', ')})`).join('; ')}.`);

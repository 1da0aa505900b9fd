// The site's figures in Debian's headless chromium, printed as a Markdown table beside their
// targets. A benchmark, not a test: it asserts nothing and prints what it measured.
//
//   node tests/web/figures.mjs SITE [RUNS]        (RUNS fresh loads for each median, 3 by default)
//
// The site is served on 127.0.0.1 as a static host serves it: gzip-compressed, with Cache-Control
// max-age=600, Last-Modified and ETag (answering If-None-Match with 304).
//
//   mobile profile   a phone as Lighthouse's mobile profile has it: Pixel 5 emulation, "Slow 4G"
//                    (1.44 Mbps down, 562 ms added to each request), the CPU 4x slower; each load in
//                    a fresh browser context (empty cache, no service worker). In each: navigation
//                    -> the board-drawn mark; the bytes received before it; a tap on a card half a
//                    second after it, then a tap every 2.5 s; the main thread's busy share
//                    (Performance.getMetrics TaskDuration over wall time) and the ticks a second
//                    over 10 s of that play; from the first tap's event time to the page's
//                    music-start mark (the music started in a running audio context) plus the
//                    context's latency to the output, and the tune-ready mark after the board;
//                    the bytes received in the first 15 s. Bytes are what
//                    the network delivered (encodedDataLength, headers included) to the page and
//                    to its service worker.
//   unthrottled      navigation -> board-drawn with phone emulation and at a desktop size.
//   install/offline  one visit in a normal profile: chromium's installability errors, then the
//                    server stopped and the page reloaded: is the board drawn, does the music play
//                    after a tap.
//   translate        whether chromium would offer to translate: it does not for a page whose html
//                    element says translate="no".
//   the page's thread and the board, in each mobile-profile load, by probes put into the page
//                    before its script (pageProbe): the longest task from navigation to the end of
//                    the play (PerformanceObserver longtask); from each tap's pointerdown event time
//                    to the end of the runner's first frame that draws a motif at the tapped card
//                    (a probe in front of the runner's worker script wraps its frames, its
//                    drawImage and its createImageBitmap); the canvas's rectangle each frame of the
//                    page, from the first frame of the board on.
//   the board's place, unthrottled, on a Pixel 5 in portrait and landscape, an iPhone 13 in
//                    landscape and a 1280 x 800 window: the canvas's rectangle each frame from the
//                    first frame, through taps, until 5 s after the music plays; then the viewport
//                    turns and the board must follow it.
//   Lighthouse       its own mobile run (Lighthouse 12.2.3 from tests/web's lockfile: the mobile
//                    profile, simulated throttling) RUNS times against the same gzip server, in
//                    chromium with CHROME_PATH: the four category scores, Total Blocking Time,
//                    Largest Contentful Paint, Cumulative Layout Shift, Max Potential FID.
//
// The driver and Lighthouse come from tests/web's node_modules: `npm ci --ignore-scripts` there
// (the browser tests' runners install it when the lockfile changes).
import { readFileSync, statSync } from 'node:fs';
import { loadavg, cpus } from 'node:os';
import { join, relative } from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { median, pageProbe, probeReadings, rectText, rectsFrom, serveSite, tapToTurned } from './lib.mjs';
import { boardDrawnAt, launch, lighthouseRun, plainLoad, slowPhonePage, throttle } from './measure.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] || 3);
if (!site) {
  console.error('usage: node figures.mjs SITE [RUNS]');
  process.exit(2);
}
if (!statSync(join(site, 'index.html'), { throwIfNoEntry: false })?.isFile()) {
  console.error(`figures: no site in ${site}: run scripts/build-web first`);
  process.exit(1);
}
const kWidth = 1233;
const kHeight = 772;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kib = (n) => `${Math.round(n / 1024).toLocaleString('en')} KiB`;
const secs = (ms) => `${(ms / 1000).toFixed(2)} s`;

// --- The server: tests/web/lib.mjs's static host ---------------------------------------------
const serve = () => serveSite(site);

// Everything the network delivers to the page and to the service workers of its context, with
// the page's clock: arrivals(at) -> bytes delivered up to `at` ms after the page's time origin.
async function watchBytes(browser, context, page, throttle) {
  const requests = new Map();
  let origin = null; // the page's time origin on the protocol's monotonic clock, in seconds
  const record = (cdp, tag) => {
    const get = (id) => {
      const key = `${tag}:${id}`;
      if (!requests.has(key)) requests.set(key, { tag, chunks: [], header: null, finished: null, url: '' });
      return requests.get(key);
    };
    cdp.on('Network.requestWillBeSent', (e) => {
      get(e.requestId).url = e.request.url;
      if (tag === 'page' && e.type === 'Document' && origin === null) origin = e;
    });
    cdp.on('Network.responseReceived', (e) => { get(e.requestId).header = { t: e.timestamp, bytes: e.response.encodedDataLength || 0 }; });
    cdp.on('Network.dataReceived', (e) => get(e.requestId).chunks.push({ t: e.timestamp, enc: e.encodedDataLength, dec: e.dataLength }));
    cdp.on('Network.loadingFinished', (e) => { get(e.requestId).finished = { t: e.timestamp, bytes: e.encodedDataLength }; });
  };
  const pageCdp = await page.createCDPSession();
  record(pageCdp, 'page');
  await pageCdp.send('Network.enable');
  if (throttle) await pageCdp.send('Network.emulateNetworkConditions', { offline: false, ...throttle });
  let workers = 0;
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker' || target.browserContext() !== context) return;
    try {
      const cdp = await target.createCDPSession();
      record(cdp, `worker${++workers}`);
      await cdp.send('Network.enable');
      if (throttle) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...throttle });
    } catch { /* the worker went away */ }
  });
  const timeOrigin = () => page.evaluate(() => performance.timeOrigin);
  let originMs = null;
  return {
    pageCdp,
    // ms after the page's time origin -> the protocol's clock in seconds
    async setOrigin() {
      const t = await timeOrigin();
      originMs = origin.timestamp * 1000 - (origin.wallTime * 1000 - t);
    },
    arrivals(at) {
      const limit = (originMs + at) / 1000;
      let total = 0;
      const files = new Map();
      for (const r of requests.values()) {
        let n = 0;
        if (r.finished && r.finished.t <= limit) {
          n = r.finished.bytes;
        } else {
          const upTo = r.chunks.filter((c) => c.t <= limit);
          const enc = upTo.reduce((s, c) => s + c.enc, 0);
          const dec = upTo.reduce((s, c) => s + c.dec, 0);
          const allDec = r.chunks.reduce((s, c) => s + c.dec, 0);
          // Chunks that carry no encoded length: the decoded share of the whole.
          n = enc || (r.finished && allDec ? Math.round((dec / allDec) * r.finished.bytes) : dec);
          if (r.header && r.header.t <= limit) n += enc ? 0 : r.header.bytes;
        }
        if (n > 0) {
          // A worker's requests are marked; one sent before the figures attached to it is known
          // only by its data.
          const name = `${r.tag === 'page' ? '' : `${r.tag} `}${r.url ? new URL(r.url).pathname : '(unnamed)'}`;
          files.set(name, (files.get(name) || 0) + n);
        }
        total += n;
      }
      return { total, files };
    },
  };
}

// A point of a card no other card covers, in CSS pixels of the page; null if none just now.
const cardPoint = (page) => page.evaluate((width, height) => {
  const s = window.porukaneBoardState();
  const r = document.querySelector('canvas').getBoundingClientRect();
  for (let i = 19; i >= 0; --i) {
    const c = s.cards[i];
    if (!c.visible || !c.enabled) continue;
    const x = c.x + c.w / 2, y = c.y + c.h / 2;
    if (s.cards.some((o, j) => j < i && o.visible && x >= o.x - 8 && x < o.x + o.w + 8 && y >= o.y - 8 && y < o.y + o.h + 8)) continue;
    return { x: r.x + (x * r.width) / width, y: r.y + (y * r.height) / height,
      card: { i, x: c.x, y: c.y, w: c.w, h: c.h, back: c.picture === 2 } };
  }
  return null;
}, kWidth, kHeight);

// Taps an uncovered card; returns the card as it was (its place in the canvas's pixels, whether
// it showed its back), or false when none could be found.
async function tapCard(page, mouse = false) {
  for (let k = 0; k < 20; ++k) {
    const p = await cardPoint(page);
    if (p) {
      if (mouse) await page.mouse.click(p.x, p.y);
      else await page.touchscreen.tap(p.x, p.y);
      return p.card;
    }
    await sleep(100);
  }
  return false;
}


// One load on the mobile profile, in a fresh context.
async function mobileLoad(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await slowPhonePage(context);
    const net = await watchBytes(browser, context, page, throttle);
    await net.pageCdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    await page.evaluateOnNewDocument(pageProbe);
    page.goto(url, { timeout: 60000 }).catch(() => {});
    const drawn = await boardDrawnAt(page, 60000);
    await net.setOrigin();
    const before = net.arrivals(drawn);

    // Play: a tap half a second after the board, then one every 2.5 s; busy share and ticks over
    // the 10 s from one second after the first tap.
    await page.waitForFunction((t) => performance.now() >= t, { polling: 50 }, drawn + 500);
    const cards = [await tapCard(page)];
    const sample = async () => {
      const [now, s] = await page.evaluate(() => [performance.now(), window.porukaneBoardState()]);
      return { now, ticks: s.ticks, metrics: Object.fromEntries((await net.pageCdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value])) };
    };
    await sleep(1000);
    const a = await sample();
    for (let k = 0; k < 4; ++k) {
      await sleep(2500);
      cards.push(await tapCard(page));
      await sample();
    }
    const b = await sample();
    // The probes, read at the end of the play: each pointerdown is one of the taps that found a
    // card, in order.
    const seen = await probeReadings(page);
    const taps = cards.filter((c) => c).map((card, k) => ({ card, tap: seen.taps[k] }));
    // A tap's latency: the page's own measure, from the release's event time to the runner's frame
    // that shows the card turned; the probe's reading where the page has none (a runner that is a
    // classic blob worker, which the probe can watch from inside).
    const measured = await page.evaluate(() => performance.getEntriesByName('tap-to-frame').map((e) => e.duration));
    const turned = measured.length ? measured : tapToTurned(seen, taps);
    const play = { end: b.now, longTasks: seen.longTasks, turned, rects: rectsFrom(seen, drawn),
      samples: seen.samples, workerFrames: seen.frames.length,
      motifsReady: taps.length && seen.motifs.length ? Math.max(...seen.motifs) - taps[0].tap.at : null };
    // The music: from the first tap's event time to the loop's start in a running audio context,
    // plus the context's own latency to the output (the page's mark carries it).
    const music = await page.evaluate(() => {
      const m = performance.getEntriesByName('music-start')[0];
      const ready = performance.getEntriesByName('tune-ready')[0];
      return { start: m ? m.startTime : null, latency: m && m.detail ? m.detail.latency : 0, ready: ready ? ready.startTime : null };
    });
    const firstTap = seen.taps[0] ? seen.taps[0].t : null;
    const heard = music.start === null || firstTap === null ? null : music.start + 1000 * music.latency - firstTap;
    const busy = (b.metrics.TaskDuration - a.metrics.TaskDuration) / (b.metrics.Timestamp - a.metrics.Timestamp);
    const ticks = ((b.ticks - a.ticks) * 1000) / (b.now - a.now);

    // Everything delivered in the first 15 s (the protocol's events trail a little: wait).
    await page.waitForFunction(() => performance.now() >= 15500, { polling: 100, timeout: 30000 });
    const first15 = net.arrivals(15000);
    return { drawn, before, first15, busy, ticks, play, heard, tuneReady: music.ready === null ? null : music.ready - drawn };
  } finally {
    await context.close();
  }
}

// The board's place through play, unthrottled, on each device the tests use: from the first
// frame, taps (the first half a second after it, then one every 1.5 s) until 5 s after the music
// plays (15 s at most); then the viewport turns, and the board must follow it.
const kSteadyDevices = [
  ['Pixel 5, portrait', KnownDevices['Pixel 5'], KnownDevices['Pixel 5 landscape']],
  ['Pixel 5, landscape', KnownDevices['Pixel 5 landscape'], KnownDevices['Pixel 5']],
  ['iPhone 13, landscape', KnownDevices['iPhone 13 landscape'], KnownDevices['iPhone 13']],
  ['a 1280 × 800 window', { viewport: { width: 1280, height: 800 } }, { viewport: { width: 1000, height: 800 } }],
];
const showOn = (page, device) => (device.userAgent ? page.emulate(device) : page.setViewport(device.viewport));

async function steadyBoard(browser, url, device, turned) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await showOn(page, device);
    await page.evaluateOnNewDocument(pageProbe);
    await page.goto(url);
    const drawn = await boardDrawnAt(page, 30000);
    await page.waitForFunction((t) => performance.now() >= t, { polling: 50 }, drawn + 500);
    let musicAt = null;
    for (;;) {
      await tapCard(page, !device.userAgent);
      const [now, music] = await page.evaluate(() => [performance.now(), window.porukaneBoardState().music]);
      if (musicAt === null && music === 'playing') musicAt = now;
      if ((musicAt !== null && now > musicAt + 5000) || now > drawn + 15000) break;
      await sleep(1500);
    }
    const during = rectsFrom(await probeReadings(page), drawn);
    await showOn(page, turned);
    await sleep(1000);
    const after = (await probeReadings(page)).rects.slice(-1)[0];
    const last = during[during.length - 1];
    return { during, musicAt: musicAt === null ? null : musicAt - drawn, followed: after.r.some((n, i) => n !== last.r[i]), after };
  } finally {
    await context.close();
  }
}

// A normal profile: one visit, installability, then the reload with the server gone.
async function installAndOffline(browser, server) {
  const page = await browser.newPage();
  await page.emulate(KnownDevices['Pixel 5']);
  await page.goto(server.url);
  await boardDrawnAt(page, 30000);
  const worker = await page.evaluate(() => Promise.race([
    navigator.serviceWorker ? navigator.serviceWorker.ready.then((r) => !!r.active) : false,
    new Promise((r) => setTimeout(() => r(false), 20000)),
  ]));
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const html = await page.evaluate(() => ({ lang: document.documentElement.lang, translate: document.documentElement.getAttribute('translate') }));
  await sleep(1000);
  await server.close();
  let board = false, music = 'no tap';
  try {
    await page.reload({ timeout: 15000 });
    await boardDrawnAt(page, 15000);
    board = await page.evaluate(() => window.porukaneBoardState().cards.length === 20);
    if (await tapCard(page)) {
      music = await page.waitForFunction(() => window.porukaneBoardState().music === 'playing', { timeout: 10000, polling: 100 })
        .then(() => 'playing', async () => page.evaluate(() => window.porukaneBoardState().music));
    }
  } catch (e) {
    board = false;
    music = `(${e.message.split('\n')[0]})`;
  }
  return { worker, installabilityErrors, html, board, music };
}

// --- The run -------------------------------------------------------------------------------------
const load0 = loadavg();
const started = Date.now();
const server = await serve();
const { browser, close } = await launch();
const chromiumVersion = await browser.version();
const mobile = [];
const phone = [];
const desktop = [];
let install;
const steady = [];
const lighthouse = [];
// A load that fails is reported with its reason, and the figures come from the others.
const failures = [];
// Chromium's protocol now and then loses a new context's session ("Session with given id not
// found"): such a load is tried once more.
const attempt = async (what, body, again = true) => {
  try {
    return await body();
  } catch (e) {
    if (again && /^Protocol error/.test(e.message)) return attempt(what, body, false);
    failures.push(`${what}: ${e.message.split('\n')[0]}`);
    return null;
  }
};
try {
  for (let i = 0; i < runs; ++i) mobile.push(await attempt(`mobile load ${i + 1}`, () => mobileLoad(browser, server.url)));
  for (let i = 0; i < runs; ++i) phone.push(await attempt(`phone load ${i + 1}`, () => plainLoad(browser, server.url, KnownDevices['Pixel 5'])));
  for (let i = 0; i < runs; ++i) desktop.push(await attempt(`desktop load ${i + 1}`, () => plainLoad(browser, server.url, null)));
  for (const [name, device, turned] of kSteadyDevices) {
    steady.push([name, await attempt(`the board's place, ${name}`, () => steadyBoard(browser, server.url, device, turned))]);
  }
  install = await attempt('install and offline', () => installAndOffline(browser, server));
} finally {
  await close();
  await server.close();
}
// Lighthouse after the figures' browser has gone, against a server of its own.
const lighthouseServer = await serve();
try {
  for (let i = 0; i < runs; ++i) lighthouse.push(await attempt(`Lighthouse run ${i + 1}`, () => lighthouseRun(lighthouseServer.url)));
} finally {
  await lighthouseServer.close();
}
const load1 = loadavg();

// A figure over the loads that gave it: the median in bold and every value, or what went wrong.
const figure = (values, format) => {
  const got = values.filter((v) => v !== null && v !== undefined);
  const failed = values.length - got.length;
  if (got.length === 0) return `**not measured**: ${failed} of ${values.length} loads failed (below)`;
  return `**${format(median(got))}** (${got.map(format).join(', ')}${failed ? `; ${failed} of ${values.length} loads failed, below` : ''})`;
};
const of = (loads, f) => loads.map((r) => (r ? f(r) : null));
const pct = (x) => `${(100 * x).toFixed(0)} %`;
const rows = [
  [`navigation → first frame of the board with its cards, mobile profile (median of ${runs} fresh loads)`,
    figure(of(mobile, (r) => r.drawn), secs), '≤ 1.8 s'],
  ['bytes received before that frame', figure(of(mobile, (r) => r.before.total), kib), '≤ 90 KiB'],
  ['bytes received in the first 15 s (everything, the tune included)', figure(of(mobile, (r) => r.first15.total), kib), '≤ 500 KiB'],
  ['main thread busy during play, CPU 4x slower', figure(of(mobile, (r) => r.busy), pct), '≤ 15 %'],
  ['ticks a second during play, CPU 4x slower', figure(of(mobile, (r) => r.ticks), (x) => x.toFixed(1)), '64 (keep)'],
  ['navigation → board, unthrottled, phone emulation, this 2-core machine',
    `${figure(phone, secs)}; at desktop size ${figure(desktop, secs)}`, '≤ 0.3 s'],
  ['installable (chromium\'s own installability check)',
    !install ? '**not measured** (below)' : install.installabilityErrors.length
      ? `**no**: ${install.installabilityErrors.map((e) => e.errorId).join(', ')}` : '**yes**, no errors', 'no errors'],
  ['a reload with the network off, after one visit',
    !install ? '**not measured** (below)' : `board: **${install.board ? 'yes' : 'no'}**; music after a tap: **${install.music}**`,
    'the board and the music'],
  [`chromium offers to translate the page over the board (the page is lang="${install ? install.html.lang : '?'}")`,
    !install ? '**not measured** (below)' : install.html.translate === 'no' ? '**no** (translate="no" on html)'
      : `**yes** (translate="${install.html.translate}")`, 'no'],
];
// The page's thread and the board through play, from the probes of the mobile loads.
const ms = (x) => `${Math.round(x)} ms`;
const longest = (r) => (r.play.longTasks === null ? null : Math.max(0, ...r.play.longTasks.map((t) => t.duration)));
const moves = (rects) => (rects.length === 0 ? 'not sampled' : rects.length === 1 ? 'never changes'
  : `changes ${rects.length - 1}×: ${rects.map(rectText).join(' → ')}`);
const allTurns = of(mobile, (r) => r.play.turned).filter((v) => v).flat();
const firstTurns = of(mobile, (r) => r.play.turned[0]);
rows.push(
  ['the canvas\'s place and size from the first frame to 10 s of play (taps, the music\'s start), mobile profile',
    mobile.map((r, k) => (r ? `load ${k + 1}: **${moves(r.play.rects)}**` : `load ${k + 1}: not measured`)).join('; '),
    'never changes'],
  ['the longest task on the page\'s thread, navigation → 10 s of play with taps (PerformanceObserver longtask)',
    figure(of(mobile, longest), (x) => (x ? ms(x) : 'none ≥ 50 ms')), '≤ 50 ms'],
  ['the first tap (half a second after the board) → audible music: the tap\'s event time to the loop\'s start in a running audio context, plus the context\'s output latency',
    figure(of(mobile, (r) => r.heard), ms), '≤ 500 ms'],
  ['a tap\'s event time → the end of the runner\'s frame that shows the card turned, every tap on a card back',
    allTurns.length ? `median **${allTurns.some((v) => v === null) ? 'n/a' : ms(median(allTurns))}**, longest ${allTurns.some((v) => v === null)
      ? `not seen for ${allTurns.filter((v) => v === null).length} taps` : ms(Math.max(...allTurns))} over ${allTurns.length} taps;`
      + ` the first tap: ${figure(firstTurns, ms)}` : '**not measured** (no taps on a card back seen turned)', '≤ 100 ms'],
);
for (const [name, r] of steady) {
  rows.push([`the canvas's place and size, unthrottled, ${name}: first frame → 5 s after the music starts, with taps`,
    !r ? '**not measured** (below)' : `**${moves(r.during)}**${r.musicAt === null ? ' (the music did not start)' : `; music at +${secs(r.musicAt)}`};`
      + ` the viewport turned: ${r.followed ? `follows, ${rectText(r.after)}` : '**does not follow**'}`, 'never changes; follows the viewport']);
}
const lh = (f) => of(lighthouse, f);
const lhVersion = lighthouse.find((r) => r)?.version;
rows.push(
  [`Lighthouse ${lhVersion || ''} Performance / Accessibility / Best Practices / SEO (mobile, simulated throttling, median of ${runs})`,
    lighthouse.some((r) => r) ? `**${[0, 1, 2, 3].map((k) => median(lh((r) => r.scores[k]).filter((v) => v !== null))).join(' / ')}**`
      + ` (${lighthouse.map((r) => (r ? r.scores.join(' / ') : 'failed')).join('; ')})` : '**not measured** (below)', '≥ 95 / 100 / 100 / 100'],
  ['Lighthouse Total Blocking Time', figure(lh((r) => r.tbt), ms), '≤ 50 ms'],
  ['Lighthouse Largest Contentful Paint', figure(lh((r) => r.lcp), secs), ''],
  ['Lighthouse Cumulative Layout Shift', figure(lh((r) => r.cls), (x) => x.toFixed(3)), ''],
  ['Lighthouse Max Potential First Input Delay', figure(lh((r) => r.fid), ms), ''],
);
const loadText = (l) => l.map((x) => x.toFixed(2)).join(' ');
const { version } = JSON.parse(readFileSync(new URL('./node_modules/puppeteer-core/package.json', import.meta.url)));
console.log(`Measured with \`node tests/web/figures.mjs ${relative(process.cwd(), site) || '.'}${process.argv[3] ? ` ${runs}` : ''}\`` +
  ` in ${chromiumVersion} (puppeteer-core ${version}), ${cpus().length} cores; load average ${loadText(load0)} at the` +
  ` start, ${loadText(load1)} at the end; ${((Date.now() - started) / 1000).toFixed(0)} s in all.`);
console.log('');
console.log('| figure | measured | target |');
console.log('|---|---|---|');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
console.log('');
const good = mobile.filter((r) => r);
if (good.length) {
  const mid = good.find((r) => r.drawn === median(good.map((x) => x.drawn)));
  const parts = (files) => [...files].sort((a, b) => b[1] - a[1]).map(([f, n]) => `${f} ${kib(n)}`).join(', ');
  console.log(`The mobile load with the median board time received, before the board: ${parts(mid.before.files)};` +
    ` in 15 s: ${parts(mid.first15.files)}.`);
  console.log(`The tune's opening rendered and ready (the music can start), after the board: ${good.map((r) => (r.tuneReady === null ? 'not within the play' : secs(r.tuneReady))).join('; ')}.`);
}
if (install) console.log(`A service worker active after one visit: ${install.worker ? 'yes' : 'no'}.`);
if (good.length) {
  console.log(`Long tasks on the page's thread (start after navigation: duration): ${good.map((r, k) => `load ${k + 1}: ${r.play.longTasks === null
    ? 'no longtask entries in this browser' : r.play.longTasks.map((t) => `${secs(t.start)}: ${ms(t.duration)}`).join(', ') || 'none'}`).join('; ')}.`);
  console.log(`Tap → turned card, each tap on a card back: ${good.map((r, k) => `load ${k + 1}: ${r.play.turned.map((v) => (v === null ? 'not seen' : ms(v))).join(', ')}`
    + ` (board drawn at ${secs(r.drawn)}; the last motif decoded ${r.play.motifsReady === null ? '(not seen)'
      : `${ms(Math.abs(r.play.motifsReady))} ${r.play.motifsReady > 0 ? 'after' : 'before'} the first tap`};`
    + ` ${r.play.workerFrames} runner frames with a motif, ${r.play.samples} samples of the canvas)`).join('; ')}.`);
}
if (lighthouse.some((r) => r)) {
  console.log(`Lighthouse's audits that fail outside Performance: ${[...new Set(lighthouse.filter((r) => r).flatMap((r) => r.failing))].join(', ') || 'none'};`
    + ` its benchmark index of this machine: ${lighthouse.map((r) => (r ? Math.round(r.benchmarkIndex) : '-')).join(', ')}.`);
}
for (const f of failures) console.log(`Failed: ${f}`);

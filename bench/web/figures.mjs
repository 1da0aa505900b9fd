// The page's figures beside the floor's, measured in one run, printed as a Markdown table. A
// benchmark, not a test: it asserts nothing and prints what it measured.
//
//   node bench/web/figures.mjs SITE [LOADS]     (LOADS fresh loads of each page for each figure, 5 by default;
//                                                three times as many for the unthrottled board)
//
// The floor (bench/web/floor/) is the least of the game's page: its canvas and loading line, the
// board and twenty card backs drifting 64 times a second, drawn by a module worker, and an audio
// context on the first tap; no core, texts, hint or tune. It is what a drifting board costs this
// machine's browser, and no page of this game can do better: where the floor misses an absolute
// target, the game's figure is read against the floor's. The two pages are loaded alternately,
// each load in a fresh browser context, both served as a static host serves them (gzip-compressed;
// a plain web server's Last-Modified, as python3 -m http.server sends it), each worker's script
// with the kit's frame probe in front of it.
//
//   unthrottled   navigation -> the board-drawn mark, as a Pixel 5 and in a 1400 x 900 window. At
//                 60-80 ms here it varies by a frame or more from load to load, on both pages alike,
//                 so it takes three times as many loads as the others: a load costs half a second.
//   mobile        Lighthouse's mobile profile: Pixel 5 emulation, "Slow 4G" (1.44 Mbps, 562 ms a
//                 request), the CPU 4x slower. Navigation -> board-drawn; the bytes the network
//                 delivered before it (headers included; the probe's bytes left out); five taps, the
//                 first half a second after the board and then one every 2.5 s (the game's on
//                 uncovered card backs, the floor's on the canvas's middle); the longest task on the
//                 page's thread from navigation to a second after the fifth tap (chromium's trace:
//                 every task, not only those over 50 ms); the share of
//                 the page's thread busy from a second after the first tap to then (DevTools'
//                 TaskDuration over the time); each tap's event time to the end of the runner's
//                 first frame that draws the card turned; the first tap's event time to the
//                 music started in a running audio context plus the context's output latency.
//   hosts         the board on the mobile profile (navigation -> board-drawn, no taps) from the two
//                 other kinds of host (tests/web/lib/server.mjs's hostCaching): one that has every
//                 use of a file revalidate (Cache-Control: public, max-age=0, must-revalidate, with
//                 an ETag) and one that sends no caching header at all. A file asked for twice
//                 before the first frame costs a round trip there that a plain host spares.
//   Lighthouse    its own mobile run (12.2.3 from tests/web's lockfile: simulated throttling), three
//                 audits of each page, alternately.
//
// The driver and Lighthouse come from tests/web's node_modules: `(cd tests/web && npm ci
// --ignore-scripts)` (the browser tests' runners install it when the lockfile changes).
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { boardDrawn, boardState, canvasBox, kCardBack, pressCard, until } from '../../tests/web/lib/board.mjs';
import { KnownDevices, launchChromium } from '../../tests/web/lib/browsers.mjs';
import { median, sleep } from '../../tests/web/lib/checks.mjs';
import { pageProbe, probeReadings, tapToTurned, workerProbe } from '../../tests/web/lib/probes.mjs';
import { hostCaching, serveSite } from '../../tests/web/lib/server.mjs';
import {
  figure, lighthouseRun, loadWatch, longestTask, ms, plainLoad, secs, slowPhoneLoad,
} from './measure.mjs';

const site = process.argv[2];
const loads = Number(process.argv[3] || 5);
const quickLoads = 3 * loads;  // the unthrottled board's
const kAudits = 3;
if (!site || !statSync(join(site, 'index.html'), { throwIfNoEntry: false })?.isFile()) {
  console.error('usage: node bench/web/figures.mjs SITE [LOADS]   (SITE: a site built by scripts/build-web)');
  process.exit(2);
}

// The floor's site: its own page and drawing, the built site's pictures.
const floorSite = mkdtempSync(join(tmpdir(), 'porukane-floor-'));
const floorPage = fileURLToPath(new URL('./floor/', import.meta.url));
for (const f of ['index.html', 'floor.js']) copyFileSync(join(floorPage, f), join(floorSite, f));
for (const f of ['board.webp', 'card-back.webp', 'favicon.png']) copyFileSync(join(site, f), join(floorSite, f));

// The two pages: the game's (with the test contract) and the floor's; `worker` is each one's
// drawing worker's script.
const pages = [
  { name: 'game', folder: site, worker: '/runner.js', contract: true },
  { name: 'floor', folder: floorSite, worker: '/floor.js', contract: false },
];

// One load on the mobile profile, in a fresh context.
function mobileLoad(browser, page, host) {
  return slowPhoneLoad(browser, [pageProbe], async (tab, net) => {
    const { value: result, longest } = await longestTask(tab, () => playFive(tab, page, host, net));
    result.longest = longest;
    return result;
  });
}

// One load on the mobile profile, in a fresh context, up to the board alone: its board-drawn time.
function boardLoad(browser, page, host) {
  return slowPhoneLoad(browser, [pageProbe], (tab) => {
    tab.goto(host.url, { timeout: 60000 }).catch(() => {});
    return boardDrawn(tab, { timeout: 60000, contract: false });
  });
}

// The load and the five taps of mobileLoad, the figures but the longest task.
async function playFive(tab, page, host, net) {
  await net.pageCdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const sentBefore = host.sent.length;
  tab.goto(host.url, { timeout: 60000 }).catch(() => {});
  const drawn = await boardDrawn(tab, { timeout: 60000, contract: page.contract });
  await net.setOrigin();
  const before = net.arrivals(drawn);
  const probeBytes = host.sent.slice(sentBefore).filter((r) => r.path === page.worker && before.files.has(r.path))
    .reduce((n, r) => n + r.injected, 0);

  const busy = async () => {
    const m = Object.fromEntries((await net.pageCdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
    return { task: m.TaskDuration, at: m.Timestamp };
  };
  await until(tab, 'half a second after the board', (t) => performance.now() >= t, 10000, drawn + 500);
  const taps = [];
  let busyFrom = null;
  for (let k = 0; k < 5; ++k) {
    if (k > 0) await sleep(k === 1 ? 1500 : 2500);
    if (page.contract) {
      const index = await tab.run(() => window.porukaneProbe.downs.length);
      const s = await boardState(tab);
      const backs = [...Array(20).keys()].filter((i) => s.cards[i].enabled && s.cards[i].picture === kCardBack);
      const pressed = await pressCard(tab, backs, { tap: true, settle: false });
      taps.push({ state: pressed.state, card: pressed.card, index });
    } else {
      const box = await canvasBox(tab);
      await tab.press(box.x + box.w / 2, box.y + box.h / 2, { tap: true });
    }
    if (k === 0) {
      await sleep(1000);
      busyFrom = await busy();
    }
  }
  await sleep(1000);
  const busyTo = await busy();
  const seen = await probeReadings(tab);
  const result = { drawn };
  if (page.contract) {
    result.bytes = before.total - probeBytes;
    result.busy = (busyTo.task - busyFrom.task) / (busyTo.at - busyFrom.at);
    result.turned = tapToTurned(seen, taps.map(({ state, card, index }) => ({ state, card, t: seen.downs[index] })));
    const music = await tab.run(() => {
      const m = performance.getEntriesByName('music-start')[0];
      return m ? m.startTime + 1000 * (m.detail ? m.detail.latency : 0) : null;
    });
    result.music = music === null || !seen.downs.length ? null : music - seen.downs[0];
  }
  return result;
}

// --- The run: the two pages alternately, the order turned at each round ------------------------
const started = Date.now();
const load = loadWatch();
// The other kinds of host than the plain one the rest is measured on.
const kPlain = 'plain';
const otherHosts = hostCaching.filter((c) => c !== kPlain);
const hostsOf = (caching, inject) => Promise.all(pages.map((p) => serveSite(p.folder, { caching, inject: inject ? { [p.worker]: workerProbe } : {} })));
const hosts = await hostsOf(kPlain, true);
const others = Object.fromEntries(await Promise.all(otherHosts.map(async (c) => [c, await hostsOf(c, false)])));
const results = pages.map(() => ({ mobile: [], phone: [], desktop: [], lighthouse: [], ...Object.fromEntries(otherHosts.map((c) => [c, []])) }));
const failures = [];
// Each round of loads: both pages, the first of them turning.
async function alternately(what, count, body) {
  for (let k = 0; k < count; ++k) {
    for (const i of k % 2 ? [1, 0] : [0, 1]) {
      load.sample();
      try {
        results[i][what].push(await body(pages[i], i));
      } catch (e) {
        failures.push(`${pages[i].name}, ${what} ${k + 1}: ${e.message.split('\n')[0]}`);
        results[i][what].push(null);
      }
    }
  }
}
let version = '';
const chromium = await launchChromium({ muted: false });
try {
  version = chromium.version;
  await alternately('phone', quickLoads, (p, i) => plainLoad(chromium.browser, hosts[i].url, { device: KnownDevices['Pixel 5'], contract: p.contract }));
  await alternately('desktop', quickLoads, (p, i) => plainLoad(chromium.browser, hosts[i].url, { contract: p.contract }));
  await alternately('mobile', loads, (p, i) => mobileLoad(chromium.browser, p, hosts[i]));
  for (const c of otherHosts) await alternately(c, loads, (p, i) => boardLoad(chromium.browser, p, others[c][i]));
} finally {
  await chromium.close();
  await Promise.all([hosts, ...Object.values(others)].flat().map((h) => h.close()));
}
// Lighthouse after the figures' browser has gone, against hosts without the probe.
const plainHosts = await hostsOf(kPlain, false);
try {
  await alternately('lighthouse', kAudits, (p, i) => lighthouseRun(plainHosts[i].url));
} finally {
  await Promise.all(plainHosts.map((h) => h.close()));
  rmSync(floorSite, { recursive: true, force: true });
}

// --- The table -----------------------------------------------------------------------------------
const [game, floor] = results;
const of = (list, f) => list.map((r) => (r ? f(r) : null));
const mid = (values) => {
  const got = values.filter((v) => v !== null && v !== undefined);
  return got.length ? median(got) : null;
};
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const pct = (x) => `${(100 * x).toFixed(1)} %`;
const score = (x) => String(x);
// A figure of both pages: the game's, the floor's, their ratio, the target and whether it is met.
const both = (name, pick, format, most) => {
  const g = pick(game), f = pick(floor);
  const ratio = mid(g) !== null && mid(f) ? mid(g) / mid(f) : null;
  const met = mid(g) === null || mid(f) === null ? '–' : mid(g) <= most * mid(f) ? 'yes' : '**no**';
  return `| ${name} | ${figure(g, format)} | ${figure(f, format)} | ${ratio === null ? '–' : ratio.toFixed(2)} | ≤ ${most.toFixed(2)} × the floor's | ${met} |`;
};
const lighthouse = (r, k) => of(r.lighthouse, (x) => x.scores[k]);
const kHostNames = {
  revalidate: 'a host that has every use revalidate (max-age=0, must-revalidate, ETag)',
  none: 'a host that sends no caching header',
};
const turned = game.mobile.filter((r) => r).flatMap((r) => r.turned);
const seenTurned = turned.filter((v) => v !== null);
const rows = [
  both('navigation → board drawn, unthrottled, Pixel 5', (r) => r.phone, ms, 1.10),
  both('navigation → board drawn, unthrottled, 1400 × 900 window', (r) => r.desktop, ms, 1.10),
  both('navigation → board drawn, Slow 4G, CPU 4×, a plain host (Last-Modified)', (r) => of(r.mobile, (x) => x.drawn), secs, 1.10),
  ...otherHosts.map((c) => both(`navigation → board drawn, Slow 4G, CPU 4×, ${kHostNames[c]}`, (r) => r[c], secs, 1.10)),
  both('the longest task on the page\'s thread, navigation → five taps, CPU 4×', (r) => of(r.mobile, (x) => x.longest), ms, 1.25),
  both(`Lighthouse Total Blocking Time (mobile), ${kAudits} audits`, (r) => of(r.lighthouse, (x) => x.tbt), ms, 1.25),
];
const perf = lighthouse(game, 0);
const meets = (ok) => (ok === null ? '–' : ok ? 'yes' : '**no**');
rows.push(`| Lighthouse Performance (mobile), ${kAudits} audits | ${figure(perf, score)} | ${figure(lighthouse(floor, 0), score)} | – | ≥ 95 in ${kAudits} of ${kAudits} | ${meets(perf.every((v) => v !== null && v >= 95))} |`);
const alone = (name, cell, target, ok) => `| ${name} | ${cell} | | | ${target} | ${meets(ok)} |`;
const bytes = of(game.mobile, (x) => x.bytes);
const music = of(game.mobile, (x) => x.music);
rows.push(
  alone('bytes before the board, Slow 4G', figure(bytes, kib), '≤ 90 KiB', mid(bytes) !== null && bytes.every((v) => v === null || v <= 90 * 1024)),
  alone('a tap → the frame that shows the card turned, CPU 4×',
    seenTurned.length ? `median **${ms(median(seenTurned))}**, longest ${ms(Math.max(...seenTurned))} over ${seenTurned.length} taps` +
      `${turned.length > seenTurned.length ? `; not seen for ${turned.length - seenTurned.length}` : ''}` : '**not measured**',
    '≤ 100 ms', seenTurned.length > 0 && seenTurned.length === turned.length && Math.max(...seenTurned) <= 100),
  alone('the first tap → music, CPU 4×', figure(music, ms), '≤ 0.5 s (median)', mid(music) !== null && mid(music) <= 500),
  alone('the page\'s thread busy in play, CPU 4×', figure(of(game.mobile, (x) => x.busy), pct), '', null),
  ...['Accessibility', 'Best Practices', 'SEO'].map((name, k) => {
    const v = lighthouse(game, k + 1);
    return alone(`Lighthouse ${name}`, figure(v, score), '100', v.every((x) => x === 100));
  }),
);

const { version: puppeteer } = JSON.parse(readFileSync(new URL('../../tests/web/node_modules/puppeteer-core/package.json', import.meta.url)));
const lhVersion = game.lighthouse.find((r) => r)?.version || '?';
console.log(`Measured with \`node bench/web/figures.mjs ${relative(process.cwd(), site) || '.'}${process.argv[3] ? ` ${loads}` : ''}\`` +
  ` in ${version} (puppeteer-core ${puppeteer}, Lighthouse ${lhVersion}), ${cpus().length} cores; ${load.text()};` +
  ` ${((Date.now() - started) / 1000).toFixed(0)} s in all. Medians in bold, then each load's figure in the order loaded.`);
console.log('');
console.log('| figure | the game | the floor | game ÷ floor | target | met |');
console.log('|---|---|---|---|---|---|');
for (const r of rows) console.log(r);
for (const f of failures) console.log(`\nFailed: ${f}`);

// What the page's benchmarks (figures.mjs, play_figures.mjs) share beyond the browser tests' kit
// (tests/web/lib/): the mobile profile's phone and network, the bytes the network delivers, an
// unthrottled load, Lighthouse's own run, and how a figure is printed.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { boardDrawn } from '../../tests/web/lib/board.mjs';
import {
  KnownDevices, PredefinedNetworkConditions, chromiumFlags, chromiumPath, chromiumTab,
} from '../../tests/web/lib/browsers.mjs';
import { median } from '../../tests/web/lib/checks.mjs';

// DevTools' "Slow 4G", as Network.emulateNetworkConditions takes it.
const slow4g = PredefinedNetworkConditions['Slow 4G'];
export const throttle = { latency: slow4g.latency, downloadThroughput: slow4g.download, uploadThroughput: slow4g.upload };

// A tab of a fresh context as Lighthouse's mobile profile has a phone: Pixel 5 emulation, the CPU
// 4x slower (the network's throttle is watchBytes's, which watches it too), the probes given.
export async function slowPhoneTab(context, probes) {
  const tab = await chromiumTab(context, { device: KnownDevices['Pixel 5'], probes });
  await tab.page.emulateCPUThrottling(4);
  return tab;
}

// One load on the mobile profile in a fresh context: body(tab, net) with a slow phone's tab
// (slowPhoneTab, the probes given) whose network watchBytes throttles and watches (net); the
// context closed after.
export async function slowPhoneLoad(browser, probes, body) {
  const context = await browser.createBrowserContext();
  const tab = await slowPhoneTab(context, probes);
  const net = await watchBytes(browser, context, tab.page);
  try {
    return await body(tab, net);
  } finally {
    net.stop();
    await context.close();
  }
}

// One unthrottled load in a fresh context: navigation -> board-drawn, as `device` (one of
// KnownDevices) or in the kit's window; `contract`: whether the page has the test contract.
export async function plainLoad(browser, url, { device, contract = true } = {}) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await chromiumTab(context, { device, probes: [] });
    await tab.goto(url);
    return await boardDrawn(tab, { contract });
  } finally {
    await context.close();
  }
}

// Everything the network delivers to the page and to the service workers of its context, through
// the mobile profile's network, with the page's clock: arrivals(at) -> bytes delivered up to `at`
// ms after the page's time origin. stop() when the context goes.
export async function watchBytes(browser, context, page) {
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
  await pageCdp.send('Network.emulateNetworkConditions', { offline: false, ...throttle });
  let workers = 0;
  const onTarget = async (target) => {
    if (target.type() !== 'service_worker' || target.browserContext() !== context) return;
    try {
      const cdp = await target.createCDPSession();
      record(cdp, `worker${++workers}`);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, ...throttle });
    } catch { /* the worker went away */ }
  };
  browser.on('targetcreated', onTarget);
  const timeOrigin = () => page.evaluate(() => performance.timeOrigin);
  let originMs = null;
  return {
    pageCdp,
    stop: () => browser.off('targetcreated', onTarget),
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

// Lighthouse's own run (its defaults: the mobile profile, simulated throttling) in its own
// chromium, through its command line from node_modules, the report read from a file.
const lighthouseCli = new URL('../../tests/web/node_modules/lighthouse/cli/index.js', import.meta.url);
export async function lighthouseRun(url) {
  const folder = mkdtempSync(join(tmpdir(), 'porukane-lighthouse-'));
  try {
    const out = join(folder, 'report.json');
    await new Promise((resolve, reject) => {
      execFile(process.execPath, [fileURLToPath(lighthouseCli), url, '--quiet', '--output=json', `--output-path=${out}`,
        `--chrome-flags=--headless=new ${chromiumFlags.join(' ')}`],
      { env: { ...process.env, CHROME_PATH: chromiumPath }, timeout: 300000, maxBuffer: 1 << 24 },
      (error, stdout, stderr) => (error ? reject(new Error(`${error.message.split('\n')[0]} ${stderr.trim().split('\n').slice(-1)[0] || ''}`)) : resolve()));
    });
    const report = JSON.parse(readFileSync(out, 'utf8'));
    if (report.runtimeError) throw new Error(`Lighthouse: ${report.runtimeError.code} ${report.runtimeError.message}`);
    const score = (id) => (report.categories[id].score === null ? null : Math.round(report.categories[id].score * 100));
    const audit = (id) => report.audits[id].numericValue;
    return {
      version: report.lighthouseVersion,
      scores: [score('performance'), score('accessibility'), score('best-practices'), score('seo')],
      tbt: audit('total-blocking-time'), lcp: audit('largest-contentful-paint'), cls: audit('cumulative-layout-shift'),
      fid: audit('max-potential-fid'), benchmarkIndex: report.environment.benchmarkIndex,
      failing: Object.values(report.categories).flatMap((c) => c.auditRefs.filter((a) => a.weight > 0
        && report.audits[a.id].score !== null && report.audits[a.id].score < 1 && c.id !== 'performance').map((a) => a.id)),
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The 1-minute load average, sampled while a run goes on: sample() at each load, text() at the end.
export function loadWatch() {
  const start = loadavg();
  const samples = [];
  const three = (l) => l.map((x) => x.toFixed(2)).join(' ');
  return {
    sample: () => samples.push(loadavg()[0]),
    text: () => `load average ${three(start)} at the start, ${three(loadavg())} at the end` +
      (samples.length ? `; the 1-minute figure ${Math.min(...samples).toFixed(2)}–${Math.max(...samples).toFixed(2)}` +
        ` over the loads (median ${median(samples).toFixed(2)})` : ''),
  };
}

// A figure over the loads that gave it: the median in bold and every value, or what went wrong.
export function figure(values, format) {
  const got = values.filter((v) => v !== null && v !== undefined);
  const failed = values.length - got.length;
  if (got.length === 0) return `**not measured** (${failed} of ${values.length} failed)`;
  return `**${format(median(got))}** (${got.map(format).join(', ')}${failed ? `; ${failed} of ${values.length} failed` : ''})`;
}
export const secs = (ms) => `${(ms / 1000).toFixed(2)} s`;
export const ms = (x) => `${Math.round(x)} ms`;

// The longest task on the page's thread while `body()` runs, in ms, from chromium's own trace
// (every task, however short: the page's long-task entries start at 50 ms): the longest RunTask
// of a renderer's main thread. The trace starts before the page is loaded, so it covers the load.
export async function longestTask(tab, body) {
  await tab.page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  let trace;
  let value;
  try {
    value = await body();
  } finally {
    trace = JSON.parse(Buffer.from(await tab.page.tracing.stop()).toString('utf8'));
  }
  const events = trace.traceEvents || trace;
  const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.ph === 'X' && e.name === 'RunTask' && main.has(`${e.pid}:${e.tid}`));
  return { value, longest: Math.max(0, ...tasks.map((e) => e.dur / 1000)) };
}

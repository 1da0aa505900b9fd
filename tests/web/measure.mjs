// What the figures scripts (figures.mjs, floor.mjs) share: their browser, the mobile profile's
// phone and network, the wait for the board's first frame, an unthrottled load, and Lighthouse's
// own run.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer, { KnownDevices, PredefinedNetworkConditions } from 'puppeteer-core';
import { chromium } from './lib.mjs';

// Debian's chromium, headless, in a profile of its own that goes with it.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'porukane-figures-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-default-apps', '--disable-extensions'],
  });
  return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// DevTools' "Slow 4G", as Network.emulateNetworkConditions takes it.
const slow4g = PredefinedNetworkConditions['Slow 4G'];
export const throttle = { latency: slow4g.latency, downloadThroughput: slow4g.download, uploadThroughput: slow4g.upload };

// A page of a fresh context on the mobile profile's phone: Pixel 5 emulation, the CPU 4x slower
// (the network's throttle is the caller's, which may watch it too).
export async function slowPhonePage(context) {
  const page = await context.newPage();
  await page.emulate(KnownDevices['Pixel 5']);
  await page.emulateCPUThrottling(4);
  return page;
}

// navigation -> the board-drawn mark in ms; throws with the page's own line when it says the game
// could not be loaded, or after `timeout` ms.
export const boardDrawnAt = (page, timeout) => page.waitForFunction(() => {
  const mark = performance.getEntriesByName('board-drawn')[0];
  const trouble = document.getElementById('trouble');
  return mark ? mark.startTime : trouble ? `the page says: ${trouble.textContent}` : null;
}, { timeout, polling: 50 }).then((h) => h.jsonValue()).then((v) => {
  if (typeof v === 'string') throw new Error(v);
  return v;
});

// One unthrottled load in a fresh context: navigation -> board-drawn, as `device` (puppeteer's
// KnownDevices) or in a 1400 x 900 window.
export async function plainLoad(browser, url, device) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    if (device) await page.emulate(device);
    else await page.setViewport({ width: 1400, height: 900 });
    await page.goto(url);
    return await boardDrawnAt(page, 30000);
  } finally {
    await context.close();
  }
}

// Lighthouse's own run (its defaults: the mobile profile, simulated throttling) in its own
// chromium, through its command line from node_modules, the report read from a file.
const lighthouseCli = new URL('./node_modules/lighthouse/cli/index.js', import.meta.url);
export async function lighthouseRun(url) {
  const folder = mkdtempSync(join(tmpdir(), 'porukane-lighthouse-'));
  try {
    const out = join(folder, 'report.json');
    await new Promise((resolve, reject) => {
      execFile(process.execPath, [fileURLToPath(lighthouseCli), url, '--quiet', '--output=json', `--output-path=${out}`,
        '--chrome-flags=--headless=new --no-sandbox --no-first-run --disable-background-networking --disable-component-update --disable-sync --disable-default-apps --disable-extensions'],
      { env: { ...process.env, CHROME_PATH: chromium }, timeout: 300000, maxBuffer: 1 << 24 },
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

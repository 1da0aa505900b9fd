// The browsers the tests and benchmarks drive, one launcher for each engine: Debian's chromium
// through puppeteer-core (headless), Firefox ESR through the same puppeteer-core over WebDriver
// BiDi (headless), WebKitGTK through its own WebKitWebDriver and MiniBrowser (on the X display
// it is given). Each gives tabs with the same calls:
//   goto(url)                 loads a page
//   run(fn, ...args)          fn's value (awaited), run in the page; fn is a function or its source,
//                             and uses nothing outside itself. In chromium it is no user activation
//                             (the music must wait for a real press)
//   press(x, y, { tap })      a click, or in chromium with `tap` a finger's tap, at CSS pixels of
//                             the viewport
//   screenshot()              PNG bytes of the viewport
//   problems()                what went wrong in the page: the browser's reports, and the
//                             problems probe's where it was put in
//   page                      puppeteer's Page (null in WebKit), for what only chromium does
//   readsWhileBusy            whether run() may be called while a screenshot is taken
//   close()
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer, { KnownDevices, PredefinedNetworkConditions } from 'puppeteer-core';
import { expect, sleep } from './checks.mjs';
import { audioProbe } from './probes.mjs';

export { KnownDevices, PredefinedNetworkConditions };

export const chromiumPath = process.env.PORUKANE_CHROMIUM || '/usr/bin/chromium';
// Chromium's flags, for the tests, the benchmarks and Lighthouse's own run: no sandbox (the
// machines run as root in containers), no GPU, and nothing fetched from another host.
export const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-extensions'];
// The viewport a tab gets unless it asks for another.
const kViewport = { width: 1400, height: 900 };

const call = (fn, args) => `(${fn})(...${JSON.stringify(args)})`;

// Debian's chromium, headless, in a profile of its own that goes with it. `autoplay`: audio may
// start without a user activation; `muted`: the output gets no samples (the figures keep it).
// { browser, version, newTab(options), close() }.
export async function launchChromium({ autoplay = false, muted = true } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'porukane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath, headless: true, userDataDir: profile,
    args: [...chromiumFlags, ...(muted ? ['--mute-audio'] : []),
      `--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'document-user-activation-required'}`],
  });
  return {
    browser,
    version: await browser.version(),
    newTab: (options) => chromiumTab(browser, options),
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab of `owner` (a browser, or one of its contexts: createBrowserContext() is a fresh
// profile). Options: `device` (one of KnownDevices) or `viewport`; `probes`, functions run in each
// document before its own scripts (the audio probe unless told otherwise).
export async function chromiumTab(owner, { device, viewport = kViewport, probes = [audioProbe] } = {}) {
  const page = await owner.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport(viewport);
  const tab = await puppeteerTab(page, probes);
  const cdp = await page.createCDPSession();
  tab.cdp = cdp;
  tab.run = async (fn, ...args) => {
    const r = await cdp.send('Runtime.evaluate',
      { expression: call(fn, args), returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) {
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    }
    return r.result.value;
  };
  return tab;
}

// What chromium's and Firefox's tabs share: the page's reports and requests, and puppeteer's input.
async function puppeteerTab(page, probes) {
  const reported = [];
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('console', (m) => {
    if (m.type() === 'error') reported.push(`console: ${m.text()} (${m.location()?.url || ''})`);
  });
  page.on('pageerror', (e) => reported.push(`page error: ${e.message}`));
  for (const probe of probes) await page.evaluateOnNewDocument(probe);
  const tab = {
    page, requests, readsWhileBusy: true,
    goto: (url, options) => page.goto(url, options),
    run: (fn, ...args) => page.evaluate(call(fn, args)),
    press: (x, y, { tap = false } = {}) => (tap ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
    screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
    problems: async () => [...await pageProblems(tab), ...reported],
    close: () => page.close(),
  };
  return tab;
}

// The problems probe's list, where it was put into the page.
const pageProblems = (tab) => tab.run(() => window.porukaneProblems || []).catch(() => []);

// Firefox ESR, headless, in a profile of its own: one tab, whose close() ends the browser.
export async function launchFirefox({ viewport = kViewport, probes = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'porukane-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: process.env.PORUKANE_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      // Nothing fetched from another host: no updates, telemetry or remote settings.
      'app.update.enabled': false,
      'browser.safebrowsing.update.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      'extensions.getAddons.cache.enabled': false,
    },
  });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const tab = await puppeteerTab(page, probes);
  tab.name = `Firefox ${(await browser.version()).replace(/^firefox\//i, '')}`;
  tab.close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return tab;
}

// A port nobody listens on just now, for WebKitWebDriver.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The WebKitGTK port's own WebDriver server and its MiniBrowser, found where Debian installs them.
function webkitBinaries() {
  const driver = process.env.PORUKANE_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
  const candidates = [process.env.PORUKANE_MINIBROWSER, '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];
  const browser = candidates.find((p) => p && statSync(p, { throwIfNoEntry: false })?.isFile());
  return { driver, browser };
}

// WebKitGTK's MiniBrowser over plain WebDriver HTTP, on the X display in DISPLAY: one tab, whose
// close() ends the browser and its driver. WebDriver has no way to run a script before the page's
// own: probes go in through the server's `inject`. Its window is the viewport's size; the
// viewport is what the page reports.
export async function launchWebKit({ viewport = kViewport } = {}) {
  const { driver, browser } = webkitBinaries();
  if (!browser) throw new Error('no MiniBrowser of webkit2gtk-4.1');
  const port = await freePort();
  const log = [];
  // A process group of its own: the MiniBrowser it starts outlives it unless the group is ended.
  // Without a GPU, WebKitGTK's accelerated compositing goes through Mesa's software GL, and there
  // a canvas drawn by a worker crashed its web process now and then (measured on Xvfb: 3 of 12
  // loads of the floor page, which does nothing but that; 1 in 4 of the game's, idle or played):
  // composited in software instead, none in 20 whole games.
  const server = spawn(driver, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'pipe', 'pipe'], detached: true, env: { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
  });
  const end = () => {
    try {
      process.kill(-server.pid, 'SIGTERM');
    } catch {
      // already gone
    }
  };
  server.stdout.on('data', (d) => log.push(String(d)));
  server.stderr.on('data', (d) => log.push(String(d)));
  const exited = new Promise((resolve) => server.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  const send = async (method, path, body) => {
    const r = await fetch(base + path, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await r.json();
    if (!r.ok || (answer.value && answer.value.error)) {
      const v = answer.value || {};
      const said = log.join('').trim().split('\n').slice(-5).join('\n  ');
      throw new Error(`WebDriver ${method} ${path}: ${v.error} ${v.message}${said ? `\n  the driver said: ${said}` : ''}`);
    }
    return answer.value;
  };
  for (let tries = 0; ; ++tries) {
    try {
      if ((await send('GET', '/status')).ready) break;
    } catch (e) {
      if (tries > 100) {
        end();
        throw new Error(`WebKitWebDriver did not answer: ${e.message}\n${log.join('')}`);
      }
    }
    await sleep(100);
  }
  let session;
  try {
    session = await send('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browser, args: ['--automation'] } } },
    });
  } catch (e) {
    end();
    throw new Error(`${e.message}\n${log.join('')}`);
  }
  const s = `/session/${session.sessionId}`;
  await send('POST', `${s}/timeouts`, { script: 30000, pageLoad: 30000 });
  await send('POST', `${s}/window/rect`, viewport);
  const tab = {
    name: `WebKitGTK ${session.capabilities.browserVersion}`,
    page: null,
    readsWhileBusy: false,
    goto: (url) => send('POST', `${s}/url`, { url }),
    // WebDriver awaits a promise the script returns.
    run: (fn, ...args) => send('POST', `${s}/execute/sync`, { script: `return ${call(fn, args)};`, args: [] }),
    press: (x, y) => send('POST', `${s}/actions`, {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      }],
    }).then(() => send('DELETE', `${s}/actions`)),
    screenshot: async () => Buffer.from(await send('GET', `${s}/screenshot`), 'base64'),
    problems: () => pageProblems(tab),
    close: async () => {
      try {
        await send('DELETE', s);
      } finally {
        end();
        await exited;
      }
    },
  };
  return tab;
}

// Fails with the page's problems (tab.problems()), those that `except` matches left out.
export async function expectNoProblems(tab, except = null) {
  const problems = (await tab.problems()).filter((p) => !except || !except.test(p));
  expect(problems.length === 0, problems.join('\n'));
}

// The site's core checks in the other browser engines: Firefox ESR (through puppeteer-core over
// WebDriver BiDi, headless) and WebKitGTK (its WebKitWebDriver and MiniBrowser, spoken to over
// plain WebDriver HTTP; run under Xvfb). One engine per run:
//
//   node engines_test.mjs firefox|webkit SITE ASSETS [SCREENSHOT.png]
//
// Each check loads the page in a fresh browser and plays it with the engine's own pointer input
// at the cards' positions from window.porukaneBoardState(). The page is served on 127.0.0.1 by
// this test; index.html gets one extra script at the top of its head (hooks.js here), which
// collects the page's errors and puts an analyser before the audio output.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { createServer as createHttpServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { checks, expect, exposedPoint } from './lib.mjs';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [engine, site, assets, screenshotPath] = process.argv.slice(2);
if (!['firefox', 'webkit'].includes(engine) || !site || !assets) {
  console.error('usage: node engines_test.mjs firefox|webkit SITE ASSETS [SCREENSHOT.png]');
  process.exit(2);
}
const kWidth = 1233;
const kHeight = 772;
const kCardBack = 2; // Picture::CardBack; motif m shows picture 3 + m
const kHooksPath = '/porukane-engine-hooks.js';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- The server ------------------------------------------------------------------------------
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.webp': 'image/webp', '.avif': 'image/avif', '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg',
  '.opus': 'audio/ogg', '.mp3': 'audio/mpeg', '.m4a': 'audio/mp4', '.svg': 'image/svg+xml',
};

// Serves SITE, gzip-compressed when the browser asks; index.html gets the hooks script first.
function serve() {
  const hooks = readFileSync(join(here, 'engine_hooks.js'));
  const server = createHttpServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path.endsWith('/') ? `${path}index.html` : path));
    let body = null;
    if (path === kHooksPath) {
      body = hooks;
    } else if (file.startsWith(normalize(site)) && statSync(file, { throwIfNoEntry: false })?.isFile()) {
      body = readFileSync(file);
      if (extname(file) === '.html') {
        const html = body.toString('utf8');
        const tag = `<script src="${kHooksPath}"></script>`;
        const at = /<meta charset[^>]*>/i.exec(html) || /<head[^>]*>/i.exec(html);
        body = Buffer.from(at ? html.slice(0, at.index + at[0].length) + tag + html.slice(at.index + at[0].length) : tag + html);
      }
    }
    if (body === null) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const headers = { 'Content-Type': types[extname(path === kHooksPath ? path : file)] || 'application/octet-stream' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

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

// --- The engines -------------------------------------------------------------------------------
// Each opens a fresh browser with a 1400 x 900 viewport and gives the same calls:
//   goto(url); run(fn, ...args) -> fn's value, run in the page; click(x, y) in CSS pixels of the
//   viewport; screenshot() -> PNG bytes of the viewport; problems() -> what the browser itself
//   reported beyond the page's hooks; close(); readsWhileBusy: whether run() may be called while
//   a screenshot is being taken.

async function openFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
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
  await page.setViewport({ width: 1400, height: 900 });
  const reported = [];
  page.on('console', (m) => { if (m.type() === 'error') reported.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => reported.push(`page error: ${e.message}`));
  return {
    name: `Firefox ${(await browser.version()).replace(/^firefox\//i, '')}`,
    readsWhileBusy: true,
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    run: (fn, ...args) => page.evaluate(fn, ...args),
    click: (x, y) => page.mouse.click(x, y),
    screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
    problems: () => reported,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The WebKitGTK port's own WebDriver server and its MiniBrowser, found where Debian installs them.
function webkitBinaries() {
  const driver = process.env.PORUKANE_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
  const candidates = [process.env.PORUKANE_MINIBROWSER, '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];
  const browser = candidates.find((p) => p && statSync(p, { throwIfNoEntry: false })?.isFile());
  return { driver, browser };
}

async function openWebKit() {
  const { driver, browser } = webkitBinaries();
  if (!browser) throw new Error('no MiniBrowser of webkit2gtk-4.1');
  const port = await freePort();
  const log = [];
  const server = spawn(driver, [`--port=${port}`, '--host=127.0.0.1'], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stdout.on('data', (d) => log.push(String(d)));
  server.stderr.on('data', (d) => log.push(String(d)));
  const exited = new Promise((resolve) => server.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const r = await fetch(base + path, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await r.json();
    if (!r.ok || (answer.value && answer.value.error)) {
      const v = answer.value || {};
      throw new Error(`WebDriver ${method} ${path}: ${v.error} ${v.message}`);
    }
    return answer.value;
  };
  for (let tries = 0; ; ++tries) {
    try {
      if ((await call('GET', '/status')).ready) break;
    } catch (e) {
      if (tries > 100) throw new Error(`WebKitWebDriver did not answer: ${e.message}\n${log.join('')}`);
    }
    await sleep(100);
  }
  let session;
  try {
    session = (await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browser, args: ['--automation'] } } },
    }));
  } catch (e) {
    server.kill();
    throw new Error(`${e.message}\n${log.join('')}`);
  }
  const s = `/session/${session.sessionId}`;
  await call('POST', `${s}/timeouts`, { script: 30000, pageLoad: 30000 });
  await call('POST', `${s}/window/rect`, { width: 1400, height: 900 });
  // The rectangle is the window's; the viewport is what the page reports.
  return {
    name: `WebKitGTK ${session.capabilities.browserVersion}`,
    readsWhileBusy: false,
    goto: (url) => call('POST', `${s}/url`, { url }),
    run: (fn, ...args) => call('POST', `${s}/execute/sync`, {
      script: `return (${fn.toString()}).apply(null, arguments);`, args,
    }),
    click: (x, y) => call('POST', `${s}/actions`, {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      }],
    }).then(() => call('DELETE', `${s}/actions`)),
    screenshot: async () => Buffer.from(await call('GET', `${s}/screenshot`), 'base64'),
    problems: () => [],
    close: async () => {
      try {
        await call('DELETE', s);
      } finally {
        server.kill();
        await exited;
      }
    },
  };
}

// --- The page ----------------------------------------------------------------------------------
// A fresh browser on a fresh server, the page loaded.
async function openSite() {
  const server = await serve();
  let browser;
  try {
    browser = engine === 'firefox' ? await openFirefox() : await openWebKit();
  } catch (e) {
    await server.close();
    throw e;
  }
  const started = Date.now();
  await browser.goto(server.url);
  return {
    browser, server, started,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

// Polls fn in the page until it returns a truthy value; that value, or an error after timeoutMs.
async function waitInPage(browser, what, fn, timeoutMs, ...args) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const v = await browser.run(fn, ...args);
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(50);
  }
}

const state = (browser) => browser.run(() => window.porukaneBoardState());

// The page's own problems (from the hooks) and the browser's reports.
async function problems(browser) {
  const page = await browser.run(() => window.porukaneProblems || ['the hooks script did not run']);
  return [...page, ...browser.problems()];
}

async function boardDrawn(browser) {
  return waitInPage(browser, 'the board-drawn mark and the board state', () => {
    const mark = performance.getEntriesByName('board-drawn')[0];
    const s = typeof window.porukaneBoardState === 'function' ? window.porukaneBoardState() : null;
    return mark && s && s.cards && s.cards.length === 20 ? { drawnAt: mark.startTime } : null;
  }, 30000);
}

// Where the board's canvas lies in the viewport, in CSS pixels, and the device pixel ratio.
const canvasBox = (browser) => browser.run(() => {
  const c = document.querySelector('canvas');
  const r = c.getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height, ratio: window.devicePixelRatio };
});
const toViewport = (box, p) => ({ x: box.x + (p.x * box.w) / kWidth, y: box.y + (p.y * box.h) / kHeight });

// Clicks one of the candidate cards at a point nothing covers, waiting for the cards to drift
// apart when none has one, then for the click to show in the board state (every click this test
// makes changes the picks or the score); the card clicked. A click on the card clicked just
// before waits out the double-click time first.
let lastClicked = { card: -1, at: 0 };
const picks = (s) => `${s.flag} ${s.sel1} ${s.sel2} ${s.scr}`;
async function clickSomeCard(browser, candidates) {
  for (let attempt = 0; attempt < 40; ++attempt) {
    const s = await state(browser);
    const box = await canvasBox(browser);
    for (const i of candidates) {
      const p = exposedPoint(s, i);
      if (!p) continue;
      if (i === lastClicked.card) await sleep(Math.max(0, lastClicked.at + 600 - Date.now()));
      const at = toViewport(box, p);
      await browser.click(at.x, at.y);
      lastClicked = { card: i, at: Date.now() };
      const deadline = Date.now() + 3000;
      while (Date.now() < deadline && picks(await state(browser)) === picks(s)) await sleep(30);
      return i;
    }
    await sleep(250);
  }
  throw new Error(`no exposed point on any of cards ${candidates}`);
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

// The card back as drawn by the artwork, decoded by the browser under test and handed back as a
// PNG (a long array is slow to pass over WebDriver BiDi).
async function cardBack(browser) {
  const url = `data:image/webp;base64,${readFileSync(join(assets, 'card-back.webp')).toString('base64')}`;
  const png = await browser.run((src) => new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      c.getContext('2d').drawImage(img, 0, 0);
      resolve(c.toDataURL('image/png'));
    };
    img.onerror = () => reject(new Error('the card back did not decode'));
    img.src = src;
  }), url);
  const image = decodePng(Buffer.from(png.slice(png.indexOf(',') + 1), 'base64'));
  return { w: image.width, h: image.height, data: image.data };
}

let engineName = engine;
await check('the board drawn: the board-drawn mark, the board state, twenty card backs on the screen', async () => {
  const t = await openSite();
  try {
    engineName = t.browser.name;
    const { drawnAt } = await boardDrawn(t.browser);
    console.log(`  ${engineName}: board-drawn at ${drawnAt.toFixed(0)} ms after navigation (${Date.now() - t.started} ms by this test's clock)`);
    const title = await t.browser.run(() => document.title);
    expect(title === 'ぽるかね', `title ${title}`);
    const s = await state(t.browser);
    expect(s.score === '0' && s.scr === 0 && s.flag === 0 && s.banner === false, `start state ${JSON.stringify(s)}`);
    expect(s.cards.every((c) => c.visible && c.enabled && c.picture === kCardBack),
      `not twenty card backs: ${JSON.stringify(s.cards.map((c) => c.picture))}`);
    const canvas = await t.browser.run(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
    expect(canvas[0] === kWidth && canvas[1] === kHeight, `canvas ${canvas}`);

    // What the screen shows: every card's uncovered part is the card back. The cards drift while
    // the screenshot is taken, so the board state is read before and after it (and meanwhile, where
    // the driver takes a second command then). Between two reads a card took a random walk of
    // (ticks between them) steps of about 2.7 px on each axis: it is looked for around the middle
    // of its two places, as far as half the way between them and three standard deviations of
    // such a walk. A card too little of which is uncovered to tell is not judged. Another
    // screenshot is taken, up to three, while a card is unmatched (a walk may outrun the reach)
    // or fewer than ten have been judged.
    const back = await cardBack(t.browser);
    const box = await canvasBox(t.browser);
    const judged = new Set();
    const matched = new Set();
    let off = [];
    let pixels = null;
    for (let attempt = 0; attempt < 3 && (attempt === 0 || off.length > 0 || judged.size < 10); ++attempt) {
      const states = [await state(t.browser)];
      let shot = null;
      const taking = t.browser.screenshot().then((png) => { shot = png; });
      while (shot === null) {
        if (t.browser.readsWhileBusy) states.push(await state(t.browser));
        await Promise.race([taking, sleep(30)]);
      }
      states.push(await state(t.browser));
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
    const p = await problems(t.browser);
    expect(p.length === 0, p.join('\n'));
  } finally {
    await t.close();
  }
});

await check('play: a click turns a card, the music plays, a whole game to the banner, then silence', async () => {
  const t = await openSite();
  try {
    await boardDrawn(t.browser);
    let s = await state(t.browser);
    console.log(`  music before any click: ${s.music}`);
    expect(['waiting', 'playing'].includes(s.music), `music before any click: ${s.music}`);

    // A card turns.
    const first = await clickSomeCard(t.browser, [...Array(20).keys()]);
    s = await waitInPage(t.browser, 'the first pick', () => {
      const b = window.porukaneBoardState();
      return b.flag === 1 ? b : null;
    }, 3000);
    expect(s.sel1 === first && s.cards[first].picture === 3 + s.cards[first].motif,
      `after one click: ${JSON.stringify({ flag: s.flag, sel1: s.sel1, picture: s.cards[first].picture })}`);

    // The music: the page says it plays, and samples reach the output.
    await waitInPage(t.browser, 'music "playing"', () => window.porukaneBoardState().music === 'playing', 10000);
    await waitInPage(t.browser, 'samples at the output', () => window.porukaneLevel() > 0.01, 10000);

    // A miss: a card of another motif, then the settling click.
    const other = await clickSomeCard(t.browser, s.cards.map((c, i) => i).filter((i) => s.cards[i].motif !== s.cards[first].motif));
    s = await state(t.browser);
    expect(s.flag === 2 && s.sel2 === other, `second pick: ${JSON.stringify({ flag: s.flag, sel2: s.sel2 })}`);
    const third = await clickSomeCard(t.browser, s.cards.map((c, i) => i).filter((i) => i !== first && i !== other));
    s = await state(t.browser);
    expect(s.score === '-5' && s.scr === -5, `after a miss: ${s.score}`);
    expect(s.cards[first].picture === kCardBack && s.cards[other].picture === kCardBack, 'missed cards turn back');
    expect(s.flag === 1 && s.sel1 === third, 'the settling click turns the next first pick');

    // The rest in pairs, each settled by the next click.
    for (let round = 0; round < 40; ++round) {
      s = await state(t.browser);
      const left = s.cards.map((c, i) => i).filter((i) => s.cards[i].enabled);
      if (left.length === 0) break;
      if (s.flag === 0) {
        await clickSomeCard(t.browser, left);
        continue;
      }
      const mate = left.filter((i) => i !== s.sel1 && s.cards[i].motif === s.cards[s.sel1].motif);
      await clickSomeCard(t.browser, mate);
      const before = s.scr;
      s = await state(t.browser);
      expect(s.flag === 2, `second pick of a pair: flag ${s.flag}`);
      const rest = left.filter((i) => i !== s.sel1 && i !== s.sel2);
      await clickSomeCard(t.browser, rest.length ? rest : [s.sel1, s.sel2]);
      s = await state(t.browser);
      expect(s.scr === before + 10 && s.score === String(before + 10), `a pair: ${before} -> ${s.score}`);
    }
    s = await state(t.browser);
    expect(s.cards.every((c) => !c.visible), 'every card taken');
    expect(s.score === String(-5 + 100), `final score ${s.score}`);
    await waitInPage(t.browser, 'the banner', () => window.porukaneBoardState().banner, 3000);

    // The music stops: the page says so and the output stays silent.
    await waitInPage(t.browser, 'music "stopped"', () => window.porukaneBoardState().music === 'stopped', 3000);
    await waitInPage(t.browser, 'silence at the output', () => window.porukaneLevel() === 0, 3000);
    for (let k = 0; k < 10; ++k) {
      const level = await t.browser.run(() => window.porukaneLevel());
      expect(level === 0, `sound after the end: ${level}`);
      await sleep(60);
    }
    const p = await problems(t.browser);
    expect(p.length === 0, p.join('\n'));
  } finally {
    await t.close();
  }
});

finish(engineName);

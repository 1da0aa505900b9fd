// The site in Debian's chromium, headless, driven over the DevTools protocol (puppeteer-core):
// node site_test.mjs SITE ASSETS [SCREENSHOT.png]
//
// The site is served on 127.0.0.1 by a server this test starts and stops. Each check loads the
// page in a fresh browser and plays it with the mouse, or with a finger on an emulated phone; the
// board's state (window.porukaneBoardState()) shows where the cards are and what they hide.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer, { KnownDevices } from 'puppeteer-core';

const [site, assets, screenshotPath] = process.argv.slice(2);
if (!site || !assets) {
  console.error('usage: node site_test.mjs SITE ASSETS [SCREENSHOT.png]');
  process.exit(2);
}
const chromium = process.env.PORUKANE_CHROMIUM || '/usr/bin/chromium';
const kWidth = 1233;
const kHeight = 772;
const kCardBack = 2; // Picture::CardBack
const kCouldNotLoad = /読み込めません/;
// The page's tune: the file its music is made from.
const tuneFile = existsSync(join(site, 'tune.wasm')) ? '/tune.wasm' : '/musicbox.wav';

// --- The server ------------------------------------------------------------------------------
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
  '.jpg': 'image/jpeg', '.gif': 'image/gif', '.webmanifest': 'application/manifest+json',
};

// Serves SITE, gzip-compressed when asked (as most hosts do); `replace` maps a path to other
// bytes, or to null for a 404.
function serve(replace = {}) {
  const served = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    let body = null;
    if (path in replace) {
      body = replace[path];
    } else {
      if (file.startsWith(normalize(site)) && statSync(file, { throwIfNoEntry: false })?.isFile())
        body = readFileSync(file);
    }
    if (body === null) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    served.push({ path, bytes: body.length });
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      served,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

// --- The browser ----------------------------------------------------------------------------
// Every output node of the page's audio goes through an analyser on its way to the speakers,
// so the test can see whether samples reach the output.
function watchAudioOutput() {
  const connect = AudioNode.prototype.connect;
  window.porukaneAudio = [];
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      connect.call(analyser, target, ...rest);
      window.porukaneAudio.push(analyser);
      return target;
    }
    return connect.call(this, target, ...rest);
  };
  window.porukaneLevel = () => {
    let peak = 0;
    const samples = new Float32Array(2048);
    for (const analyser of window.porukaneAudio) {
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    return peak;
  };
}

async function openPage({ replace = {}, autoplay = true, extraArgs = [], viewport, device, before } = {}) {
  const server = await serve(replace);
  const profile = mkdtempSync(join(tmpdir(), 'porukane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--mute-audio',
      autoplay ? '--autoplay-policy=no-user-gesture-required' : '--autoplay-policy=document-user-activation-required',
      ...extraArgs],
  });
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport(viewport || { width: 1400, height: 900 });
  const requests = [];
  const problems = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(watchAudioOutput);
  if (before) await page.evaluateOnNewDocument(before);
  const close = async () => {
    await browser.close();
    await server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { page, server, requests, problems, close };
}

// Evaluates an expression in the page without counting as the player's activation, as
// puppeteer's own evaluate() would: the music must wait for a real click or tap.
const sessions = new WeakMap();
async function look(page, expression) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const r = await sessions.get(page).send('Runtime.evaluate',
    { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}

// Waits until the expression holds in the page.
async function until(page, expression, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (!(await look(page, expression))) {
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${expression}`);
    await sleep(50);
  }
}

const boardShown = (page) => until(page, "!!window.porukaneBoardState && window.porukaneBoardState() !== null && performance.getEntriesByName('board-drawn', 'mark').length === 1", 20000);

// The board state: a read asks the drawing worker for one each frame for a while, so the second
// read, a few frames later, is at most a frame old.
async function state(page) {
  await look(page, 'window.porukaneBoardState()');
  await sleep(60);
  return look(page, 'window.porukaneBoardState()');
}

// The music under way (the hint line gone, so the board has the whole page): a key pressed lets
// the browser start it.
async function startMusic(page) {
  await page.keyboard.press('KeyA');
  await page.waitForFunction(() => window.porukaneSound && porukaneSound.state === 'playing',
    { timeout: 10000, polling: 50 });
}

// A point of card i that no card above it covers (box(0) is on top), in client pixels.
function exposedPoint(s, i) {
  const c = s.cards[i];
  for (let fy = 0.5; fy > 0.05; fy -= 0.1) {
    for (const sy of [1, -1]) {
      for (let fx = 0.5; fx > 0.05; fx -= 0.1) {
        for (const sx of [1, -1]) {
          const x = c.x + c.w * (0.5 + sx * (0.5 - fx) * 0.8);
          const y = c.y + c.h * (0.5 + sy * (0.5 - fy) * 0.8);
          const covered = s.cards.some((o, j) => j < i && o.visible &&
            x >= o.x - 12 && x < o.x + o.w + 12 && y >= o.y - 12 && y < o.y + o.h + 12);
          if (!covered) return { x, y };
        }
      }
    }
  }
  return null;
}

// Client pixels to the page's, through the canvas's scale.
async function toPage(page, p) {
  const box = await look(page, `(r => ({ x: r.x, y: r.y, w: r.width, h: r.height }))(
    document.getElementById('canvas').getBoundingClientRect())`);
  return { x: box.x + (p.x * box.w) / kWidth, y: box.y + (p.y * box.h) / kHeight };
}

// Clicks card i at a point nothing covers, with the mouse or (tap) a finger; false when no such
// point exists just now. Clicks far enough apart in time that the game never sees a double-click.
async function clickCard(page, i, tap = false) {
  const s = await state(page);
  const p = exposedPoint(s, i);
  if (!p) return false;
  const at = await toPage(page, p);
  if (tap) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
  await sleep(550);
  return true;
}

async function clickSomeCard(page, candidates, tap = false) {
  for (let attempt = 0; attempt < 40; ++attempt) {
    for (const i of candidates) if (await clickCard(page, i, tap)) return i;
    await sleep(250); // let the cards drift apart
  }
  throw new Error(`no exposed point on any of cards ${candidates}`);
}

// The first of the candidates with a point nothing covers, and that point in the page's pixels.
async function exposedCard(page, candidates) {
  for (let attempt = 0; attempt < 40; ++attempt) {
    const s = await state(page);
    for (const i of candidates) {
      const p = exposedPoint(s, i);
      if (p) return { card: i, at: await toPage(page, p) };
    }
    await sleep(250);
  }
  throw new Error(`no exposed point on any of cards ${candidates}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The board state and the board's pixels as shown, of one frame: the worker that draws is held
// in the debugger meanwhile, so no frame is drawn between the two. The canvas must be shown at its
// own size (one CSS pixel a canvas pixel, at a device scale of 1).
async function stateAndPixels(page) {
  const workers = page.workers();
  if (workers.length !== 1) throw new Error(`${workers.length} workers: the board is drawn on the page`);
  const debug = workers[0].client;
  await state(page); // the worker sends each frame's state from now on
  await debug.send('Debugger.enable');
  await debug.send('Debugger.pause');
  try {
    await sleep(300); // the last frame's state has arrived and the frame is on the screen
    const s = await state(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    if (Math.abs(box.width - kWidth) > 0.5 || Math.abs(box.height - kHeight) > 0.5)
      throw new Error(`the canvas is shown at ${box.width} x ${box.height}`);
    const png = await page.screenshot({ clip: box, encoding: 'base64' });
    const pixels = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      c.getContext('2d').drawImage(img, 0, 0);
      return Array.from(c.getContext('2d').getImageData(0, 0, img.width, img.height).data);
    }, `data:image/png;base64,${png}`);
    return [s, pixels];
  } finally {
    await debug.send('Debugger.resume');
    await debug.send('Debugger.disable');
  }
}

// A picture file's pixels, decoded by the browser.
async function picturePixels(page, file, type) {
  const url = `data:${type};base64,${readFileSync(join(assets, file)).toString('base64')}`;
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    c.getContext('2d').drawImage(img, 0, 0);
    return { w: img.width, h: img.height, data: Array.from(c.getContext('2d').getImageData(0, 0, img.width, img.height).data) };
  }, url);
}

// --- The checks ------------------------------------------------------------------------------
const results = [];
const only = process.env.PORUKANE_ONLY ? new RegExp(process.env.PORUKANE_ONLY) : null;
async function check(name, body) {
  if (only && !only.test(name)) return;
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`PASS ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

await check('the page: title, no translation, canvas, board, twenty card backs and a score of 0', async () => {
  // The board at its own size: the page is as big as the canvas.
  const t = await openPage({ viewport: { width: kWidth, height: kHeight } });
  try {
    const started = Date.now();
    await t.page.goto(t.server.url);
    await boardShown(t.page);
    console.log(`  navigation to board: ${Date.now() - started} ms (with the check's polling)`);
    expect((await t.page.title()) === 'ぽるかね', `title ${await t.page.title()}`);
    const root = await t.page.evaluate(() => [document.documentElement.lang,
      document.documentElement.getAttribute('translate'), document.documentElement.translate]);
    expect(root[0] === 'ja' && root[1] === 'no' && root[2] === false, `<html> lang, translate: ${root}`);
    const size = await t.page.evaluate(() => [canvas.width, canvas.height]);
    expect(size[0] === kWidth && size[1] === kHeight, `canvas ${size}`);
    const icon = await t.page.evaluate(() => document.querySelector('link[rel=icon]').href);
    expect(icon.endsWith('/favicon.png'), `icon ${icon}`);

    await startMusic(t.page);
    const [s, pixels] = await stateAndPixels(t.page);
    if (screenshotPath) await t.page.screenshot({ path: screenshotPath });
    expect(s.music === 'playing', `music ${s.music}`);
    expect(s.score === '0' && s.scr === 0 && s.flag === 0, `start state ${JSON.stringify(s)}`);
    const back = await picturePixels(t.page, 'card-back.jpg', 'image/jpeg');
    const board = await picturePixels(t.page, 'board.jpg', 'image/jpeg');
    const at = (x, y) => (y * kWidth + x) * 4;
    const diff = (a, ai, b, bi) =>
      (Math.abs(a[ai] - b[bi]) + Math.abs(a[ai + 1] - b[bi + 1]) + Math.abs(a[ai + 2] - b[bi + 2])) / 3;
    const covered = (x, y, below) => s.cards.some((o, j) => j < below && o.visible &&
      x >= Math.round(o.x) && x < Math.round(o.x) + o.w && y >= Math.round(o.y) && y < Math.round(o.y) + o.h);

    // Twenty cards, each showing the card back wherever no card above covers it.
    let backs = 0;
    for (let i = 0; i < 20; ++i) {
      const c = s.cards[i];
      if (!c.visible || c.picture !== kCardBack) continue;
      let sum = 0, n = 0;
      for (let y = 0; y < c.h; y += 3) {
        for (let x = 0; x < c.w; x += 3) {
          const px = Math.round(c.x) + x, py = Math.round(c.y) + y;
          if (px >= kWidth || py >= kHeight || covered(px, py, i)) continue;
          sum += diff(pixels, at(px, py), back.data, (y * back.w + x) * 4);
          ++n;
        }
      }
      if (n === 0 || sum / n < 8) ++backs;
      else console.log(`  card ${i}: mean difference ${(sum / n).toFixed(1)} from the card back`);
    }
    expect(backs === 20, `${backs} of 20 cards show the card back`);

    // The board around them.
    const boxes = [s.label, s.scoreBox];
    let sum = 0, n = 0;
    for (let y = 0; y < kHeight; y += 4) {
      for (let x = 0; x < kWidth; x += 4) {
        if (covered(x, y, 20) || boxes.some((b) => x >= b.x - 2 && x < b.x + b.w + 2 && y >= b.y - 2 && y < b.y + b.h + 2)) continue;
        sum += diff(pixels, at(x, y), board.data, (y * board.w + x) * 4);
        ++n;
      }
    }
    expect(n > 1000 && sum / n < 8, `the background differs from the board by ${(sum / n).toFixed(1)}`);

    // "0" in blue in the white score box, one glyph wide.
    const b = s.scoreBox;
    let blue = 0, minX = Infinity, maxX = -Infinity;
    for (let y = Math.ceil(b.y); y < b.y + b.h; ++y) {
      for (let x = Math.ceil(b.x); x < b.x + b.w; ++x) {
        const i = at(x, y);
        if (pixels[i + 2] > 180 && pixels[i] < 90 && pixels[i + 1] < 90) {
          ++blue;
          minX = Math.min(minX, x);
          maxX = Math.max(maxX, x);
        }
      }
    }
    expect(blue > 15 && maxX - minX < 20, `score box: ${blue} blue pixels over ${maxX - minX} px`);
    expect(t.problems.length === 0, t.problems.join('\n'));
  } finally {
    await t.close();
  }
});

await check('clicks: a card turns, a miss scores -5, a pair +10, with music that stops at the end', async () => {
  const t = await openPage();
  try {
    await t.page.goto(t.server.url);
    await boardShown(t.page);
    let s = await state(t.page);

    // A card turns.
    const first = await clickSomeCard(t.page, [...Array(20).keys()]);
    s = await state(t.page);
    expect(s.flag === 1 && s.sel1 === first && s.cards[first].picture === 3 + s.cards[first].motif,
      `after one click: ${JSON.stringify({ flag: s.flag, sel1: s.sel1, pic: s.cards[first].picture })}`);

    // A miss: a card of another motif, then the settling click.
    const other = await clickSomeCard(t.page, s.cards.map((c, i) => i).filter((i) => s.cards[i].motif !== s.cards[first].motif));
    s = await state(t.page);
    expect(s.flag === 2 && s.sel2 === other, `second pick: ${JSON.stringify({ flag: s.flag, sel2: s.sel2 })}`);
    const third = await clickSomeCard(t.page, s.cards.map((c, i) => i).filter((i) => i !== first && i !== other));
    s = await state(t.page);
    expect(s.score === '-5' && s.scr === -5, `after a miss: ${s.score}`);
    expect(s.cards[first].picture === kCardBack && s.cards[other].picture === kCardBack, 'missed cards turn back');
    expect(s.flag === 1 && s.sel1 === third, 'the settling click turns the next first pick');

    // The music plays.
    await t.page.waitForFunction(() => window.porukaneLevel() > 0.01, { timeout: 10000, polling: 50 });

    // Play the rest: pairs only, each settled by the next click.
    for (let round = 0; round < 40; ++round) {
      s = await state(t.page);
      const left = s.cards.map((c, i) => i).filter((i) => s.cards[i].enabled);
      if (left.length === 0) break;
      if (s.flag === 0) { await clickSomeCard(t.page, left); continue; }
      if (s.flag === 1) {
        const mate = left.filter((i) => i !== s.sel1 && s.cards[i].motif === s.cards[s.sel1].motif);
        await clickSomeCard(t.page, mate);
        const before = s.scr;
        s = await state(t.page);
        expect(s.flag === 2, 'second pick of a pair');
        const rest = left.filter((i) => i !== s.sel1 && i !== s.sel2);
        await clickSomeCard(t.page, rest.length ? rest : [s.sel1, s.sel2]);
        s = await state(t.page);
        expect(s.scr === before + 10 && s.score === String(before + 10), `a pair: ${before} -> ${s.score}`);
      }
    }
    s = await state(t.page);
    expect(s.cards.every((c) => !c.visible), 'every card taken');
    expect(s.score === String(-5 + 100), `final score ${s.score}`);
    await t.page.waitForFunction(() => window.porukaneBoardState().banner, { timeout: 2000, polling: 20 });

    // And the music stops: silence at the output for a while.
    await t.page.waitForFunction(() => window.porukaneLevel() === 0, { timeout: 3000, polling: 50 });
    for (let k = 0; k < 10; ++k) {
      const level = await t.page.evaluate(() => window.porukaneLevel());
      expect(level === 0, `sound after the end: ${level}`);
      await sleep(60);
    }

    for (const url of t.requests) {
      const u = new URL(url);
      // blob: the worker's script, made in the page
      const host = u.protocol === 'blob:' ? new URL(u.pathname).hostname : u.hostname;
      expect(u.protocol === 'data:' || host === '127.0.0.1', `a request left 127.0.0.1: ${url}`);
    }
    expect((await state(t.page)).music === 'stopped', 'the music is not stopped');
    const wanted = ['/', '/porukane.js', '/core.wasm', '/board.jpg', '/card-back.jpg', '/motif-0.gif',
      '/motif-1.gif', '/motif-2.gif', '/motif-3.gif', '/motif-4.gif', '/banner.jpg', '/score-gothic.ttf',
      '/sound.js', tuneFile, '/favicon.png'];
    const got = new Set(t.requests.map((u) => new URL(u).pathname));
    for (const w of wanted) expect(got.has(w), `${w} was not fetched`);
    expect(t.problems.length === 0, t.problems.join('\n'));
  } finally {
    await t.close();
  }
});

await check('the click rules: a double-click counts once, a release off the card is no click', async () => {
  const t = await openPage();
  try {
    await t.page.goto(t.server.url);
    await boardShown(t.page);
    const first = await clickSomeCard(t.page, [...Array(20).keys()]);
    let s = await state(t.page);
    const others = s.cards.map((c, i) => i).filter((i) => i !== first);

    // Pressed on a card, released far from it: nothing.
    let i = others.find((k) => exposedPoint(s, k));
    let p = await toPage(t.page, exposedPoint(s, i));
    await t.page.mouse.move(p.x, p.y);
    await t.page.mouse.down();
    const away = await toPage(t.page, { x: s.scoreBox.x + 5, y: s.scoreBox.y + 5 });
    await t.page.mouse.move(away.x, away.y, { steps: 3 });
    await t.page.mouse.up();
    await sleep(550);
    s = await state(t.page);
    expect(s.flag === 1 && s.sel1 === first, `a release off the card clicked: ${s.flag}`);

    // A double-click on a second card: it turns, and its second press does not settle the picks.
    s = await state(t.page);
    i = others.find((k) => exposedPoint(s, k));
    p = await toPage(t.page, exposedPoint(s, i));
    await t.page.mouse.click(p.x, p.y, { count: 2 });
    await sleep(550);
    s = await state(t.page);
    expect(s.flag === 2 && s.sel2 === i && s.scr === 0, `after a double-click: flag ${s.flag}, score ${s.scr}`);
    expect(t.problems.length === 0, t.problems.join('\n'));
  } finally {
    await t.close();
  }
});

await check('a smaller, zoomed page, then resized: the board scales with its aspect kept and clicks follow', async () => {
  const t = await openPage({ viewport: { width: 700, height: 700, deviceScaleFactor: 1.5 } });
  try {
    await t.page.goto(t.server.url);
    await boardShown(t.page);
    await startMusic(t.page);
    const box = await t.page.evaluate(() => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, cw: canvas.width, ch: canvas.height };
    });
    expect(Math.abs(box.w - 700) < 1 && Math.abs(box.h - (700 * kHeight) / kWidth) < 1.5,
      `canvas shown at ${box.w} x ${box.h}`);
    expect(Math.abs(box.y - (700 - box.h) / 2) < 1, `not centred: top ${box.y}`);
    expect(box.cw === kWidth && box.ch === kHeight, `canvas ${box.cw} x ${box.ch}`);
    const bg = await t.page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    expect(bg === 'rgb(0, 0, 0)', `background ${bg}`);
    const first = await clickSomeCard(t.page, [...Array(20).keys()]);
    let s = await state(t.page);
    expect(s.flag === 1 && s.sel1 === first, `the scaled click missed: flag ${s.flag}, sel1 ${s.sel1} vs ${first}`);

    // Resized while playing, now wider than the board: letterboxed left and right, clicks follow.
    await t.page.setViewport({ width: 1500, height: 600, deviceScaleFactor: 1 });
    await sleep(300);
    const wide = await t.page.evaluate(() => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, w: r.width, h: r.height };
    });
    expect(Math.abs(wide.h - 600) < 1 && Math.abs(wide.w - (600 * kWidth) / kHeight) < 1.5 &&
      Math.abs(wide.x - (1500 - wide.w) / 2) < 1, `resized canvas ${JSON.stringify(wide)}`);
    const second = await clickSomeCard(t.page, [...Array(20).keys()].filter((i) => i !== first));
    s = await state(t.page);
    expect(s.flag === 2 && s.sel2 === second, `after the resize the click missed: flag ${s.flag}, sel2 ${s.sel2} vs ${second}`);
  } finally {
    await t.close();
  }
});

await check('ticks: 64 a second by the page\'s clock, none caught up after a hidden spell', async () => {
  const t = await openPage();
  try {
    await t.page.goto(t.server.url);
    await boardShown(t.page);
    // The board state comes from the drawing worker once a frame: each sample is taken as a new
    // one arrives, so that the time read goes with the ticks read.
    const sample = () => t.page.evaluate(() => new Promise((resolve) => {
      const before = window.porukaneBoardState().ticks;
      const started = performance.now();
      const poll = () => {
        const ticks = window.porukaneBoardState().ticks;
        if (ticks !== before || performance.now() - started > 500) resolve([performance.now(), ticks]);
        else setTimeout(poll, 1);
      };
      poll();
    }));
    const [t0, n0] = await sample();
    await sleep(3000);
    const [t1, n1] = await sample();
    const rate = ((n1 - n0) * 1000) / (t1 - t0);
    console.log(`  ${rate.toFixed(1)} ticks a second`);
    // At most 64 a second: a frame runs the ticks due by then, up to four, so a sample may count
    // up to a frame's worth of ticks ahead of the time it reads (and one more in rounding).
    // Frames a loaded machine skips may drop a few.
    expect(n1 - n0 <= ((t1 - t0) * 64) / 1000 + 5 && rate >= 48,
      `${rate.toFixed(1)} ticks a second: ${n1 - n0} ticks in ${(t1 - t0).toFixed(0)} ms`);

    // Another tab in front: this one is hidden and gets no frames. Back in front, the ticks it
    // missed are not caught up in a burst.
    const other = await t.page.browser().newPage();
    await other.bringToFront();
    await sleep(300);
    expect(await t.page.evaluate(() => document.visibilityState === 'hidden'), 'the tab is not hidden');
    const [, before] = await sample();
    await sleep(2000);
    const [t2, during] = await sample();
    await t.page.bringToFront();
    await other.close();
    await t.page.waitForFunction(() => document.visibilityState === 'visible');
    await sleep(300);
    const [t3, after] = await sample();
    // Caught up, the 2 s hidden would come to 128 ticks more than the time since allows.
    const allowed = ((t3 - t2) * 64) / 1000 + 4 + 2;
    expect(during - before <= 10, `${during - before} ticks while hidden`);
    expect(after - during <= allowed, `${after - during} ticks on coming back, ${allowed.toFixed(0)} allowed`);
  } finally {
    await t.close();
  }
});

await check('sound held back until the first click: the line says so, then goes once the audio runs', async () => {
  const t = await openPage({ autoplay: false });
  try {
    // Puppeteer's own evaluate() runs as a user gesture, which would let the sound play: this
    // check looks through the protocol without one until it clicks.
    const cdp = await t.page.createCDPSession();
    const look = async (expression) => (await cdp.send('Runtime.evaluate',
      { expression, returnByValue: true, userGesture: false })).result.value;
    await t.page.goto(t.server.url);
    const deadline = Date.now() + 20000;
    while (!(await look("!!(window.porukaneSound && porukaneSound.state === 'waiting')"))) {
      expect(Date.now() < deadline, 'the music never asked to play');
      await sleep(100);
    }
    await sleep(1000);
    expect(!(await look('navigator.userActivation.hasBeenActive')), 'the page counts as clicked');
    expect((await look('porukaneSound.state')) === 'waiting', 'sound not held back');
    const line = "(e => e.hidden ? '' : e.textContent)(document.getElementById('sound'))";
    const text = await look(line);
    expect(/クリック/.test(text) && /music/i.test(text), `the line: "${text}"`);
    expect((await look('window.porukaneLevel()')) === 0, 'music before any click');
    // The line lies below the board, not over it.
    const [canvasBox, lineBox] = await look(`[document.getElementById('canvas'), document.getElementById('sound')]
      .map((e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom }; })`);
    expect(lineBox.top >= canvasBox.bottom - 0.5, `the line (${JSON.stringify(lineBox)}) covers the board (${JSON.stringify(canvasBox)})`);

    await clickSomeCard(t.page, [...Array(20).keys()]);
    await t.page.waitForFunction(() => window.porukaneLevel() > 0.01, { timeout: 10000, polling: 50 });
    expect((await look('porukaneSound.state')) === 'playing', 'the music plays but its state says otherwise');
    expect((await look(line)) === '', 'the line stayed once the music played');
  } finally {
    await t.close();
  }
});

// What the page's tune is made from, broken three ways.
const tuneBytes = readFileSync(join(site, tuneFile));
for (const [name, replacement] of [['missing (404)', null], ['not what it should be', Buffer.from('RIFF\x04\x00\x00\x00WAVE', 'latin1')],
  ['truncated', tuneBytes.subarray(0, Math.floor(tuneBytes.length / 3))]]) {
  await check(`the tune ${name}: silence, and the game plays on`, async () => {
    const t = await openPage({ replace: { [tuneFile]: replacement } });
    try {
      await t.page.goto(t.server.url);
      await boardShown(t.page);
      const first = await clickSomeCard(t.page, [...Array(20).keys()]);
      await t.page.waitForFunction(() => window.porukaneSound.state === 'silent', { timeout: 10000, polling: 50 });
      await sleep(1000);
      const s = await state(t.page);
      expect(s.flag === 1 && s.sel1 === first, 'the click did not turn the card');
      expect(s.music === 'silent', `music ${s.music}`);
      expect((await t.page.evaluate(() => window.porukaneLevel())) === 0, 'sound from a bad tune');
      const trouble = await t.page.evaluate(() => !!document.getElementById('trouble'));
      expect(!trouble, 'the page says the game could not be loaded');
      const hint = await t.page.evaluate(() => document.getElementById('sound').hidden);
      expect(hint, 'the music hint stays with no music to come');
      // The browser reports the 404 itself, and a tune it cannot decode; nothing else may go wrong.
      const others = t.problems.filter((p) => !(replacement === null && /404/.test(p)) &&
        !/decod|audio/i.test(p));
      expect(others.length === 0, others.join('\n'));
    } finally {
      await t.close();
    }
  });
}

for (const [file, replacement] of [['/board.jpg', null], ['/card-back.jpg', Buffer.from('not a JPEG')],
  ['/motif-2.gif', null], ['/banner.jpg', Buffer.from('GIF89a')], ['/core.wasm', Buffer.from('\0asm')]]) {
  await check(`${file} ${replacement ? 'broken' : 'missing'}: one line instead of the board`, async () => {
    const t = await openPage({ replace: { [file]: replacement } });
    try {
      await t.page.goto(t.server.url);
      await t.page.waitForSelector('#trouble', { timeout: 10000 });
      await sleep(500);
      const text = await t.page.evaluate(() => document.getElementById('trouble').textContent);
      expect(kCouldNotLoad.test(text) && /could not be loaded/.test(text), `the line: ${text}`);
      const left = await t.page.evaluate(() => [!!document.getElementById('canvas'),
        window.porukaneBoardState(), document.querySelectorAll('.line:not([hidden])').length]);
      expect(!left[0] && left[1] === null && left[2] === 1, `left on the page: canvas ${left[0]}, state ${left[1]}, lines ${left[2]}`);
    } finally {
      await t.close();
    }
  });
}

// --- On a phone: emulated, played with a finger, under the browser's default autoplay policy ----
const phones = [['Pixel 5', 'Pixel 5'], ['iPhone 13', 'iPhone 13']];
const screenshotAs = (suffix) => screenshotPath && screenshotPath.replace(/(\.png)?$/, `-${suffix}.png`);

for (const [phone, deviceName] of phones) {
  for (const orientation of ['portrait', 'landscape']) {
    const device = KnownDevices[orientation === 'portrait' ? deviceName : `${deviceName} landscape`];
    await check(`${phone}, ${orientation}: the board fits beside the hint line, a tap turns a card once and starts the music`, async () => {
      const t = await openPage({ device, autoplay: false });
      try {
        const cdp = await t.page.createCDPSession();
        const look = async (expression) => (await cdp.send('Runtime.evaluate',
          { expression, returnByValue: true, userGesture: false })).result.value;
        await t.page.goto(t.server.url);
        await boardShown(t.page);
        await until(t.page, "!document.getElementById('sound').hidden");
        await sleep(300);
        const page = await look(`(() => {
          const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
          const body = getComputedStyle(document.body);
          return { w: innerWidth, h: innerHeight, canvas: box(document.getElementById('canvas')),
            line: box(document.getElementById('sound')), text: document.getElementById('sound').textContent,
            scrollW: document.scrollingElement.scrollWidth, scrollH: document.scrollingElement.scrollHeight,
            touchAction: body.touchAction, userSelect: body.userSelect || body.webkitUserSelect,
            music: porukaneSound.state, active: navigator.userActivation.hasBeenActive };
        })()`);
        const c = page.canvas;
        console.log(`  ${page.w} x ${page.h}: board ${c.w.toFixed(0)} x ${c.h.toFixed(0)} at ${c.x.toFixed(0)},${c.y.toFixed(0)}; line ${page.line.h.toFixed(0)} px high`);
        expect(Math.abs(c.w / c.h - kWidth / kHeight) < 0.01, `aspect ${c.w} x ${c.h}`);
        expect(Math.abs(c.x - (page.w - c.w) / 2) < 1 && c.x >= -0.5 && c.y >= -0.5, `not centred: ${JSON.stringify(c)}`);
        expect(Math.abs(c.w - page.w) < 1 || Math.abs(c.y + c.h - page.line.y) < 1 ||
          Math.abs(c.y - (page.line.y - c.h) / 2) < 1, `the board does not fill what the line leaves: ${JSON.stringify(page)}`);
        expect(page.line.y >= c.y + c.h - 0.5 && page.line.y + page.line.h <= page.h + 0.5,
          `the hint line ${JSON.stringify(page.line)} is not below the board ${JSON.stringify(c)}`);
        expect(/タップ/.test(page.text) && !/クリック/.test(page.text), `the line: ${page.text}`);
        expect(/横向き/.test(page.text) === (orientation === 'portrait'), `the line in ${orientation}: ${page.text}`);
        expect(page.scrollW <= page.w && page.scrollH <= page.h, `the page scrolls: ${page.scrollW} x ${page.scrollH}`);
        expect(page.touchAction === 'none' && page.userSelect === 'none', `touch-action ${page.touchAction}, user-select ${page.userSelect}`);
        expect(page.music === 'waiting' && !page.active, `before any tap: music ${page.music}, activation ${page.active}`);
        if (screenshotPath && phone === phones[0][0]) await t.page.screenshot({ path: screenshotAs(orientation) });
        expect((await look('window.porukaneLevel()')) === 0, 'music before any tap');

        // One tap on a card: it turns, once; a second card tapped turns as the second pick, and
        // neither tap counts twice (a second click would settle the picks and change the score).
        const first = await clickSomeCard(t.page, [...Array(20).keys()], true);
        let s = await state(t.page);
        expect(s.flag === 1 && s.sel1 === first && s.cards[first].picture === 3 + s.cards[first].motif,
          `after a tap: ${JSON.stringify({ flag: s.flag, sel1: s.sel1, picture: s.cards[first].picture })}`);
        const second = await clickSomeCard(t.page, [...Array(20).keys()].filter((i) => i !== first), true);
        s = await state(t.page);
        expect(s.flag === 2 && s.sel2 === second && s.scr === 0, `after a second tap: flag ${s.flag}, sel2 ${s.sel2}, score ${s.scr}`);

        // The first tap let the audio start: it runs, and the line has gone, the board grown.
        await t.page.waitForFunction(() => window.porukaneLevel() > 0.01, { timeout: 10000, polling: 50 });
        expect((await look('porukaneSound.state')) === 'playing', 'the music sounds but its state says otherwise');
        expect(await look("document.getElementById('sound').hidden"), 'the line stayed once the music played');
        const grown = await look(`(r => ({ w: r.width, h: r.height }))(document.getElementById('canvas').getBoundingClientRect())`);
        expect(grown.w >= c.w - 0.5 && (Math.abs(grown.w - page.w) < 1 || Math.abs(grown.h - page.h) < 1),
          `the board after the line went: ${JSON.stringify(grown)} in ${page.w} x ${page.h}`);
        expect(t.problems.length === 0, t.problems.join('\n'));
      } finally {
        await t.close();
      }
    });
  }

  await check(`${phone}: two quick taps on two cards turn both; a double tap on a card is a double-click`, async () => {
    const t = await openPage({ device: KnownDevices[`${deviceName} landscape`] });
    try {
      await t.page.goto(t.server.url);
      await boardShown(t.page);
      await startMusic(t.page);
      const all = [...Array(20).keys()];
      let a, b;
      for (let attempt = 0; attempt < 40 && !b; ++attempt) {
        a = await exposedCard(t.page, all);
        const s = await state(t.page);
        const i = all.find((k) => k !== a.card && exposedPoint(s, k));
        if (i !== undefined) b = { card: i, at: await toPage(t.page, exposedPoint(s, i)) };
      }
      await t.page.touchscreen.tap(a.at.x, a.at.y);
      await t.page.touchscreen.tap(b.at.x, b.at.y);
      await sleep(600);
      let s = await state(t.page);
      expect(s.flag === 2 && s.sel1 === a.card && s.sel2 === b.card && s.scr === 0,
        `two quick taps on ${a.card} and ${b.card}: flag ${s.flag}, picks ${s.sel1} ${s.sel2}, score ${s.scr}`);

      // A third card settles the picks and becomes the first pick; then a double tap on a fourth:
      // its first tap turns it, its second is the second press of a double-click and settles nothing.
      const third = await clickSomeCard(t.page, all.filter((i) => i !== a.card && i !== b.card), true);
      s = await state(t.page);
      const scored = s.scr;
      expect(s.flag === 1 && s.sel1 === third && (scored === -5 || scored === 10), `the settling tap: flag ${s.flag}, score ${s.scr}`);
      const d = await exposedCard(t.page, all.filter((i) => s.cards[i].enabled && i !== third));
      await t.page.touchscreen.tap(d.at.x, d.at.y);
      await t.page.touchscreen.tap(d.at.x, d.at.y);
      await sleep(600);
      s = await state(t.page);
      expect(s.flag === 2 && s.sel1 === third && s.sel2 === d.card && s.scr === scored,
        `after a double tap on ${d.card}: flag ${s.flag}, picks ${s.sel1} ${s.sel2}, score ${s.scr}`);
      expect(t.problems.length === 0, t.problems.join('\n'));
    } finally {
      await t.close();
    }
  });
}

await check('a browser that cannot hand a canvas to a worker: the board is drawn and played on the page', async () => {
  const t = await openPage({ before: () => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; } });
  try {
    await t.page.goto(t.server.url);
    await boardShown(t.page);
    expect(t.page.workers().length === 0, `${t.page.workers().length} workers`);
    // The canvas is the page's own here: its pixels show the card back where card 0 lies on top.
    // The board state that the page holds may be a frame or two behind what the canvas shows (a
    // card moves up to 7 px a tick): the 5 x 5 pixels at card 0's centre are looked for in the
    // card back within 10 px of its own centre.
    await t.page.evaluate(() => window.porukaneBoardState());  // fresh states from now on
    await sleep(200);
    const [s, patch] = await t.page.evaluate(() => {
      const st = window.porukaneBoardState();
      const c = st.cards[0];
      const d = document.getElementById('canvas').getContext('2d')
        .getImageData(Math.round(c.x + c.w / 2) - 2, Math.round(c.y + c.h / 2) - 2, 5, 5).data;
      return [st, Array.from(d)];
    });
    const back = await picturePixels(t.page, 'card-back.jpg', 'image/jpeg');
    let diff = Infinity;
    for (let dy = -10; dy <= 10; ++dy) {
      for (let dx = -10; dx <= 10; ++dx) {
        let sum = 0;
        for (let y = 0; y < 5; ++y) {
          for (let x = 0; x < 5; ++x) {
            const b = ((back.h / 2 - 2 + dy + y) * back.w + back.w / 2 - 2 + dx + x) * 4;
            for (let k = 0; k < 3; ++k) sum += Math.abs(patch[(y * 5 + x) * 4 + k] - back.data[b + k]);
          }
        }
        diff = Math.min(diff, sum / 75);
      }
    }
    expect(s.cards[0].picture === kCardBack && diff < 12, `card 0's centre differs from the card back by ${diff}`);
    const first = await clickSomeCard(t.page, [...Array(20).keys()]);
    const after = await state(t.page);
    expect(after.flag === 1 && after.sel1 === first, `the click: flag ${after.flag}, sel1 ${after.sel1} vs ${first}`);
    expect(t.problems.length === 0, t.problems.join('\n'));
  } finally {
    await t.close();
  }
});

await check('a browser without WebAssembly: one line instead of a blank canvas', async () => {
  const t = await openPage({ before: () => { delete window.WebAssembly; } });
  try {
    await t.page.goto(t.server.url);
    await t.page.waitForSelector('#trouble', { timeout: 5000 });
    const text = await t.page.evaluate(() => document.getElementById('trouble').textContent);
    expect(/WebAssembly/.test(text), `the line: ${text}`);
    expect(await t.page.evaluate(() => !document.getElementById('canvas')), 'the canvas is still there');
  } finally {
    await t.close();
  }
});

const failed = results.filter((r) => !r.ok);
console.log(`${results.length - failed.length} of ${results.length} checks passed`);
process.exit(failed.length ? 1 : 0);

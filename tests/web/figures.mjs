// The web build's figures, measured in Debian's headless chromium (not a test: it asserts
// nothing and prints what it measured): node figures.mjs SITE [RUNS]
//
//   bytes     what the page transfers, with the server compressing (gzip) and without
//   start     navigation start -> the board drawn into the canvas (the first putImageData),
//             and -> the next frame presented, median of RUNS fresh browsers
//   cpu       the browser's processes' CPU over 20 s of play (cards drifting, music playing),
//             from /proc, as a share of one core
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const site = process.argv[2];
const runs = Number(process.argv[3] || 5);
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png' };

function serve(compress) {
  const cache = new Map();
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://127.0.0.1').pathname;
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    if (!file.startsWith(normalize(site)) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const key = `${file}:${compress}`;
    if (!cache.has(key)) cache.set(key, compress ? gzipSync(readFileSync(file), { level: 9 }) : readFileSync(file));
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream' };
    if (compress) headers['Content-Encoding'] = 'gzip';
    res.writeHead(200, headers);
    res.end(cache.get(key));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => { server.closeAllConnections(); server.close(); } })));
}

async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'porukane-figures-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
  return { browser, done: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

function firstDrawing() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.porukaneFirstDrawn === undefined) {
      window.porukaneFirstDrawn = performance.now();
      requestAnimationFrame(() => { window.porukaneFirstFrame = performance.now(); });
    }
    return put.apply(this, args);
  };
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Bytes transferred.
for (const compress of [true, false]) {
  const server = await serve(compress);
  const { browser, done } = await launch();
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const bytes = new Map();
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, new URL(e.request.url).pathname));
  cdp.on('Network.loadingFinished', (e) => bytes.set(e.requestId, e.encodedDataLength));
  await page.goto(server.url);
  await page.waitForFunction(() => window.Module && Module.SDL2 && Module.SDL2.audioContext, { timeout: 20000 });
  await new Promise((r) => setTimeout(r, 1500));
  let total = 0;
  const lines = [];
  for (const [id, n] of bytes) {
    total += n;
    lines.push(`${urls.get(id)} ${n}`);
  }
  console.log(`bytes transferred (${compress ? 'gzip' : 'uncompressed'}): ${total}  [${lines.join(', ')}]`);
  await done();
  server.close();
}

// Navigation to the drawn board.
{
  const server = await serve(true);
  const drawn = [];
  const framed = [];
  for (let i = 0; i < runs; ++i) {
    const { browser, done } = await launch();
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(firstDrawing);
    await page.goto(server.url);
    await page.waitForFunction(() => window.porukaneFirstFrame !== undefined, { timeout: 20000 });
    const t = await page.evaluate(() => [window.porukaneFirstDrawn, window.porukaneFirstFrame]);
    drawn.push(t[0]);
    framed.push(t[1]);
    await done();
  }
  server.close();
  console.log(`navigation -> board drawn: median ${median(drawn).toFixed(0)} ms [${drawn.map((x) => x.toFixed(0)).join(', ')}]`);
  console.log(`navigation -> next frame:  median ${median(framed).toFixed(0)} ms [${framed.map((x) => x.toFixed(0)).join(', ')}]`);
}

// CPU during play.
{
  const server = await serve(true);
  const { browser, done } = await launch();
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.Module && Module.SDL2 && Module.SDL2.audioContext, { timeout: 20000 });
  await new Promise((r) => setTimeout(r, 2000));
  const root = browser.process().pid;
  const tree = () => {
    const parent = new Map();
    for (const d of readdirSync('/proc')) {
      if (!/^\d+$/.test(d)) continue;
      try {
        const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parent.set(Number(d), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]),
          cmd: readFileSync(`/proc/${d}/cmdline`, 'utf8') });
      } catch { /* gone */ }
    }
    const mine = new Map();
    for (const [pid, p] of parent) {
      let q = pid;
      while (q && q !== root && parent.has(q)) q = parent.get(q).ppid;
      if (q === root) mine.set(pid, p);
    }
    return mine;
  };
  const before = tree();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, 20000));
  const after = tree();
  const seconds = (Date.now() - t0) / 1000;
  let all = 0;
  const parts = [];
  for (const [pid, p] of after) {
    const used = (p.ticks - (before.get(pid)?.ticks || 0)) / 100;
    all += used;
    const kind = (/--type=([a-z-]+)/.exec(p.cmd) || [, 'browser'])[1];
    const service = (/--utility-sub-type=([a-z.A-Z]+)/.exec(p.cmd) || [, ''])[1];
    if (used > 0) parts.push(`${kind}${service ? `(${service})` : ''} ${((100 * used) / seconds).toFixed(1)} %`);
  }
  console.log(`CPU during play: ${((100 * all) / seconds).toFixed(1)} % of a core, all of chromium [${parts.join(', ')}]`);
  await done();
  server.close();
}

// The site installed and offline, and its music, in Debian's chromium (headless):
//   node pwa_test.mjs SITE ROOT
// SITE is a built site (scripts/build-web), ROOT the source tree (its scripts/lib/web-pwa.sh seals
// changed copies of the site as other builds). Every server listens on 127.0.0.1 only.
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  boardDrawn, boardState, kCardBack, musicAtTheOutput, musicStates, pressCard, stopMusic, until, untilState,
  withBoardState,
} from './lib/board.mjs';
import { expectNoProblems, launchChromium } from './lib/browsers.mjs';
import { checks, expect, sleep } from './lib/checks.mjs';
import { audioProbe } from './lib/probes.mjs';
import { serveSite } from './lib/server.mjs';

const [site, root] = process.argv.slice(2);
if (!site || !root) {
  console.error('usage: node pwa_test.mjs SITE ROOT');
  process.exit(2);
}
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const scratch = mkdtempSync(join(tmpdir(), 'porukane-pwa-'));

// --- Builds of the site --------------------------------------------------------------------
function filesOf(folder, prefix = '') {
  const files = {};
  for (const name of readdirSync(join(folder, prefix))) {
    const path = join(prefix, name);
    if (statSync(join(folder, path)).isDirectory()) Object.assign(files, filesOf(folder, path));
    else files[path] = sha256(readFileSync(join(folder, path)));
  }
  return files;
}
const buildOf = (folder) =>
  /<meta name="porukane-build" content="([0-9a-f]+)">/.exec(readFileSync(join(folder, 'index.html'), 'latin1'))[1];

// A copy of the site whose scripts differ, sealed as a build of its own as the build seals one.
function anotherBuild(name) {
  const folder = join(scratch, name);
  cpSync(site, folder, { recursive: true });
  for (const file of Object.keys(filesOf(folder))) {
    if (extname(file) === '.js' && file !== 'sw.js') {
      writeFileSync(join(folder, file), readFileSync(join(folder, file), 'utf8') + `\n// ${name}\n`);
    }
  }
  const page = join(folder, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace(
    /<meta name="porukane-build" content="[0-9a-f]*">/, '<meta name="porukane-build" content="">'));
  execFileSync('bash', ['-c', '. "$1/scripts/lib/web-pwa.sh" && web_pwa_seal "$1" "$2"', 'seal', root, folder],
    { stdio: 'inherit' });
  return folder;
}

// --- The browser ----------------------------------------------------------------------------
// The tune's whole loop held back when its worker sends it, until window.porukaneHeld() lets it
// through: the page then has only the loop's opening.
function holdTheLoop() {
  const onmessage = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
  Object.defineProperty(Worker.prototype, 'onmessage', {
    configurable: true,
    get() { return onmessage.get.call(this); },
    set(handler) {
      onmessage.set.call(this, handler && ((event) => {
        if (event.data && event.data.part === 'loop') window.porukaneHeld = () => handler.call(this, event);
        else handler.call(this, event);
      }));
    },
  });
}

// One browser with a profile of its own, under the browsers' default autoplay rule: audio only
// after the page has had a user activation.
const openBrowser = () => launchChromium();

// A new tab; what it loads (path → SHA-256 of the body) is recorded, and the requests not yet
// answered, for the report of a page that stalls.
async function newTab(chromium, probes = [audioProbe], viewport = undefined) {
  const tab = await chromium.newTab({ probes, viewport });
  const loaded = new Map();
  const bodies = [];
  tab.pending = new Set();
  tab.page.on('request', (r) => tab.pending.add(r));
  for (const ended of ['requestfinished', 'requestfailed']) tab.page.on(ended, (r) => tab.pending.delete(r));
  tab.page.on('response', (r) => {
    const url = new URL(r.url());
    if (url.protocol !== 'http:' || r.status() !== 200) return;
    // DevTools keeps no body of a response the page read as a blob: those go unchecked.
    bodies.push(r.buffer().then((b) => {
      if (b.length > 0) loaded.set(url.pathname === '/' ? 'index.html' : url.pathname.slice(1), sha256(b));
    }, () => {}));
  });
  tab.loaded = async () => {
    await Promise.all(bodies);
    return loaded;
  };
  return tab;
}

// What a page that stalls had come to, for the report: its document, its marks, its service
// worker and the requests still unanswered.
async function stalled(tab) {
  const seen = await tab.run(withBoardState((state) => ({
    url: location.href,
    readyState: document.readyState,
    music: state() && state().music,
    level: typeof window.porukaneLevel === 'function' ? window.porukaneLevel() : null,
    marks: performance.getEntriesByType('mark').map((m) => `${m.name}@${Math.round(m.startTime)}`),
    controller: navigator.serviceWorker.controller &&
      `${navigator.serviceWorker.controller.scriptURL} ${navigator.serviceWorker.controller.state}`,
  }))).catch((why) => ({ unreadable: String(why) }));
  seen.pending = [...tab.pending].map((r) => `${r.method()} ${r.url()}`);
  return JSON.stringify(seen);
}

const drawn = (tab) => boardDrawn(tab, { timeout: 20000, explain: () => stalled(tab) });

// The page asks for sound.js at once, but on a busy machine it may come after the board.
const soundLoaded = (tab) => until(tab, 'sound.js', () =>
  performance.getEntriesByType('resource').some((e) => /\/sound\.js$/.test(e.name)), 20000);

// The service worker has installed this build and serves the page's next visit.
async function workerReady(tab) {
  return tab.run(async () => {
    const registration = await navigator.serviceWorker.ready;
    const build = document.querySelector('meta[name="porukane-build"]').content;
    while (!(await caches.keys()).includes('porukane-' + build)) await new Promise((r) => setTimeout(r, 50));
    return registration.active.scriptURL;
  });
}

const cacheNames = (tab) => tab.run(async () => (await caches.keys()).sort());

// A press on a card that nothing covers: a user activation. The card pressed.
const clickACard = async (tab) => {
  const s = await boardState(tab);
  return (await pressCard(tab, [...Array(20).keys()].filter((i) => s.cards[i].visible && s.cards[i].enabled))).card;
};

async function musicPlays(tab) {
  try {
    await untilState(tab, 'music "playing"', (s) => s.music === 'playing', 60000);
    await musicAtTheOutput(tab, 5000);
  } catch (e) {
    throw new Error(`no music: ${await stalled(tab)}\n${e.stack || e}`);
  }
}

// A host of `folder` and a browser for body(browser, host), both closed after it.
async function withSite(folder, body, options) {
  const server = await serveSite(folder, options);
  const b = await openBrowser();
  try {
    await body(b, server);
  } finally {
    await b.close();
    await server.close();
  }
}

// A visit to the site on `server` in a new tab (of the kit's viewport, or the one given), to its
// board.
async function visit(chromium, server, viewport = undefined) {
  const tab = await newTab(chromium, [audioProbe], viewport);
  await tab.goto(server.url);
  await drawn(tab);
  return tab;
}

// --- The checks ------------------------------------------------------------------------------
const { check, finish } = checks();
// Chromium asks for the tab's icon itself, past the service worker: offline, that request fails
// whatever the page does. Every request of the page's own must still be answered.
const kIconOffline = /ERR_INTERNET_DISCONNECTED \(http:[^)]*\/favicon\.png\)$/;

await check('the worker installs every file of the site but the denser pictures, which it keeps once a device uses them', async () => {
  const written = /const SITE = \{\s*version: "([0-9a-f]+)",\s*files: \{([^}]*)\},\s*later: \{([^}]*)\}/.exec(
    readFileSync(join(site, 'sw.js'), 'utf8'));
  expect(written, 'no SITE in sw.js');
  const hashes = (text) => Object.fromEntries([...text.matchAll(/"([^"]+)": "([0-9a-f]{64})"/g)].map((m) => [m[1], m[2]]));
  const listed = hashes(written[2]);
  const later = hashes(written[3]);
  const onSite = filesOf(site);
  delete onSite['sw.js'];
  const denser = Object.keys(onSite).filter((name) => /@[23]x\.webp$/.test(name));
  expect(denser.length === 16, `denser pictures on the site: ${denser}`);
  for (const [name, hash] of Object.entries(onSite)) {
    if (denser.includes(name)) expect(!(name in listed) && later[name] === hash, `${name}: installed, or not kept as it is`);
    else expect(listed[name] === hash && !(name in later), `${name}: ${listed[name] ? 'another hash' : 'not installed'}`);
  }
  expect([...Object.keys(listed), ...Object.keys(later)].every((name) => name in onSite),
    `lists what the site lacks: ${Object.keys(listed)} ${Object.keys(later)}`);
});

await check('installable: chromium finds no installability error; the manifest and its stars', async () => {
  await withSite(site, async (b, server) => {
    const tab = await visit(b, server);
    await workerReady(tab);
    const { installabilityErrors } = await tab.cdp.send('Page.getInstallabilityErrors');
    expect(installabilityErrors.length === 0, `installability: ${JSON.stringify(installabilityErrors)}`);
    const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
    expect(manifest.name === 'ぽるかね' && manifest.short_name, `names: ${manifest.name} ${manifest.short_name}`);
    expect(['standalone', 'fullscreen'].includes(manifest.display), `display: ${manifest.display}`);
    expect(manifest.orientation === 'landscape', `orientation: ${manifest.orientation}`);
    expect(manifest.start_url === '.' && manifest.scope === '.', 'start_url and scope: the folder');
    // Each star as the browser decodes it: the size it claims, transparent corners, a solid middle.
    const stars = await tab.run(async (icons) => Promise.all(icons.map(async (icon) => {
      const img = new Image();
      img.src = icon.src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const alpha = (x, y) => g.getImageData(x, y, 1, 1).data[3];
      return { sizes: icon.sizes, w: img.naturalWidth, h: img.naturalHeight, corner: alpha(0, 0),
        middle: alpha(c.width >> 1, c.height >> 1) };
    })), manifest.icons);
    for (const size of [192, 512]) {
      const star = stars.find((s) => s.sizes === `${size}x${size}`);
      expect(star && star.w === size && star.h === size, `the ${size} px star: ${JSON.stringify(star)}`);
      expect(star.corner === 0 && star.middle === 255, `the ${size} px star's alpha: ${JSON.stringify(star)}`);
    }
    await expectNoProblems(tab);
  });
});

await check('music: waits for the first click, then plays looped, and stops for good', async () => {
  await withSite(site, async (b, server) => {
    const tab = await visit(b, server);
    // The tune is fetched once the board is drawn; without an activation nothing sounds.
    await sleep(1500);
    const before = [(await boardState(tab)).music, await tab.run(() => window.porukaneLevel())];
    expect(before[0] === 'waiting' && before[1] === 0, `before any click: ${before}`);
    const statesBefore = (await musicStates(tab)).length;
    await clickACard(tab);
    await musicPlays(tab);
    // One loop of the desktop's tune (musicbox.wav: 44.1 kHz, 1,512,000 samples), end to start;
    // before it, where the click came first, the loop's opening. (The 1-sample source is the
    // click's unlocking silence.)
    await until(tab, 'the loop', () => window.porukaneSources.some((n) => n.loop), 20000);
    const sources = await tab.run(() => window.porukaneSources.filter((n) => n.buffer.length > 1).map((n) =>
      [n.loop, n.buffer.sampleRate, n.buffer.length, n.buffer.numberOfChannels, n.loopStart, n.loopEnd === n.buffer.duration]));
    const loops = sources.filter(([loop]) => loop);
    const others = sources.filter(([loop]) => !loop);
    expect(JSON.stringify(loops) === '[[true,44100,1512000,1,0,true]]', `the looped sources: ${JSON.stringify(loops)}`);
    expect(others.length === 0 || JSON.stringify(others) === '[[false,44100,176400,1,0,false]]',
      `the sources before the loop: ${JSON.stringify(others)}`);
    await stopMusic(tab);
    await until(tab, 'silence', () => window.porukaneLevel() === 0, 5000);
    // Neither a later activation nor a late render brings it back.
    await clickACard(tab);
    await sleep(1000);
    const after = [(await boardState(tab)).music, await tab.run(() => window.porukaneLevel())];
    expect(after[0] === 'stopped' && after[1] === 0, `after the stop: ${after}`);
    const events = (await musicStates(tab)).slice(statesBefore);
    expect(JSON.stringify(events) === '["playing","stopped"]', `state events: ${JSON.stringify(events)}`);
    await expectNoProblems(tab);
  });
});

// The loop arrives while the opening plays (at once), or after it has ended (5 s in).
for (const [when, heldFor] of [['while the opening plays', 0], ['after the opening has ended', 5000]]) {
  await check(`a click before the whole loop is rendered: the opening plays, and the loop, come ${when}, takes over from where it ends`, async () => {
    await withSite(site, async (b, server) => {
      const tab = await newTab(b, [audioProbe, holdTheLoop]);
      await tab.goto(server.url);
      await drawn(tab);
      await until(tab, 'the loop held back and the opening ready', () => typeof window.porukaneHeld === 'function' &&
        performance.getEntriesByName('tune-ready').length > 0, 30000);
      await clickACard(tab);
      await untilState(tab, 'music "playing"', (s) => s.music === 'playing', 20000);
      const heard = () => tab.run(() => window.porukaneSources.filter((n) => n.buffer.length > 1).map((n) =>
        ({ loop: n.loop, length: n.buffer.length, start: n.porukaneStart })));
      const [opening, ...more] = await heard();
      expect(more.length === 0 && !opening.loop && opening.length === 176400,
        `before the loop: ${JSON.stringify([opening, ...more])}`);
      await sleep(heldFor);
      // The audio clock as the loop is let through.
      const released = await tab.run(() => {
        const now = window.porukaneSources[0].context.currentTime;
        window.porukaneHeld();
        return now;
      });
      await until(tab, 'the loop', () => window.porukaneSources.some((n) => n.loop), 5000);
      const loop = (await heard()).find((n) => n.loop);
      const end = opening.start[0] + 4;  // the opening's 176,400 samples at 44.1 kHz
      if (heldFor === 0) {
        // Sample-exact: the loop starts at the opening's end, from its 176,400th sample.
        expect(released < end - 0.5, `the loop was let through at ${released}, too near the opening's end, ${end}`);
        expect(loop.start[0] === end && loop.start[1] === 4, `the loop's start: ${loop.start}, the opening's end: ${end}`);
      } else {
        // At once, from as far into the tune as the time since the opening began.
        expect(released > end && loop.start[0] >= released && loop.start[0] <= released + 1 &&
          Math.abs(loop.start[1] - (loop.start[0] - opening.start[0])) < 1e-9,
        `the loop's start: ${loop.start}, let through at ${released}, the opening's: ${opening.start}`);
      }
      // And the music goes on past the seam.
      await until(tab, 'the audio clock past the seam', (t) => window.porukaneSources[0].context.currentTime > t + 0.5, 10000,
        Math.max(end, loop.start[0]));
      await musicAtTheOutput(tab, 5000);
      expect((await boardState(tab)).music === 'playing', 'the music is not playing');
      await expectNoProblems(tab);
    });
  });
}

await check('the tune renders on a phone\'s CPU (4x slower) without holding up the page', async () => {
  await withSite(site, async (b, server) => {
    const tab = await visit(b, server);
    const { cdp } = tab;
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const ticks0 = (await boardState(tab)).ticks;
    const busy0 = await busy();
    const started = Date.now();
    await clickACard(tab);
    await musicPlays(tab);
    const seconds = (Date.now() - started) / 1000;
    const render = await tab.run(() => performance.getEntriesByName('tune-ready')[0].startTime -
      performance.getEntriesByName('board-drawn')[0].startTime);
    const share = (await busy()) - busy0;
    const ticks = (await boardState(tab)).ticks - ticks0;
    console.log(`  board drawn to the tune ready: ${(render / 1000).toFixed(2)} s`);
    console.log(`  first click to music: ${seconds.toFixed(2)} s; main thread busy ${(100 * share / seconds).toFixed(0)} % of it; ${(ticks / seconds).toFixed(1)} ticks a second`);
    await expectNoProblems(tab);
  });
});

await check('offline after one visit: a reload with the network off shows the board, and the music plays', async () => {
  await withSite(site, async (b, server) => {
    const first = await visit(b, server);
    await workerReady(first);
    await server.close();
    await first.page.setOfflineMode(true);
    await first.page.reload();
    await drawn(first);
    await clickACard(first);
    await musicPlays(first);
    await expectNoProblems(first, kIconOffline);
  });
});

// The first visit is not the worker's (it starts once the board is drawn): the page names the
// denser set it drew from, and the worker keeps it; a visit offline draws from it again.
await check('offline after one visit at ratio 2: the 2x pictures it drew from are kept, and drawn from offline', async () => {
  const ratio2 = { width: 1000, height: 700, deviceScaleFactor: 2 };
  const denserDrawn = (tab) => until(tab, 'the denser pictures', () => {
    const m = performance.getEntriesByName('pictures-denser')[0];
    return m && m.detail.density;
  }, 20000);
  await withSite(site, async (b, server) => {
    const first = await visit(b, server, ratio2);
    expect((await denserDrawn(first)) === 2, 'not drawn from the 2x pictures');
    await workerReady(first);
    const kept = () => first.run(async () => {
      const build = document.querySelector('meta[name="porukane-build"]').content;
      const cache = await caches.open('porukane-' + build);
      return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).filter((n) => /@\dx\./.test(n)).sort();
    });
    let names = await kept();
    for (const deadline = Date.now() + 20000; names.length < 8 && Date.now() < deadline; names = await kept()) await sleep(100);
    expect(names.length === 8 && names.every((n) => n.includes('@2x.')), `kept: ${names}`);
    await server.close();
    await first.page.setOfflineMode(true);
    await first.page.reload();
    await drawn(first);
    expect((await denserDrawn(first)) === 2, 'offline, not drawn from the 2x pictures');
    await clickACard(first);
    await expectNoProblems(first, kIconOffline);
  });
});

await check('a new build on the host: the next visit gets it whole, and the old cache goes', async () => {
  const a = site;
  const bBuild = anotherBuild('next');
  await withSite(a, async (b, server) => {
    const first = await visit(b, server);
    await workerReady(first);
    await first.page.close();
    server.folder = bBuild;
    const second = await visit(b, server);
    const wanted = filesOf(bBuild);
    const old = filesOf(a);
    await soundLoaded(second);
    const loaded = await second.loaded();
    const changed = Object.keys(wanted).filter((path) => wanted[path] !== old[path] && path !== 'sw.js');
    for (const path of ['index.html', 'porukane.js', 'sound.js']) {
      if (wanted[path]) expect(loaded.has(path), `${path} unread; read: ${[...loaded.keys()]}`);
    }
    expect(changed.some((path) => loaded.has(path) && path !== 'index.html'), `no changed script read: ${changed}`);
    for (const [path, hash] of loaded) {
      expect(hash === wanted[path], `${path}: ${hash === old[path] ? 'the old build\'s' : 'neither build\'s'}`);
    }
    await workerReady(second);
    const names = await cacheNames(second);
    expect(!names.includes(`porukane-${buildOf(a)}`), `the old build's cache stays: ${names}`);
    await clickACard(second);
    await musicPlays(second);
    await expectNoProblems(second);
  });
});

await check('a new build while a page of the old one is open: it is served, and a visit offline gets it again', async () => {
  const a = site;
  const bBuild = anotherBuild('open');
  await withSite(a, async (b, server) => {
    const first = await visit(b, server);
    await workerReady(first);
    // The first page stays open: the old worker keeps it, and serves the next visit.
    server.folder = bBuild;
    const second = await visit(b, server);
    const wanted = filesOf(bBuild);
    await soundLoaded(second);
    for (const [path, hash] of await second.loaded()) {
      expect(hash === wanted[path], `${path}: not the new build's`);
    }
    await server.close();
    const again = await newTab(b);
    await again.page.setOfflineMode(true);
    await again.page.goto(server.url);
    await drawn(again);
    await soundLoaded(again);
    const build = await again.run(() => document.querySelector('meta[name="porukane-build"]').content);
    expect(build === buildOf(bBuild), `offline, the page of build ${build}, not the new one's`);
    for (const [path, hash] of await again.loaded()) {
      expect(hash === wanted[path], `offline, ${path}: not the new build's`);
    }
    await clickACard(again);
    await musicPlays(again);
    await expectNoProblems(second, kIconOffline);
    await expectNoProblems(again, kIconOffline);
  });
});

await check('a new build with a file missing on the host: the visit gets the old build whole', async () => {
  const a = site;
  const broken = anotherBuild('broken');
  const files = Object.keys(filesOf(broken));
  // The one file the page cannot do without: the game's own wasm, else its largest file.
  const missing = files.find((f) => extname(f) === '.wasm' && f !== 'tune.wasm') ||
    files.sort((x, y) => statSync(join(broken, y)).size - statSync(join(broken, x)).size)[0];
  await withSite(a, async (b, server) => {
    const first = await visit(b, server);
    await workerReady(first);
    await first.page.close();
    server.folder = broken;
    server.replace[`/${missing}`] = null;
    const second = await visit(b, server);
    const old = filesOf(a);
    for (const [path, hash] of await second.loaded()) {
      expect(hash === old[path], `${path} is not the old build's (${missing} was missing)`);
    }
    const names = await cacheNames(second);
    expect(names.includes(`porukane-${buildOf(a)}`) && !names.includes(`porukane-${buildOf(broken)}`),
      `caches: ${names}`);
    await clickACard(second);
    await musicPlays(second);
    await expectNoProblems(second);
  });
});

const tune = readFileSync(join(site, 'tune.wasm'));
for (const [name, bytes] of [['missing', null], ['truncated', tune.subarray(0, tune.length >> 1)],
  ['not a wasm', readFileSync(join(site, 'index.html'))]]) {
  await check(`tune.wasm ${name}: silence, and the game plays on`, async () => {
    await withSite(site, async (b, server) => {
      // The hint line shows while the tune is fetched and goes when it fails, and the board takes
      // back its height: a click aimed before that could land beside the card.
      const tab = await visit(b, server);
      await untilState(tab, 'silence', (s) => s.music === 'silent', 20000);
      await until(tab, 'the hint gone', () => document.getElementById('sound').classList.contains('gone'), 5000);
      const card = await clickACard(tab);
      await untilState(tab, `card ${card} turned`, (s) => s.cards[card].picture !== kCardBack, 5000).catch(() => {});
      const s = await boardState(tab);
      expect(s.cards[card].picture !== kCardBack, `card ${card} did not turn`);
      await sleep(500);
      expect((await boardState(tab)).ticks > s.ticks, 'the ticks stopped');
      expect(await tab.run(() => window.porukaneLevel()) === 0, 'something sounds');
      // The browser's own line about the missing file is no fault of the page's.
      await expectNoProblems(tab, bytes === null ? /status of 404.*\/tune\.wasm\)$/ : null);
    }, { replace: { '/tune.wasm': bytes } });
  });
}

rmSync(scratch, { recursive: true, force: true });
finish();

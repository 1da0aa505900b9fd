// The site offline: the files of one build kept together and served together, so that a page
// never runs one build's script with another build's wasm.
//
// The build writes SITE below: its version (a hash of every file of the site) and each file's
// SHA-256, in `files` those every visit needs and in `later` the denser pictures, of which a
// device needs only the set for its screen. Each build's files live in a cache of their own, and
// each page is served from the one build it started with:
//   - install fetches every file of `files`, checks each against its hash and keeps them only if
//     all arrived whole: a missing file or one of another build (a host half way through an
//     upload) fails the install, and the old worker and its cache stay as they were;
//   - a denser picture is kept once the device has used it: when a page of this build asks for it,
//     and when a page that drew from it before this worker served it says so (its first visit);
//     checked against its hash too, and fetched from the host when it is not kept;
//   - a visit asks the network for the page first (the browser's own check for a new sw.js comes
//     only after the page has been served). The page names its build; when that is not this
//     worker's build, the visit waits for the new worker to install and, if it did, is served the
//     new build whole from its cache; if it did not, the visit gets this build whole from the
//     cache. When the network is off or slow, the visit gets the newest build the host named
//     whose cache is whole;
//   - the files a page asks for come from its own build's cache, which stays while a page of it is
//     open; caches of builds no open page uses are deleted;
//   - a new worker takes over only once no page of the old one is open, the browser's own rule:
//     in chromium, a worker taking over a page that is starting its workers can leave a worker's
//     script unanswered for good. Until then the old worker serves the new build's pages.
'use strict';

/** @typedef {import('./messages.js').ToServiceWorker} ToServiceWorker */
/** This script's global scope, with the service worker's types. */
const sw = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

const SITE = { version: 'unbuilt', files: {}, later: {} };

const kPrefix = 'porukane-';
const kCache = kPrefix + SITE.version;
// Which build each open page was given: a worker may be stopped and started again between two
// requests of one page, so this is kept in a cache of its own, not in memory alone.
const kPages = kPrefix + 'pages';
// How long a visit waits for the network's page, then for a new build to install, before it is
// given the build in the cache.
const kPageWaitMs = 4000;
const kInstallWaitMs = 15000;
// How long a page may take from its visit to its document, at most.
const kYoungPageMs = 60000;

const scope = sw.registration.scope;
const siteUrl = (name) => new URL(name, scope).href;
const kPageKeys = siteUrl('.porukane-page/');
const pageKey = (clientId) => kPageKeys + encodeURIComponent(clientId);
const pages = new Map();
const kWhole = siteUrl('.porukane-whole');
const whole = async (cacheName) => Boolean(await caches.match(kWhole, { cacheName }));
// The build the host last named whose files are whole here, kept beside the pages.
const kNewest = siteUrl('.porukane-newest');

async function newestBuild() {
  const entry = await (await caches.open(kPages)).match(kNewest);
  const cacheName = entry ? await entry.text() : '';
  return cacheName && (await whole(cacheName)) ? cacheName : kCache;
}

function hex(digest) {
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of this build, checked against its hash: from the browser's own cache when that holds
// this build's bytes (no second download), else from the host.
async function fetchChecked(name, hash) {
  for (const cache of /** @type {RequestCache[]} */ (['default', 'reload'])) {
    const response = await fetch(siteUrl(name), { cache });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const kept = response.clone();
    if (hex(await crypto.subtle.digest('SHA-256', await response.arrayBuffer())) === hash) {
      return kept;
    }
  }
  throw new Error(`${name} is not this build's`);
}

// Whether `name` is one of this build's denser pictures, and that picture kept in the build's
// cache once it has come whole from the host.
const later = (name) => Object.prototype.hasOwnProperty.call(SITE.later, name);
async function keep(name) {
  const cache = await caches.open(kCache);
  const url = siteUrl(name);
  const kept = await cache.match(url);
  if (kept) return kept;
  const response = await fetchChecked(name, SITE.later[name]);
  await cache.put(url, response.clone());
  return response;
}

sw.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      const files = await Promise.all(Object.entries(SITE.files).map(
        async ([name, hash]) => /** @type {[string, Response]} */ ([name, await fetchChecked(name, hash)])));
      const cache = await caches.open(kCache);
      await Promise.all(files.map(([name, response]) => cache.put(siteUrl(name), response)));
      // Last: a cache without it is one whose filling was cut short.
      await cache.put(kWhole, new Response(SITE.version));
    } catch (e) {
      await caches.delete(kCache);
      throw e;
    }
  })());
});

sw.addEventListener('activate', (event) => {
  event.waitUntil(tidy(kCache));
});

async function remember(clientId, cacheName) {
  if (!clientId) return;
  pages.set(clientId, cacheName);
  const book = await caches.open(kPages);
  await book.put(pageKey(clientId), new Response(JSON.stringify({ cacheName, at: Date.now() })));
}

async function givenTo(clientId) {
  if (!clientId) return null;
  if (pages.has(clientId)) return pages.get(clientId);
  const book = await caches.open(kPages);
  const entry = await book.match(pageKey(clientId));
  if (!entry) return null;
  const { cacheName } = await entry.json();
  pages.set(clientId, cacheName);
  return cacheName;
}

// Forgets the pages that are closed and deletes the caches of builds that no open page uses, but
// for `newest`'s, the build the next visit gets.
async function tidy(newest) {
  const open = new Set((await sw.clients.matchAll({ includeUncontrolled: true, type: 'all' }))
    .map((client) => client.id));
  const used = new Set([newest]);
  const book = await caches.open(kPages);
  for (const request of await book.keys()) {
    if (!request.url.startsWith(kPageKeys)) continue;
    const clientId = decodeURIComponent(request.url.slice(kPageKeys.length));
    const { cacheName, at } = await (await book.match(request)).json();
    // A page is not among the clients until its document exists: a young entry stays.
    if (open.has(clientId) || Date.now() - at < kYoungPageMs) {
      used.add(cacheName);
    } else {
      pages.delete(clientId);
      await book.delete(request);
    }
  }
  for (const name of await caches.keys()) {
    if (name.startsWith(kPrefix) && name !== kPages && !used.has(name)) await caches.delete(name);
  }
}

function within(ms, promise) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(null), ms))]);
}

// The build a page from the host names (its <meta name="porukane-build">).
function buildOf(html) {
  const found = /<meta name="porukane-build" content="([0-9a-f]*)">/.exec(html);
  return found ? found[1] : '';
}

// Waits for the registration's new worker, if there is one, to finish installing (or fail). Not
// for it to take over: a worker takes over only once this one has answered every request in
// hand, this visit's among them, so waiting for that would hold the visit until the wait runs out.
async function newWorkerInstalled() {
  const registration = await sw.registration.update().catch(() => null);
  const worker = registration && registration.installing;
  if (!worker) return;
  await new Promise((resolve) => {
    const settled = () => worker.state !== 'parsed' && worker.state !== 'installing';
    if (settled()) resolve();
    else worker.addEventListener('statechange', () => { if (settled()) resolve(); });
  });
}

async function openPage(event) {
  const fromHost = await within(kPageWaitMs,
    fetch(event.request.url, { cache: 'no-cache', credentials: 'same-origin' }).catch(() => null));
  let cacheName = null;
  if (fromHost && fromHost.ok && !fromHost.redirected) {
    const build = buildOf(await fromHost.clone().text());
    cacheName = kCache;
    if (build && build !== SITE.version) {
      // Another build is on the host: its worker installs it whole, or not at all (it may have
      // done so on an earlier visit, and wait for this worker's pages to close).
      if (!(await whole(kPrefix + build))) await within(kInstallWaitMs, newWorkerInstalled());
      if (await whole(kPrefix + build)) cacheName = kPrefix + build;
    }
    await (await caches.open(kPages)).put(kNewest, new Response(cacheName));
  }
  cacheName = cacheName || (await newestBuild());
  const page = await caches.match(siteUrl('index.html'), { cacheName });
  if (!page) return fromHost || Response.error();
  await remember(event.resultingClientId, cacheName);
  event.waitUntil(tidy(cacheName));
  return page;
}

async function serve(event, path) {
  const given = await givenTo(event.clientId);
  const cacheName = given && (await whole(given)) ? given : await newestBuild();
  const found = await caches.match(event.request, { cacheName });
  if (found) return found;
  if (cacheName === kCache && later(path)) return keep(path).catch(() => fetch(event.request));
  return fetch(event.request);
}

// A page that drew from denser pictures before this worker served it names them (a keep message).
// Only for a page of this worker's build, or one it never served (a first visit): a page of a
// newer build, served by this worker until its own takes over, would have this build's cache made
// again after the new build's worker deleted it.
sw.addEventListener('message', (event) => {
  /** @type {ToServiceWorker} */
  const m = event.data;
  const names = m && m.type === 'keep' && Array.isArray(m.files) ? m.files : [];
  event.waitUntil((async () => {
    const source = event.source;
    const given = await givenTo(source && 'id' in source ? source.id : null);
    if (given && given !== kCache) return;
    await Promise.all(names.filter(later).map((name) => keep(name).catch(() => null)));
  })());
});

sw.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  const path = request.url.slice(scope.length).replace(/[?#].*$/, '');
  if (request.mode === 'navigate' && (path === '' || path === 'index.html')) {
    event.respondWith(openPage(event));
  } else {
    event.respondWith(serve(event, path));
  }
});

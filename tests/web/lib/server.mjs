// The static host every browser test and benchmark serves a site from, on 127.0.0.1 only.
import { createHash } from 'node:crypto';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

// Every kind of file a site may hold, with the type a host sends for it.
const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.gif': 'image/gif', '.webp': 'image/webp', '.avif': 'image/avif',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg', '.opus': 'audio/ogg',
  '.mp3': 'audio/mpeg', '.m4a': 'audio/mp4', '.svg': 'image/svg+xml',
};

// How a host lets the browser keep what it sends, by the headers it sends (caching: below):
//   none        no caching header at all: the browser keeps nothing it could use again
//   plain       Last-Modified, If-Modified-Since answered with 304 (a plain web server:
//               python3 -m http.server): the browser may keep a file a while unasked
//   revalidate  Cache-Control: public, max-age=0, must-revalidate, with an ETag (If-None-Match
//               answered with 304; the default of several of the largest static hosts): every
//               use of a kept file is asked of the host again
export const hostCaching = Object.freeze(['none', 'plain', 'revalidate']);

// Where the scripts put into served files are served from.
const kInjected = '/porukane-kit/';

// Serves the folder `site` as a static host does. Options:
//   replace  path -> other bytes, or null for a 404
//   inject   path -> a function (or list of them) run first in that file: an HTML page gets a
//            <script> at the top of its head that runs them; a script (a page's, or a worker's,
//            classic or module) gets them put in front of its own text. A module's imports are
//            evaluated before that text: the runner imports nothing that draws.
//   caching  one of hostCaching: the headers that let the browser keep a file ('none' by default)
//   gzip     compressed when the browser asks (on by default)
// Resolves to { url, sent, asked, folder, replace, close }: `sent` lists each response with a body
// ({ path, bytes, injected: the bytes the injection added, as sent, at: when, on the wall clock:
// Date.now()), `asked` each request ({ path, status }); `folder` and `replace` may be changed
// between visits (a new build on the host, a file gone).
export function serveSite(site, { replace = {}, inject = {}, caching = 'none', gzip = true } = {}) {
  if (!hostCaching.includes(caching)) throw new Error(`serveSite: no host caching "${caching}"`);
  const host = { folder: site, replace, sent: [], asked: [] };
  const cache = new Map();
  const scripts = Object.entries(inject).map(([path, fns]) => [path, [fns].flat().map((fn) => `(${fn})();\n`).join('')]);
  const injected = new Map(scripts.map(([, text], k) => [`${kInjected}${k}.js`, text]));
  const injections = new Map(scripts.map(([path, text], k) => [path, { text, url: `${kInjected}${k}.js` }]));

  const server = createServer((req, res) => {
    const root = resolve(host.folder);
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    // Nothing outside the site's folder, however the path climbs.
    const info = file.startsWith(root + sep) && statSync(file, { throwIfNoEntry: false });
    const own = injected.get(path);
    const replaced = path in host.replace;
    const reply = (status, headers, body) => {
      host.asked.push({ path, status });
      res.writeHead(status, headers);
      res.end(body);
    };
    if (own === undefined && (replaced ? host.replace[path] === null : !info || !info.isFile())) {
      reply(404, { 'Content-Type': 'text/plain' }, 'not found');
      return;
    }
    const compressed = gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const encode = (raw) => (compressed ? gzipSync(raw, { level: 9 }) : raw);
    const type = contentTypes[extname(own === undefined ? file : path)] || 'application/octet-stream';
    const key = `${file}:${compressed}`;
    let entry;
    if (own !== undefined) {
      entry = { body: encode(Buffer.from(own)), mtime: new Date(0), injected: 0 };
    } else if (replaced) {
      entry = { body: encode(Buffer.from(host.replace[path])), mtime: new Date(0), injected: 0 };
    } else if (cache.has(key) && cache.get(key).mtime.getTime() === info.mtime.getTime()) {
      entry = cache.get(key);
    } else {
      const raw = readFileSync(file);
      const into = injections.get(path) || (path.endsWith('/') && injections.get(`${path}index.html`));
      const body = encode(into ? withInjection(raw, into, type) : raw);
      entry = { body, mtime: info.mtime, injected: into ? body.length - encode(raw).length : 0 };
      cache.set(key, entry);
    }
    const etag = `"${createHash('sha1').update(entry.body).digest('hex').slice(0, 16)}"`;
    const headers = { 'Content-Type': type };
    let unchanged = false;  // the browser's kept copy is still the file
    if (caching === 'plain') {
      Object.assign(headers, { 'Last-Modified': entry.mtime.toUTCString(), Vary: 'Accept-Encoding' });
      const since = Date.parse(req.headers['if-modified-since'] || '');
      unchanged = since >= Math.floor(entry.mtime.getTime() / 1000) * 1000;
    } else if (caching === 'revalidate') {
      Object.assign(headers, { 'Cache-Control': 'public, max-age=0, must-revalidate', ETag: etag, Vary: 'Accept-Encoding' });
      unchanged = req.headers['if-none-match'] === etag;
    }
    if (compressed) headers['Content-Encoding'] = 'gzip';
    if (unchanged) {
      reply(304, headers);
      return;
    }
    headers['Content-Length'] = entry.body.length;
    host.sent.push({ path, bytes: entry.body.length, injected: entry.injected, at: Date.now() });
    reply(200, headers, entry.body);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(Object.assign(host, {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((closed) => { server.closeAllConnections(); server.close(closed); }),
  }))));
}

// A page with a script tag right after its charset (or at the top of its head); a script with the
// injected text in front of its own.
function withInjection(raw, { text, url }, type) {
  if (!type.startsWith('text/html')) return Buffer.concat([Buffer.from(text), raw]);
  const html = raw.toString('utf8');
  const tag = `<script src="${url}"></script>`;
  const at = /<meta charset[^>]*>/i.exec(html) || /<head[^>]*>/i.exec(html);
  const end = at ? at.index + at[0].length : 0;
  return Buffer.from(html.slice(0, end) + tag + html.slice(end));
}

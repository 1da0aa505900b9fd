// Shared by the browser tests and the figures script: the static host the site is served from.
import { createHash } from 'node:crypto';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

// Every kind of file a site may hold, with the type a host sends for it.
export const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.gif': 'image/gif', '.webp': 'image/webp', '.avif': 'image/avif',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg', '.opus': 'audio/ogg',
  '.mp3': 'audio/mpeg', '.m4a': 'audio/mp4', '.svg': 'image/svg+xml',
};

export const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Serves the folder `site` on 127.0.0.1 as a static host does: gzip-compressed when asked, with
// Cache-Control max-age=600, Last-Modified and ETag (answering If-None-Match with 304).
// `replace` maps a path to other bytes, or to null for a 404. Resolves to { url, sent, close }:
// `sent` lists each response with a body ({ path, bytes }).
export function serveSite(site, { replace = {} } = {}) {
  const root = resolve(site);
  const cache = new Map();
  const sent = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    // Nothing outside the site's folder, however the path climbs.
    const info = file.startsWith(root + sep) && statSync(file, { throwIfNoEntry: false });
    const replaced = path in replace;
    if (replaced ? replace[path] === null : !info || !info.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const encode = (raw) => ({ body: gzip ? gzipSync(raw, { level: 9 }) : raw,
      etag: `"${createHash('sha1').update(raw).digest('hex').slice(0, 16)}"` });
    const key = `${file}:${gzip}`;
    if (replaced) return answer(encode(Buffer.from(replace[path])));
    if (!cache.has(key)) cache.set(key, encode(readFileSync(file)));
    return answer(cache.get(key));

    function answer({ body, etag }) {
      const headers = {
        'Content-Type': contentTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'max-age=600', 'Last-Modified': (info ? info.mtime : new Date(0)).toUTCString(), ETag: etag,
        Vary: 'Accept-Encoding',
      };
      if (gzip) headers['Content-Encoding'] = 'gzip';
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      headers['Content-Length'] = body.length;
      sent.push({ path, bytes: body.length });
      res.writeHead(200, headers);
      res.end(body);
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    sent,
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}

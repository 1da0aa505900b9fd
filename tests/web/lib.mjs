// What the browser tests and figures share: the static server, the check runner and a sleep.

import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

export const kWidth = 1233;
export const kHeight = 772;
export const chromium = process.env.PORUKANE_CHROMIUM || '/usr/bin/chromium';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.webp': 'image/webp', '.gif': 'image/gif', '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

// Serves the folder `site` on 127.0.0.1, gzip-compressed when asked (as most hosts do);
// `replace` maps a path to other bytes, or to null for a 404. `served` lists what was sent.
export function serve(site, replace = {}) {
  const served = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    let body = null;
    if (path in replace) {
      body = replace[path];
    } else if (file.startsWith(normalize(site)) && statSync(file, { throwIfNoEntry: false })?.isFile()) {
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

// The checks: each runs once, its failure printed with its stack; PORUKANE_ONLY (a regular
// expression) picks checks by name. finish() prints the count and exits 1 on any failure.
export function checks() {
  const results = [];
  const only = process.env.PORUKANE_ONLY ? new RegExp(process.env.PORUKANE_ONLY) : null;
  return {
    async check(name, body) {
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
    },
    finish() {
      const failed = results.filter((r) => !r.ok);
      console.log(`${results.length - failed.length} of ${results.length} checks passed`);
      process.exit(failed.length ? 1 : 0);
    },
  };
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// The site's local server, for tools/play-web.sh and the browser tests:
// sirv (a maintained static-file server) serves the folder, with its
// precompressed .br and .gz files and ETags; the few guards around it are
// what sirv leaves to its host, and mend what it gets wrong. Bound to
// 127.0.0.1. Run as a program it serves until stopped:
//   node web/tools/serve.js FOLDER [PORT]
// It serves only the files the folder held when it started: after a
// rebuild, start it again.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const sirv = require('sirv');
const { HASHED_NAME } = require('./site-names.js');
const { SERVER_POLICY } = require('./site-policy.js');

const YEAR_SECONDS = 365 * 24 * 60 * 60;

class LeadsOutside extends Error {}

// The files that are really inside the folder, as device and inode: walked
// without following symlinks, so that a symlink to a file elsewhere (which
// sirv would follow) matches none of them. Names starting with a dot are
// not served.
function filesInside(root) {
  const inside = new Set();
  const folders = [root];
  while (folders.length > 0) {
    const folder = folders.pop();
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      if (entry.name.startsWith('.')) continue;
      const name = path.join(folder, entry.name);
      if (entry.isDirectory()) folders.push(name);
      else if (entry.isFile()) inside.add(identity(fs.lstatSync(name)));
    }
  }
  return inside;
}

function identity(stats) {
  return `${stats.dev}:${stats.ino}`;
}

// What Accept-Encoding takes, for sirv, which only looks for the names in
// it ("br;q=0" would get brotli): of the site's two codings, those weighted
// above 0, brotli first unless gzip weighs more. A coding whose weight does
// not parse is not taken; identity always is.
function takenCodings(header) {
  const weights = new Map();
  for (const item of (header || '').split(',')) {
    const [coding, ...params] = item.split(';').map((part) => part.trim().toLowerCase());
    if (!coding) continue;
    let weight = 1;
    for (const param of params) {
      const q = /^q\s*=\s*(.*)$/.exec(param);
      if (q) weight = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(q[1]) ? Number(q[1]) : 0;
    }
    weights.set(coding === 'x-gzip' ? 'gzip' : coding, weight);
  }
  const weightOf = (coding) => weights.get(coding) ?? weights.get('*') ?? 0;
  const br = weightOf('br');
  const gzip = weightOf('gzip');
  if (br > 0 && gzip > br) return 'gzip';
  return [br > 0 && 'br', gzip > 0 && 'gzip'].filter(Boolean).join(', ');
}

function plain(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(text);
}

// Starts serving `folder`; resolves to the server once it listens. The
// server counts the body bytes it has sent (as sent, compressed or not) in
// `bytesSent`.
function serve(folder, port) {
  const root = fs.realpathSync(folder);
  const inside = filesInside(root);
  const files = sirv(root, {
    // Looks each file up when asked for, not in a walk of the folder at the
    // start, which follows symlinks and ends at the first one that leads
    // nowhere. What is served is still only what `inside` holds.
    dev: true,
    etag: true,
    brotli: true,
    gzip: true,
    setHeaders(response, pathname, stats) {
      // Thrown before sirv has written anything; the handler answers 404.
      if (!inside.has(identity(stats))) throw new LeadsOutside(pathname);
      // A fingerprinted name never changes content: kept a year. The rest
      // (the page itself, the manifest, the worker) is asked for again.
      response.setHeader('Cache-Control', HASHED_NAME.test(pathname)
        ? `public, max-age=${YEAR_SECONDS}, immutable` : 'no-cache');
    },
  });
  const server = http.createServer((request, response) => {
    response.setHeader('X-Content-Type-Options', 'nosniff');
    response.setHeader('Content-Security-Policy', SERVER_POLICY);
    response.setHeader('Referrer-Policy', 'no-referrer');
    response.setHeader('X-Frame-Options', 'DENY');
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      plain(response, 405, 'only GET and HEAD\n', { Allow: 'GET, HEAD' });
      return;
    }
    // A whole file is always a valid answer, and sirv's range arithmetic
    // throws on some ranges (a start past the end, a negative start).
    delete request.headers.range;
    request.headers['accept-encoding'] = takenCodings(request.headers['accept-encoding']);
    response.on('pipe', (source) => {
      // A file gone since the start (a rebuild) fails its read stream, which
      // sirv does not listen to: that would end the process.
      source.on('error', () => response.destroy());
      // sirv leaves the file open when the client hangs up before the end.
      response.on('close', () => source.destroy());
    });
    response.on('finish', () => {
      if (request.method === 'GET') server.bytesSent += Number(response.getHeader('Content-Length') || 0);
    });
    try {
      files(request, response, () => plain(response, 404, 'not found\n'));
    } catch (error) {
      if (response.headersSent) response.destroy();
      else if (error instanceof LeadsOutside) plain(response, 404, 'not found\n');
      else plain(response, 500, 'server error\n');
    }
  });
  server.bytesSent = 0;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node serve.js FOLDER [PORT] (a folder with index.html)');
    process.exit(2);
  }
  serve(folder, port).then(
    (server) => console.log(`http://127.0.0.1:${server.address().port}/`),
    (error) => {
      console.error(`cannot serve on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    });
}

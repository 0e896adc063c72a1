// The site's local server, for tools/play-web.sh and the browser tests:
// sirv (a maintained static-file server) serves the folder, with its
// precompressed .br and .gz files and ETags; the few guards around it are
// what sirv leaves to its host, and mend what it gets wrong. Bound to
// 127.0.0.1. Run as a program it serves until stopped:
//   node web/tools/serve.js [--connections=N] [--timeout=SECONDS] FOLDER [PORT]
// It serves N connections at once (by default a tenth of the descriptors
// it may still open) and answers those past them at once with 503 and
// Retry-After, so that a flood never takes the descriptors the files need;
// a request whose headers or whole self take longer than the timeout (10 s
// by default), or a connection idle that long, is cut off.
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
const TIMEOUT_SECONDS = 10;
// Descriptors left to Node.js itself beyond those open when serving starts.
const SPARE_FILES = 8;
// Where the process cannot say its own (macOS's default).
const ASSUMED_FILE_LIMIT = 256;

// Sent on every answer.
const GUARDS = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': SERVER_POLICY,
  'Referrer-Policy': 'no-referrer',
  'X-Frame-Options': 'DENY',
};

// The answer to a connection past the bound, written before its request
// is read: a second later there is likely room.
const BUSY_TEXT = 'busy: try again in a moment\n';
const BUSY = Buffer.from([
  'HTTP/1.1 503 Service Unavailable',
  'Retry-After: 1',
  ...Object.entries(GUARDS).map(([name, value]) => `${name}: ${value}`),
  'Content-Type: text/plain; charset=utf-8',
  `Content-Length: ${Buffer.byteLength(BUSY_TEXT)}`,
  'Connection: close',
  '',
  BUSY_TEXT,
].join('\r\n'));

// The most descriptors this process may hold, and how many it holds.
function fileLimit() {
  try {
    const match = /^Max open files\s+(\d+|unlimited)/m.exec(fs.readFileSync('/proc/self/limits', 'utf8'));
    if (match) return match[1] === 'unlimited' ? Infinity : Number(match[1]);
  } catch {
    // No /proc: assumed.
  }
  return ASSUMED_FILE_LIMIT;
}

function filesOpen() {
  try {
    return fs.readdirSync('/proc/self/fd').length;
  } catch {
    return 4 * SPARE_FILES;
  }
}

// How many connections to serve at once, and how many past them may wait
// for their 503 to be read. A connection served holds its socket and the
// file it sends; one refused, its socket only.
function connectionBounds(connections) {
  const budget = Math.min(fileLimit(), 1 << 20) - filesOpen() - SPARE_FILES;
  const served = connections ?? Math.max(1, Math.floor(budget / 10));
  return { served, refused: Math.max(1, budget - 2 * served) };
}

// Thrown from sirv's setHeaders for a file that is not to be served: the
// handler answers 404.
class NotServed extends Error {}

// Whether sirv would look `pathname` (decoded) up as a compressed copy's
// own name: it drops one closing slash. sirv answers such a name with the
// copy itself, labelled with its coding whatever the client takes; the
// copies are only to be chosen for a client that takes them.
function namesCopy(pathname) {
  return /\.(br|gz)$/i.test(pathname.endsWith('/') ? pathname.slice(0, -1) : pathname);
}

// The path sirv takes from `url`: before any query or fragment, decoded as
// decodeURI does, or left as it is when that fails.
function decodedPath(url) {
  const cut = url.slice(1).search(/[?#]/);
  const pathname = cut === -1 ? url : url.slice(0, cut + 1);
  try {
    return decodeURI(pathname);
  } catch {
    return pathname;
  }
}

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

// Whether `sockets` holds fewer than `limit` open. A socket closed in this
// turn of the event loop has given back its descriptor but not yet said
// so ('close' comes later): it no longer counts.
function hasRoom(sockets, limit) {
  if (sockets.size < limit) return true;
  for (const socket of sockets) if (socket.destroyed) sockets.delete(socket);
  return sockets.size < limit;
}

// A connection past the bound: answered before it is read, then read to
// its end and closed (closing it with its request unread would reset it,
// which can lose the answer), or closed after the timeout. `waiting` holds
// these; past its `limit` the one refused longest ago is closed at once.
function refuse(socket, waiting, limit, timeoutMs) {
  if (!hasRoom(waiting, limit)) waiting.values().next().value.destroy();
  waiting.add(socket);
  // Not an idle timeout: a client trickling bytes would keep that off.
  const timer = setTimeout(() => socket.destroy(), timeoutMs);
  socket.on('close', () => {
    waiting.delete(socket);
    clearTimeout(timer);
  });
  socket.on('error', () => socket.destroy());
  socket.on('end', () => socket.destroy());
  socket.resume();
  socket.end(BUSY);
}

// Starts serving `folder`; resolves to the server once it listens. The
// server counts the body bytes it has sent (as sent, compressed or not) in
// `bytesSent`, and gives its bounds in `bounds`. `options.connections`:
// how many connections to serve at once; `options.timeoutSeconds`: how
// long a request's headers, the request, or a silence may last.
function serve(folder, port, options = {}) {
  const timeoutMs = 1000 * (options.timeoutSeconds ?? TIMEOUT_SECONDS);
  const bounds = connectionBounds(options.connections);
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
      // Thrown before sirv has written anything.
      if (!inside.has(identity(stats))) throw new NotServed(pathname);
      // The handler has refused these names already, as it reads them;
      // this is sirv's own reading.
      if (namesCopy(pathname)) throw new NotServed(pathname);
      // A fingerprinted name never changes content: kept a year. The rest
      // (the page itself, the manifest, the worker) is asked for again.
      response.setHeader('Cache-Control', HASHED_NAME.test(pathname)
        ? `public, max-age=${YEAR_SECONDS}, immutable` : 'no-cache');
    },
  });
  const server = http.createServer({
    headersTimeout: timeoutMs,
    requestTimeout: timeoutMs,
    // How often those two are looked at (30 s by default, which would let
    // a slow request outlive its timeout several times).
    connectionsCheckingInterval: Math.min(1000, timeoutMs / 4),
  }, (request, response) => {
    for (const [name, value] of Object.entries(GUARDS)) response.setHeader(name, value);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      plain(response, 405, 'only GET and HEAD\n', { Allow: 'GET, HEAD' });
      return;
    }
    // A whole file is always a valid answer, and sirv's range arithmetic
    // throws on some ranges (a start past the end, a negative start).
    delete request.headers.range;
    // Here, since sirv answers a matching If-None-Match (304) before it
    // calls setHeaders.
    if (namesCopy(decodedPath(request.url))) {
      plain(response, 404, 'not found\n');
      return;
    }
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
      else if (error instanceof NotServed) plain(response, 404, 'not found\n');
      else plain(response, 500, 'server error\n');
    }
  });
  server.timeout = timeoutMs;
  // The HTTP server's own handling of a connection (its parser) is its
  // 'connection' listener: given only the connections within the bound.
  const parse = server.listeners('connection');
  server.removeAllListeners('connection');
  const serving = new Set();
  const waiting = new Set();
  server.on('connection', (socket) => {
    if (!hasRoom(serving, bounds.served)) {
      refuse(socket, waiting, bounds.refused, timeoutMs);
      return;
    }
    serving.add(socket);
    socket.once('close', () => serving.delete(socket));
    for (const listener of parse) listener.call(server, socket);
  });
  server.bounds = { ...bounds, timeoutSeconds: timeoutMs / 1000 };
  server.bytesSent = 0;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

// `--name=N` among the arguments: N, a whole number above 0; null when
// absent, NaN when not such a number.
function optionValue(args, name) {
  const given = args.filter((arg) => arg.startsWith(`--${name}=`));
  if (given.length === 0) return null;
  const value = given[given.length - 1].slice(name.length + 3);
  return /^[1-9]\d{0,6}$/.test(value) ? Number(value) : NaN;
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const [folder, portText] = args.filter((arg) => !arg.startsWith('--'));
  const port = Number(portText || 8080);
  const connections = optionValue(args, 'connections');
  const timeoutSeconds = optionValue(args, 'timeout');
  const known = args.every((arg) => !arg.startsWith('--') || /^--(connections|timeout)=/.test(arg));
  if (!folder || !fs.existsSync(path.join(folder, 'index.html')) || !known ||
      Number.isNaN(connections) || Number.isNaN(timeoutSeconds)) {
    console.error('usage: node serve.js [--connections=N] [--timeout=SECONDS] FOLDER [PORT] (a folder with index.html)');
    process.exit(2);
  }
  serve(folder, port, { connections: connections ?? undefined, timeoutSeconds: timeoutSeconds ?? undefined }).then(
    (server) => {
      const { served, timeoutSeconds: seconds } = server.bounds;
      console.log(`http://127.0.0.1:${server.address().port}/`);
      console.log(`${served} connections served at once, 503 past them; a request cut off after ${seconds} s`);
    },
    (error) => {
      console.error(`cannot serve on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    });
}

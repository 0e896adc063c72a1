// The page's local server, run as tools/play-web.sh runs it (node
// web/tools/serve.js SITE 0, a process of its own): each request of a table, the
// malformed ones that once ended our own server among them, must get its
// status, and after each one the page must still load; then requests
// abandoned mid-answer, the connections it serves at once and its answer
// past them, requests that never end, floods under a small file limit, its
// headers, its compressed forms (never served by their own names) and the
// weights that choose them, its caching, the methods it refuses, symlinks
// that lead out of the folder or nowhere, the page's policy and its icons.
// Last, a browser plays from it.
//
//   node web/test/server-test.js SITE_DIR ARTIFACTS_DIR
// Prints one line per test and a closing "N passed, N failed, N skipped".
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const { runTestsOrSay, settledScreen, showBoth, testArguments, testList, typeKeys } = require('./driver.js');

const [siteDir, artifactsDir] = testArguments(__filename, ['SITE_DIR', 'ARTIFACTS_DIR']);
const SERVE = path.join(__dirname, '..', 'tools', 'serve.js');
const WAIT_MS = 10000;
const WHOLE_RUN_MS = 240000;
const TITLE = '<title>VINTORLA MELVOR 1.0</title>';

// ---- the server as a process ----

// `fileLimit`: the most descriptors the process may hold (ulimit -n);
// `options`: the server's own (--name=value).
function startServer(folder, { fileLimit, options = [] } = {}) {
  return new Promise((resolve, reject) => {
    const command = [process.execPath, SERVE, ...options, folder, '0'];
    const child = fileLimit === undefined
      ? childProcess.spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] })
      : childProcess.spawn('bash', ['-c', `ulimit -n ${fileLimit} && exec "$0" "$@"`, ...command],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    let printed = '';
    const timer = setTimeout(() => reject(new Error(`no address printed: ${printed}`)), WAIT_MS);
    child.stdout.on('data', (data) => {
      printed += data;
      const match = /^http:\/\/127\.0\.0\.1:(\d+)\/$/m.exec(printed);
      if (match) {
        clearTimeout(timer);
        resolve({ child, port: Number(match[1]), printed });
      }
    });
    child.stderr.on('data', (data) => { printed += data; });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the server exited with ${code}: ${printed}`));
    });
  });
}

// Sends `bytes` as they are and gives the status of the answer (null: the
// connection closed with none), or 'timeout'.
// The site's server, started by the first test that needs it and stopped
// when the tests end.
let siteServer = null;
function theSiteServer() {
  if (siteServer === null) {
    siteServer = startServer(siteDir);
    siteServer.then((server) => process.on('exit', () => server.child.kill()), () => {});
  }
  return siteServer;
}

function rawRequest(port, bytes, host = '127.0.0.1') {
  return rawAnswer(port, bytes, host).then((answer) => (typeof answer === 'object' ? answer.status : answer));
}

// As rawRequest, with the answer's head: {status, head} (status null when
// the connection closed with no answer), else the error's code or 'timeout'.
function rawAnswer(port, bytes, host = '127.0.0.1') {
  return new Promise((resolve) => {
    const socket = net.connect({ port, host });
    const chunks = [];
    socket.setTimeout(WAIT_MS, () => { socket.destroy(); resolve('timeout'); });
    // A whole request waits for its answer (a half-close would abort it);
    // half of one is followed by the end of the connection.
    const whole = bytes.toString('latin1').endsWith('\r\n\r\n');
    socket.on('connect', () => (whole ? socket.write(bytes) : socket.end(bytes)));
    socket.on('data', (data) => chunks.push(data));
    socket.on('error', (error) => resolve(error.code));
    socket.on('close', () => resolve(answerOf(chunks)));
  });
}

function answerOf(chunks) {
  const text = Buffer.concat(chunks).toString('latin1');
  const match = /^HTTP\/1\.[01] (\d{3})/.exec(text);
  return { status: match ? Number(match[1]) : null, head: text.split('\r\n\r\n')[0] };
}

// Whether an answer is the one past the server's bound: 503, with a
// Retry-After in seconds.
function isBusy(answer) {
  return typeof answer === 'object' && answer.status === 503 && /^Retry-After: \d+$/mi.test(answer.head);
}

function get(port, pathname, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: pathname, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (data) => chunks.push(data));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.setTimeout(WAIT_MS, () => request.destroy(new Error(`${pathname}: no answer`)));
    request.on('error', reject);
    request.end();
  });
}

// An answer's body as it was before its Content-Encoding.
function decoded(answer) {
  const encoding = answer.headers['content-encoding'];
  if (encoding === 'br') return zlib.brotliDecompressSync(answer.body);
  if (encoding === 'gzip') return zlib.gunzipSync(answer.body);
  return answer.body;
}

// The page and what it names, fetched as a browser would: null when all
// came, else what failed.
async function pageLoads(port) {
  try {
    return await pageAndFilesLoad(port);
  } catch (error) {
    return error.message;
  }
}

async function pageAndFilesLoad(port) {
  const page = await get(port, '/', { 'Accept-Encoding': 'br, gzip' });
  if (page.status !== 200) return `/ answered ${page.status}`;
  const html = decoded(page).toString('utf8');
  if (!html.includes(TITLE)) return 'the page has no title';
  for (const [, name] of html.matchAll(/ (?:src|href)="([^":]+)"/g)) {
    const file = await get(port, `/${name}`, { 'Accept-Encoding': 'br, gzip' });
    if (file.status !== 200) return `${name} answered ${file.status}`;
  }
  return null;
}

// A Content-Security-Policy as its directives: name -> sources.
function directives(policy) {
  const map = new Map();
  for (const part of (policy || '').split(';')) {
    const [name, ...sources] = part.trim().split(/\s+/);
    if (name) map.set(name.toLowerCase(), sources);
  }
  return map;
}

// What is wrong with a policy that must run only the site's own scripts,
// its WebAssembly and its worker, and load nothing from elsewhere.
function policyFaults(policy) {
  const faults = [];
  const d = directives(policy);
  const sources = (name) => d.get(name) || [];
  if (sources('default-src').join(' ') !== "'self'") faults.push(`default-src ${sources('default-src').join(' ')}`);
  const script = sources('script-src');
  if (!script.includes("'self'") || !script.includes("'wasm-unsafe-eval'")) faults.push(`script-src ${script.join(' ')}`);
  const loose = script.filter((source) => /^'(unsafe-inline|unsafe-eval|nonce-|sha\d+-)|^\*|^(data|blob|https?):/.test(source));
  if (loose.length > 0) faults.push(`script-src allows ${loose.join(' ')}`);
  if (sources('worker-src').join(' ') !== "'self'") faults.push(`worker-src ${sources('worker-src').join(' ')}`);
  if (sources('object-src').join(' ') !== "'none'") faults.push(`object-src ${sources('object-src').join(' ')}`);
  return faults;
}

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// An RGB PNG as web/tools/icons.js writes it (8 bits a channel, rows unfiltered):
// its size and its pixels.
function decodedPng(bytes) {
  if (!bytes.subarray(0, 8).equals(PNG_SIGNATURE)) throw new Error('not a PNG');
  let header = null;
  const data = [];
  for (let offset = 8; offset < bytes.length;) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  if (header === null || header[8] !== 8 || header[9] !== 2 || header[12] !== 0) throw new Error('not an 8-bit RGB PNG');
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = 1 + width * 3;
  for (let y = 0; y < height; ++y) if (raw[y * stride] !== 0) throw new Error(`row ${y} is filtered`);
  const pixel = (x, y) => Array.from(raw.subarray(y * stride + 1 + x * 3, y * stride + 4 + x * 3));
  return { width, height, pixel };
}

// How far a small picture is from a larger one shrunk to its size: the
// mean difference of a channel, 0 to 255.
function difference(small, large) {
  const scale = large.width / small.width;
  let total = 0;
  for (let y = 0; y < small.height; ++y) {
    for (let x = 0; x < small.width; ++x) {
      const sum = [0, 0, 0];
      let count = 0;
      for (let ly = Math.floor(y * scale); ly < Math.ceil((y + 1) * scale); ++ly) {
        for (let lx = Math.floor(x * scale); lx < Math.ceil((x + 1) * scale); ++lx) {
          large.pixel(lx, ly).forEach((value, i) => { sum[i] += value; });
          ++count;
        }
      }
      small.pixel(x, y).forEach((value, i) => { total += Math.abs(sum[i] / count - value); });
    }
  }
  return total / (small.width * small.height * 3);
}

function builtName(pattern) {
  const name = fs.readdirSync(siteDir).find((each) => pattern.test(each));
  if (!name) throw new Error(`no file in the site matches ${pattern}`);
  return name;
}

// ---- the tests ----

const { tests, test } = testList();

const request = (line, headers = []) => Buffer.from(
  [line, 'Host: 127.0.0.1', 'Connection: close', ...headers, '', ''].join('\r\n'), 'latin1');
const BIG_HEADER = `X-Big: ${'a'.repeat(100 * 1024)}`;

// Each request and the status it must get.
const REQUESTS = [
  ['GET /%', request('GET /% HTTP/1.1'), 404],
  ['GET /%zz', request('GET /%zz HTTP/1.1'), 404],
  ['GET /%C0%AE%C0%AE/ (overlong UTF-8 dots)', request('GET /%C0%AE%C0%AE/ HTTP/1.1'), 404],
  ['GET /%C0%AE%C0%AE/%C0%AE%C0%AE/etc/passwd', request('GET /%C0%AE%C0%AE/%C0%AE%C0%AE/etc/passwd HTTP/1.1'), 404],
  ['GET /%2e%2e/%2e%2e/etc/passwd', request('GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1'), 404],
  ['GET /../../etc/passwd', request('GET /../../etc/passwd HTTP/1.1'), 404],
  ['GET /a%00', request('GET /a%00 HTTP/1.1'), 404],
  ['GET http://[/ (an absolute URL that does not parse)', request('GET http://[/ HTTP/1.1'), 404],
  // Node.js 20's parser refuses bytes above 0x7F in the request line; the
  // one of Debian 12 (Node.js 18) takes them, and the server finds no file.
  ['raw overlong UTF-8 bytes in the path', request('GET /\xc0\xae\xc0\xae/ HTTP/1.1'), [400, 404]],
  ['a NUL in the path', request('GET /a\x00b HTTP/1.1'), 400],
  ['a NUL in a header', request('GET / HTTP/1.1', ['X-Test: a\x00b']), 400],
  // The server answers 431 and closes while the rest is still coming: the
  // client may see the reset before the answer.
  ['a 100 KB header', request('GET / HTTP/1.1', [BIG_HEADER]), [431, 'ECONNRESET']],
  ['an invalid request line', Buffer.from('HELLO THERE\r\n\r\n', 'latin1'), 400],
  ['an unknown method', request('BREW / HTTP/1.1'), 400],
  ['half a request, then the connection closed', Buffer.from('GET / HT', 'latin1'), 400],
  ['Range: bytes=5-2 (a start past the end)', request('GET / HTTP/1.1', ['Range: bytes=5-2']), 200],
  ['Range: bytes=-3--1 (negative)', request('GET / HTTP/1.1', ['Range: bytes=-3--1']), 200],
  ['Range: bytes=999999999-', request('GET / HTTP/1.1', ['Range: bytes=999999999-']), 200],
  ['Range: bytes=0-18446744073709551615 (an end past 2^53)',
    request('GET / HTTP/1.1', ['Range: bytes=0-18446744073709551615']), 200],
  ['POST /', request('POST / HTTP/1.1', ['Content-Length: 0']), 405],
  ['PUT /index.html', request('PUT /index.html HTTP/1.1', ['Content-Length: 0']), 405],
  ['DELETE /index.html', request('DELETE /index.html HTTP/1.1'), 405],
  ['TRACE /', request('TRACE / HTTP/1.1'), 405],
  ['OPTIONS *', request('OPTIONS * HTTP/1.1'), 405],
  ['HEAD /', request('HEAD / HTTP/1.1'), 200],
  ['GET /', request('GET / HTTP/1.1'), 200],
];

// A server that a request ended is started again, so that each request is
// sent to a live one.
test('each request gets its status, and the page loads after it', async () => {
  const faults = [];
  for (const [name, bytes, expected] of REQUESTS) {
    const env = await theSiteServer();
    const status = await rawRequest(env.port, bytes);
    const loads = await pageLoads(env.port);
    const ended = await new Promise((resolve) => setTimeout(() => resolve(env.child.exitCode !== null), 50));
    console.log(`     ${name} -> ${status}; then the page ${loads === null ? 'loads' : `does not load: ${loads}`}` +
                `${ended ? '; the server has ended' : ''}`);
    if (![expected].flat().includes(status)) faults.push(`${name}: ${status}, expected ${expected}`);
    if (loads !== null) faults.push(`after ${name}: ${loads}`);
    if (ended) {
      faults.push(`${name} ended the server`);
      siteServer = null;
    }
  }
  return { faults };
});

// Asks for `pathname` and hangs up once the answer has begun, unread: the
// server is still writing it. Gives 'begun', or what went wrong.
function abortedRequest(port, pathname) {
  return new Promise((resolve) => {
    const socket = net.connect({ port, host: '127.0.0.1' });
    socket.setTimeout(ABORT_WAIT_MS, () => { socket.destroy(); resolve('no answer'); });
    socket.on('connect', () => socket.write(`GET ${pathname} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`));
    socket.once('data', () => { socket.destroy(); resolve('begun'); });
    socket.on('error', (error) => resolve(error.code));
    socket.on('close', () => resolve('closed with no answer'));
  });
}

function openDescriptors(pid) {
  return fs.readdirSync(`/proc/${pid}/fd`).length;
}

const ABORTS = 2000;
const ABORTS_AT_ONCE = 20;
const ABORT_WAIT_MS = 3000;
const FILE_LIMIT = 256;
// Far more than the socket buffers on both sides hold, so the answer is
// still being written when the client hangs up (sparse: it takes no disk).
const BIG_FILE_BYTES = 64 * 1024 * 1024;

// Each request whose client hangs up mid-answer once left its file open:
// with few descriptors allowed, the server soon refused every connection.
test(`${ABORTS} requests hung up mid-answer leave no file open`, async () => {
  const top = fs.mkdtempSync(path.join(artifactsDir, 'aborts-'));
  const folder = path.join(top, 'site');
  fs.cpSync(siteDir, folder, { recursive: true });
  fs.closeSync(fs.openSync(path.join(folder, 'big.bin'), 'w'));
  fs.truncateSync(path.join(folder, 'big.bin'), BIG_FILE_BYTES);
  const server = await startServer(folder, { fileLimit: FILE_LIMIT });
  const faults = [];
  try {
    const { pid } = server.child;
    const limit = /^Max open files\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/limits`, 'utf8'));
    if (!limit || Number(limit[1]) !== FILE_LIMIT) faults.push(`the server may open ${limit && limit[1]} files`);
    const firstLoad = await pageLoads(server.port);
    if (firstLoad !== null) faults.push(`before: ${firstLoad}`);
    const start = openDescriptors(pid);
    let sent = 0;
    while (sent < ABORTS) {
      const batch = Array.from({ length: Math.min(ABORTS_AT_ONCE, ABORTS - sent) },
        (_, i) => abortedRequest(server.port, i % 2 === 0 ? '/big.bin' : '/big.bin?again'));
      const outcomes = await Promise.all(batch);
      sent += batch.length;
      const wrong = outcomes.filter((outcome) => outcome !== 'begun');
      if (wrong.length > 0) {
        faults.push(`after ${sent} aborted requests: ${[...new Set(wrong)].join(', ')} ` +
                    `(${openDescriptors(pid)} descriptors open)`);
        break;
      }
    }
    // The server sees each hang-up a moment later.
    let after = openDescriptors(pid);
    for (let tries = 0; tries < 40 && after > start + 4; ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      after = openDescriptors(pid);
    }
    console.log(`     open descriptors: ${start} at the start, ${after} after ${sent} aborted requests`);
    if (after > start + 4) faults.push(`${after} descriptors open, ${start} at the start`);
    const loads = await pageLoads(server.port);
    if (loads !== null) faults.push(`after them the page does not load: ${loads}`);
    if (server.child.exitCode !== null) faults.push('the server ended');
  } finally {
    server.child.kill();
    fs.rmSync(top, { recursive: true, force: true });
  }
  return { faults };
});

// Polls `condition` until it holds or WAIT_MS has passed: whether it held.
async function waitFor(condition) {
  for (const end = Date.now() + WAIT_MS; Date.now() < end;) {
    if (condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return condition();
}

// `promise`'s value, or 'still open' once WAIT_MS has passed.
function withinWait(promise) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(resolve, WAIT_MS, 'still open').unref())]);
}

const TRICKLE_MS = 200;

// A request that never ends: its first line, then a header line every
// TRICKLE_MS (or, `silent`, nothing at all). `connected` resolves once it
// is; `closed`, once the server has closed it, to its answer (as answerOf),
// or to 'stopped' when `stop()` closed it from this side first.
function endlessRequest(port, { silent = false } = {}) {
  const socket = net.connect({ port, host: '127.0.0.1' });
  const chunks = [];
  let timer = null;
  let stopped = false;
  const connected = new Promise((resolve) => socket.on('connect', resolve));
  const closed = new Promise((resolve) => {
    socket.on('connect', () => {
      if (silent) return;
      socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n');
      timer = setInterval(() => socket.write('X-Slow: a\r\n'), TRICKLE_MS);
    });
    socket.on('data', (data) => chunks.push(data));
    // Writing on after the server has closed: the close follows.
    socket.on('error', () => {});
    socket.on('close', () => {
      clearInterval(timer);
      resolve(stopped ? 'stopped' : answerOf(chunks));
    });
  });
  return { connected, closed, stop: () => { stopped = true; socket.destroy(); } };
}

function tally(outcomes) {
  const counts = new Map();
  for (const outcome of outcomes) counts.set(outcome, (counts.get(outcome) || 0) + 1);
  return [...counts].map(([outcome, count]) => `${count} ${outcome}`).join(', ');
}

const described = (answer) => (isBusy(answer) ? '503 with Retry-After'
  : typeof answer === 'object' ? String(answer.status) : answer);

// The server's bound set to 4: four connections it holds (requests still
// coming), and each further one is told to come back, not served, reset or
// left waiting; once the four go, the page loads at once.
test('past the connections it serves it answers 503 with Retry-After, and serves again once they close', async () => {
  const server = await startServer(siteDir, { fileLimit: FILE_LIMIT, options: ['--connections=4', '--timeout=60'] });
  const faults = [];
  const held = [];
  try {
    const { pid } = server.child;
    const idle = openDescriptors(pid);
    held.push(...Array.from({ length: 4 }, () => endlessRequest(server.port)));
    if (!await waitFor(() => openDescriptors(pid) >= idle + 4)) faults.push('the server does not hold the four connections');
    const answers = await Promise.all(Array.from({ length: 10 }, () => rawAnswer(server.port, request('GET / HTTP/1.1'))));
    console.log(`     past 4 connections held: ${tally(answers.map(described))}`);
    if (!answers.every(isBusy)) faults.push(`past 4 connections: ${tally(answers.map(described))}`);
    held.forEach((each) => each.stop());
    const ends = await Promise.all(held.map((each) => each.closed));
    if (!ends.every((end) => end === 'stopped')) faults.push(`held connections closed by the server: ${tally(ends.map(described))}`);
    if (!await waitFor(() => openDescriptors(pid) <= idle)) faults.push(`${openDescriptors(pid)} descriptors open, ${idle} idle`);
    const loads = await pageLoads(server.port);
    if (loads !== null) faults.push(`once they closed, the page does not load: ${loads}`);
  } finally {
    held.forEach((each) => each.stop());
    server.child.kill();
  }
  return { faults };
});

// With a timeout of 1 s the server closes each within the wait.
test('a request whose headers never end, or that sends nothing, is cut off after the timeout', async () => {
  const server = await startServer(siteDir, { options: ['--timeout=1'] });
  const faults = [];
  const requests = [];
  try {
    for (const [what, options] of [['headers trickling', {}], ['nothing sent', { silent: true }]]) {
      const endless = endlessRequest(server.port, options);
      requests.push(endless);
      const end = await withinWait(endless.closed);
      console.log(`     ${what}: ${described(end)}`);
      if (end === 'still open') faults.push(`${what}: still open after ${WAIT_MS / 1000} s`);
      else if (![408, null].includes(end.status)) faults.push(`${what}: answered ${described(end)}`);
    }
    const loads = await pageLoads(server.port);
    if (loads !== null) faults.push(`after them the page does not load: ${loads}`);
  } finally {
    requests.forEach((each) => each.stop());
    server.child.kill();
  }
  return { faults };
});

// 200 requests at once and then 235 requests that never end, with a
// player's requests among them: each gets its file or a 503 with
// Retry-After, none a reset; every endless one is closed by the server
// (timeout 2 s), and then the page loads.
test(`under a limit of ${FILE_LIMIT} files, floods get 503 with Retry-After, never a reset, and end`, async () => {
  const server = await startServer(siteDir, { fileLimit: FILE_LIMIT, options: ['--timeout=2'] });
  const faults = [];
  const flood = [];
  try {
    const { pid } = server.child;
    const idle = openDescriptors(pid);
    const agent = new http.Agent({ keepAlive: false, maxSockets: Infinity });
    const atOnce = await Promise.all(Array.from({ length: 200 }, () => new Promise((resolve) => {
      const asked = http.get({ host: '127.0.0.1', port: server.port, path: '/', agent }, (response) => {
        response.resume();
        response.on('end', () => resolve(response.statusCode === 503 && /^\d+$/.test(response.headers['retry-after'] || '')
          ? '503 with Retry-After' : String(response.statusCode)));
      });
      asked.setTimeout(WAIT_MS, () => asked.destroy(new Error('timeout')));
      asked.on('error', (error) => resolve(error.code || error.message));
    })));
    console.log(`     200 requests at once: ${tally(atOnce)}`);
    if (!atOnce.every((outcome) => ['200', '503 with Retry-After'].includes(outcome)) || !atOnce.includes('200')) {
      faults.push(`200 requests at once: ${tally(atOnce)}`);
    }
    agent.destroy();
    if (!await waitFor(() => openDescriptors(pid) <= idle)) faults.push(`after them ${openDescriptors(pid)} descriptors open, ${idle} idle`);

    flood.push(...Array.from({ length: 235 }, () => endlessRequest(server.port)));
    if (await withinWait(Promise.all(flood.map((each) => each.connected))) === 'still open') faults.push('the endless requests did not connect');
    const players = await Promise.all(Array.from({ length: 20 }, () => rawAnswer(server.port, request('GET / HTTP/1.1'))));
    console.log(`     players among 235 endless requests: ${tally(players.map(described))}`);
    if (!players.every((answer) => isBusy(answer) || answer.status === 200)) {
      faults.push(`players among 235 endless requests: ${tally(players.map(described))}`);
    }
    const ends = await withinWait(Promise.all(flood.map((each) => each.closed)));
    if (ends === 'still open') {
      const open = (await Promise.all(flood.map((each) => withinWait(each.closed)))).filter((end) => end === 'still open');
      faults.push(`${open.length} of the 235 endless requests still open`);
    } else {
      console.log(`     the 235 endless requests: ${tally(ends.map(described))}`);
    }
    if (!await waitFor(() => openDescriptors(pid) <= idle)) faults.push(`after them ${openDescriptors(pid)} descriptors open, ${idle} idle`);
    const loads = await pageLoads(server.port);
    if (loads !== null) faults.push(`after the floods the page does not load: ${loads}`);
    if (server.child.exitCode !== null) faults.push('the server ended');
  } finally {
    flood.forEach((each) => each.stop());
    server.child.kill();
  }
  return { faults };
});

test('it listens on 127.0.0.1 only', async () => {
  const env = await theSiteServer();
  const faults = [];
  if (!env.printed.startsWith('http://127.0.0.1:')) faults.push(`it printed ${JSON.stringify(env.printed)}`);
  // Another loopback address of this machine: bound to all addresses, it
  // would answer there too.
  const elsewhere = await rawRequest(env.port, request('GET / HTTP/1.1'), '127.0.0.2');
  if (elsewhere !== 'ECONNREFUSED') faults.push(`127.0.0.2 got ${elsewhere}, expected the connection refused`);
  return { faults };
});

test('types, nosniff, compressed forms and caching', async () => {
  const env = await theSiteServer();
  const faults = [];
  const wasm = builtName(/^vintorla\.[0-9a-f]{10}\.wasm$/);
  const xterm = builtName(/^xterm\.[0-9a-f]{10}\.js$/);
  const icon = builtName(/^icon-192\.[0-9a-f]{10}\.png$/);
  const YEAR = 'public, max-age=31536000, immutable';
  const CASES = [
    // path, Accept-Encoding, type, encoding sent, Cache-Control
    ['/', '', 'text/html;charset=utf-8', undefined, 'no-cache', 'index.html'],
    ['/index.html', 'gzip, deflate, br', 'text/html;charset=utf-8', 'br', 'no-cache', 'index.html'],
    [`/${xterm}`, 'gzip', 'text/javascript', 'gzip', YEAR, xterm],
    [`/${xterm}`, 'br', 'text/javascript', 'br', YEAR, xterm],
    [`/${wasm}`, 'gzip, br', 'application/wasm', 'br', YEAR, wasm],
    [`/${wasm}`, 'identity', 'application/wasm', undefined, YEAR, wasm],
    [`/${icon}`, 'gzip, br', 'image/png', undefined, YEAR, icon],
    ['/manifest.webmanifest', 'br', 'application/manifest+json', 'br', 'no-cache', 'manifest.webmanifest'],
    ['/sw.js', 'br', 'text/javascript', 'br', 'no-cache', 'sw.js'],
  ];
  for (const [pathname, accept, type, encoding, cache, file] of CASES) {
    const answer = await get(env.port, pathname, accept ? { 'Accept-Encoding': accept } : {});
    const what = `${pathname} (${accept || 'no Accept-Encoding'})`;
    const h = answer.headers;
    if (answer.status !== 200) { faults.push(`${what}: ${answer.status}`); continue; }
    if (h['content-type'] !== type) faults.push(`${what}: type ${h['content-type']}, expected ${type}`);
    if (h['x-content-type-options'] !== 'nosniff') faults.push(`${what}: no nosniff`);
    if (h['content-encoding'] !== encoding) faults.push(`${what}: encoding ${h['content-encoding']}, expected ${encoding}`);
    if (h['cache-control'] !== cache) faults.push(`${what}: Cache-Control ${h['cache-control']}, expected ${cache}`);
    const body = decoded(answer);
    if (!body.equals(fs.readFileSync(path.join(siteDir, file)))) faults.push(`${what}: the body is not ${file}`);
  }
  const first = await get(env.port, '/', { 'Accept-Encoding': 'br' });
  const again = await get(env.port, '/', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
  if (!first.headers.etag || again.status !== 304) faults.push(`revalidating / with its ETag gave ${again.status}, expected 304`);
  const missing = await get(env.port, '/no-such-file.js');
  if (missing.status !== 404 || missing.headers['x-content-type-options'] !== 'nosniff') {
    faults.push(`a missing file: ${missing.status}, nosniff ${missing.headers['x-content-type-options']}`);
  }
  const post = await get(env.port, '/', {}, 'POST');
  if (post.headers.allow !== 'GET, HEAD') faults.push(`POST's 405 says Allow: ${post.headers.allow}`);
  return { faults };
});

// A folder of its own with symlinks in and out of it.
test('a symlink that leads out of the folder is not served', async () => {
  const top = fs.mkdtempSync(path.join(artifactsDir, 'links-'));
  const folder = path.join(top, 'site');
  const outside = path.join(top, 'outside');
  fs.mkdirSync(folder);
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(folder, 'index.html'), `<!DOCTYPE html>${TITLE}`);
  fs.writeFileSync(path.join(folder, 'inside.txt'), 'inside\n');
  fs.writeFileSync(path.join(outside, 'secret.txt'), 'secret\n');
  fs.symlinkSync('inside.txt', path.join(folder, 'link-inside.txt'));
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'link-out.txt'));
  fs.symlinkSync('/etc/passwd', path.join(folder, 'passwd.txt'));
  fs.symlinkSync(outside, path.join(folder, 'folder-out'));
  const server = await startServer(folder);
  const faults = [];
  try {
    const CASES = [
      ['/inside.txt', 200, 'inside\n'],
      ['/link-inside.txt', 200, 'inside\n'],
      ['/link-out.txt', 404],
      ['/passwd.txt', 404],
      ['/folder-out/secret.txt', 404],
      ['/../outside/secret.txt', 404],
    ];
    for (const [pathname, status, body] of CASES) {
      const answer = await get(server.port, pathname);
      const text = answer.body.toString('utf8');
      if (answer.status !== status) faults.push(`${pathname}: ${answer.status}, expected ${status}`);
      if (body !== undefined && text !== body) faults.push(`${pathname}: ${JSON.stringify(text)}`);
      if (/secret|root:/.test(text)) faults.push(`${pathname} gave away ${JSON.stringify(text)}`);
    }
    if (server.child.exitCode !== null) faults.push('the server ended');
  } finally {
    server.child.kill();
    fs.rmSync(top, { recursive: true, force: true });
  }
  return { faults };
});

// A symlink to a folder that holds a link to nothing (as /etc may), and a
// link to nothing in the folder itself: the server starts and serves the
// rest. sirv's walk of the folder at the start once stopped at them. A dot
// file there (a host's own) is not served.
test('it starts beside symlinks that lead nowhere, and serves no dot file', async () => {
  const top = fs.mkdtempSync(path.join(artifactsDir, 'dangling-'));
  const folder = path.join(top, 'site');
  const elsewhere = path.join(top, 'elsewhere');
  fs.mkdirSync(folder);
  fs.mkdirSync(elsewhere);
  fs.writeFileSync(path.join(folder, 'index.html'), `<!DOCTYPE html>${TITLE}`);
  fs.symlinkSync(path.join(top, 'gone'), path.join(elsewhere, 'nowhere.txt'));
  fs.symlinkSync(elsewhere, path.join(folder, 'linked-folder'));
  fs.symlinkSync('gone.txt', path.join(folder, 'nowhere.txt'));
  fs.mkdirSync(path.join(folder, '.git'));
  fs.writeFileSync(path.join(folder, '.git', 'config'), 'secret\n');
  fs.writeFileSync(path.join(folder, '.env'), 'secret\n');
  const faults = [];
  let server = null;
  try {
    server = await startServer(folder);
    const CASES = [['/', 200], ['/nowhere.txt', 404], ['/linked-folder/nowhere.txt', 404], ['/linked-folder/', 404],
      ['/.git/config', 404], ['/.env', 404]];
    for (const [pathname, status] of CASES) {
      const answer = await get(server.port, pathname);
      if (answer.status !== status) faults.push(`${pathname}: ${answer.status}, expected ${status}`);
    }
    if (server.child.exitCode !== null) faults.push('the server ended');
  } catch (error) {
    faults.push(error.message);
  } finally {
    if (server) server.child.kill();
    fs.rmSync(top, { recursive: true, force: true });
  }
  return { faults };
});

// Each Accept-Encoding and the coding that /index.html (kept as .br, .gz
// and as it is) must come in: a weight of 0 refuses a coding.
const ENCODINGS = [
  ['', undefined],
  ['gzip', 'gzip'],
  ['br', 'br'],
  ['gzip, deflate, br', 'br'],
  ['gzip, br;q=0', 'gzip'],
  ['br;q=0, gzip;q=0', undefined],
  ['br;q=0.000, gzip', 'gzip'],
  ['br; q=0, gzip', 'gzip'],
  ['BR;Q=0, GZIP', 'gzip'],
  ['gzip;q=0.8, br;q=0.4', 'gzip'],
  ['gzip;q=0.4, br;q=0.8', 'br'],
  ['gzip;q=0.001', 'gzip'],
  ['*', 'br'],
  ['*;q=0', undefined],
  ['br;q=0, *', 'gzip'],
  ['gzip;q=0, *;q=0.5', 'br'],
  ['x-gzip', 'gzip'],
  ['identity', undefined],
  ['deflate', undefined],
  // Not codings at all, though sirv saw "br" and "gzip" in them.
  ['brotli-ish, gzipped', undefined],
  ['br;q=2', undefined],
  ['br;q=zero, gzip', 'gzip'],
];

test('Accept-Encoding and its weights choose the coding', async () => {
  const env = await theSiteServer();
  const faults = [];
  const page = fs.readFileSync(path.join(siteDir, 'index.html'));
  for (const [accept, expected] of ENCODINGS) {
    const answer = await get(env.port, '/index.html', { 'Accept-Encoding': accept });
    const sent = answer.headers['content-encoding'];
    if (answer.status !== 200) faults.push(`${JSON.stringify(accept)}: ${answer.status}`);
    else if (sent !== expected) faults.push(`${JSON.stringify(accept)}: ${sent || 'identity'}, expected ${expected || 'identity'}`);
    else if (!decoded(answer).equals(page)) faults.push(`${JSON.stringify(accept)}: the body is not the page`);
    if (answer.headers.vary !== 'Accept-Encoding') faults.push(`${JSON.stringify(accept)}: Vary ${answer.headers.vary}`);
  }
  return { faults };
});

// The compressed copies are only ever chosen for a client that takes their
// coding: asked for by their own names (however spelt, even with the ETag
// the copy is served under) there is no such file, whatever the client takes.
test('the compressed copies are not served by their own names', async () => {
  const env = await theSiteServer();
  const faults = [];
  const xterm = builtName(/^xterm\.[0-9a-f]{10}\.js$/);
  const brEtag = (await get(env.port, '/index.html', { 'Accept-Encoding': 'br' })).headers.etag;
  const NAMES = ['/index.html.br', '/index.html.gz', `/${xterm}.br`, `/${xterm}.gz`, '/index.html.br/',
    '/index.html%2Ebr', '/index.html.b%72?x=1', '/index.html.gz#top'];
  const ASKED = [{ 'Accept-Encoding': 'identity' }, {}, { 'Accept-Encoding': 'br, gzip' }, { 'Accept-Encoding': 'gzip' },
    { 'Accept-Encoding': 'br', 'If-None-Match': brEtag }];
  for (const pathname of NAMES) {
    for (const headers of ASKED) {
      const answer = await get(env.port, pathname, headers);
      const what = `${pathname} (${JSON.stringify(headers)})`;
      if (answer.status !== 404) faults.push(`${what}: ${answer.status}, expected 404`);
      if (answer.headers['content-encoding'] !== undefined) faults.push(`${what}: Content-Encoding ${answer.headers['content-encoding']}`);
    }
  }
  return { faults };
});

test('every answer sends the policy, no referrer and no framing; the page carries the same policy', async () => {
  const env = await theSiteServer();
  const faults = [];
  const xterm = builtName(/^xterm\.[0-9a-f]{10}\.js$/);
  const first = await get(env.port, '/');
  const answers = [
    ['/', first],
    [`/${xterm}`, await get(env.port, `/${xterm}`, { 'Accept-Encoding': 'br' })],
    ['/sw.js', await get(env.port, '/sw.js')],
    ['/manifest.webmanifest', await get(env.port, '/manifest.webmanifest')],
    ['/ revalidated (304)', await get(env.port, '/', { 'If-None-Match': first.headers.etag })],
    ['a missing file (404)', await get(env.port, '/no-such-file.js')],
    ['POST / (405)', await get(env.port, '/', {}, 'POST')],
  ];
  const policy = first.headers['content-security-policy'];
  console.log(`     Content-Security-Policy: ${policy}`);
  console.log(`     Referrer-Policy: ${first.headers['referrer-policy']}; X-Frame-Options: ${first.headers['x-frame-options']}`);
  faults.push(...policyFaults(policy).map((fault) => `the header's ${fault}`));
  if ((directives(policy).get('frame-ancestors') || []).join(' ') !== "'none'") faults.push('the header does not refuse framing');
  for (const [what, answer] of answers) {
    const h = answer.headers;
    if (h['content-security-policy'] !== policy) faults.push(`${what}: Content-Security-Policy ${h['content-security-policy']}`);
    if (h['referrer-policy'] !== 'no-referrer') faults.push(`${what}: Referrer-Policy ${h['referrer-policy']}`);
    if (h['x-frame-options'] !== 'DENY') faults.push(`${what}: X-Frame-Options ${h['x-frame-options']}`);
  }

  // The page as built: its policy first in <head>, before anything it
  // governs, and no script written inside the page.
  const html = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  const head = html.slice(0, html.indexOf('</head>'));
  const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(head);
  if (meta === null) {
    faults.push('the page has no policy in a <meta>');
  } else {
    const inPage = directives(meta[1].replace(/&quot;/g, '"').replace(/&amp;/g, '&'));
    const sent = directives(policy);
    sent.delete('frame-ancestors');
    const text = (map) => JSON.stringify([...map].sort());
    if (text(inPage) !== text(sent)) faults.push(`the page's policy ${meta[1]} is not the header's (less frame-ancestors)`);
    if (inPage.has('frame-ancestors')) faults.push("the page's policy has frame-ancestors, which a <meta> ignores");
    const firstGoverned = head.search(/<(script|link|style)\b/);
    if (firstGoverned !== -1 && firstGoverned < meta.index) faults.push('the <meta> policy comes after what it governs');
  }
  if (!/<meta name="referrer" content="no-referrer">/.test(head)) faults.push('the page has no <meta name="referrer" content="no-referrer">');
  const inlineScripts = (html.match(/<script\b(?![^>]*\ssrc=)[^>]*>/g) || []);
  if (inlineScripts.length > 0) faults.push(`scripts inside the page: ${inlineScripts.join(' ')}`);
  return { faults };
});

// The page's scripts, its WebAssembly, the terminal's styles and the worker
// all run under the policy; a script written into the page does not.
test('the page plays under its policy, with no violation, and a script put into it does not run', async (env) => {
  const server = await theSiteServer();
  const context = await env.browser.createBrowserContext();
  const faults = [];
  try {
    const page = await context.newPage();
    // Wide enough for the text screen beside the board: the keys go to it.
    await page.setViewport({ width: 1280, height: 800 });
    page.setDefaultTimeout(env.waitMs);
    const messages = [];
    page.on('console', (message) => {
      if (/Content.Security.Policy/i.test(message.text())) messages.push(message.text());
    });
    page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
    page.on('dialog', (dialog) => dialog.accept());
    await page.evaluateOnNewDocument(() => {
      window.policyViolations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.policyViolations.push(`${event.effectiveDirective} (${event.blockedURI || 'inline'})`);
      });
    });
    await page.goto(`http://127.0.0.1:${server.port}/`);
    await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
    await showBoth(page);
    await typeKeys(page, '\n1\nsí\n4\n', { endInput: false });
    const screen = (await settledScreen(page)).join('\n');
    if (!/\|/.test(screen)) faults.push(`no board after a move: ${JSON.stringify(screen)}`);
    // Registered by a script the page names, run under worker-src.
    const worker = await page.evaluate((waitMs) => Promise.race([
      navigator.serviceWorker.ready.then((registration) => registration.active !== null),
      new Promise((resolve) => setTimeout(() => resolve(false), waitMs)),
    ]), env.waitMs);
    if (!worker) faults.push('the worker is not running');
    const seen = await page.evaluate(() => window.policyViolations.slice());
    if (seen.length > 0 || messages.length > 0) faults.push(`violations: ${[...seen, ...messages].join('; ')}`);
    const ran = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.writtenIn = true;';
      document.body.append(script);
      return new Promise((resolve) => setTimeout(() => resolve(window.writtenIn === true), 100));
    });
    const reported = await page.evaluate(() => window.policyViolations.slice());
    if (ran) faults.push('a script written into the page ran');
    if (!reported.some((each) => each.startsWith('script-src'))) faults.push(`the blocked script was not reported: ${reported.join('; ')}`);
  } finally {
    await context.close();
  }
  return { faults };
});

test("the page links a favicon and an apple-touch-icon drawn as the manifest's icons; the manifest has its id", async (env) => {
  const server = await theSiteServer();
  const faults = [];
  const html = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  const manifest = JSON.parse((await get(server.port, '/manifest.webmanifest')).body.toString('utf8'));
  const fetched = async (name, what) => {
    const answer = await get(server.port, `/${name}`);
    if (answer.status !== 200) throw new Error(`${what} ${name}: ${answer.status}`);
    if (answer.headers['content-type'] !== 'image/png') faults.push(`${what} ${name}: type ${answer.headers['content-type']}`);
    return decodedPng(answer.body);
  };
  const drawings = new Map();
  for (const icon of manifest.icons) {
    const picture = await fetched(icon.src, 'the manifest icon');
    if (`${picture.width}x${picture.height}` !== icon.sizes) faults.push(`${icon.src}: ${picture.width}x${picture.height}, said ${icon.sizes}`);
    if (icon.purpose === 'any') drawings.set(picture.width, picture);
  }
  const largest = drawings.get(Math.max(...drawings.keys()));
  for (const rel of ['icon', 'apple-touch-icon']) {
    const link = new RegExp(`<link rel="${rel}" href="([^"]+)"[^>]*? sizes="(\\d+)x(\\d+)"`).exec(html);
    if (link === null) { faults.push(`the page links no ${rel} with its sizes`); continue; }
    const picture = await fetched(link[1], rel);
    if (picture.width !== Number(link[2]) || picture.height !== Number(link[3])) {
      faults.push(`${rel}: ${picture.width}x${picture.height}, linked as ${link[2]}x${link[3]}`);
    }
    // Drawn apart, shrinking the large one differs only at the edges.
    const apart = difference(picture, largest);
    console.log(`     ${rel} ${link[1]}: ${picture.width}x${picture.height}, ${apart.toFixed(2)} from the manifest's ${largest.width}x${largest.height} shrunk`);
    if (apart > 4) faults.push(`${rel} is not the manifest's drawing (${apart.toFixed(1)} apart)`);
  }
  // The identity the browser gives the app, from the manifest's id.
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(env.waitMs);
    await page.goto(`http://127.0.0.1:${server.port}/`);
    const client = await page.createCDPSession();
    const { errors } = await client.send('Page.getAppManifest');
    if (errors.length > 0) faults.push(`the manifest's errors: ${JSON.stringify(errors)}`);
    const { appId } = await client.send('Page.getAppId');
    console.log(`     manifest id ${JSON.stringify(manifest.id)}: the browser's app id ${appId}`);
    if (typeof manifest.id !== 'string') faults.push('the manifest has no id');
    // The one it had while the manifest had no id: installs keep theirs.
    if (appId !== `http://127.0.0.1:${server.port}/`) faults.push(`the app id is ${appId}`);
  } finally {
    await context.close();
  }
  return { faults };
});

test('after all of it, the browser plays from it', async (env) => {
  const server = await theSiteServer();
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(env.waitMs);
    await page.goto(`http://127.0.0.1:${server.port}/`);
    await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
    const screen = (await settledScreen(page)).join('\n');
    return { faults: screen.includes('VINTORLA MELVOR 1.0') ? [] : [`the title screen is not shown: ${JSON.stringify(screen)}`] };
  } finally {
    await context.close();
  }
});

// Opened from the disk the browser loads no WebAssembly: the page must say
// how to play it instead.
test('opened as a file, the page says it must be served, and how', async (env) => {
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`file://${path.join(siteDir, 'index.html')}`);
    const text = await page.waitForFunction(() => {
      const body = document.body.innerText;
      return body.includes("s'ha d'obrir servida") && body;
    }, { timeout: env.waitMs }).then((handle) => handle.jsonValue(), () => null);
    if (text === null) return { faults: ['no line says the page must be served'] };
    return { faults: text.includes('tools/play-web.sh') ? [] : [`the line does not give the command: ${JSON.stringify(text)}`] };
  } finally {
    await context.close();
  }
});

runTestsOrSay('server tests', tests, { siteDir, artifactsDir, waitMs: WAIT_MS, wholeRunMs: WHOLE_RUN_MS });

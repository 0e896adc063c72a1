// Figures of the page in headless chromium, served from 127.0.0.1:
// - the time from navigation to the title screen (the game's first wait for
//   a line), median of LOADS loads, and the bytes each load transfers;
// - the time of each typed line of level-4 games (the human's move and the
//   computer's answer, up to the next read), median of REPEATS runs, beside
//   the native program's for the same lines (tools/measure/move_times.cpp);
// - with the CPU slowed 6 times, the exact solver's: the time from "Consell"
//   (the perfect one) to the hint shown, at positions of a real game, the
//   solver fetched anew each time, and the time to the review of a 42-move
//   game, each move's scores as they come.
//
//   node web/test/measure.js SITE_DIR TRANSCRIPTS_DIR MOVE_TIMES_PROGRAM [loads|moves|solver]
// (the last argument: only those figures; all of them by default)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve } = require('../tools/serve.js');
const { launchBrowser, typeKeys } = require('./driver.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, moveTimes, only = 'all'] = process.argv.slice(2);
if (!siteDir || !transcriptsDir || !moveTimes || !['all', 'loads', 'moves', 'solver'].includes(only)) {
  console.error('usage: node measure.js SITE_DIR TRANSCRIPTS_DIR MOVE_TIMES_PROGRAM [loads|moves|solver]');
  process.exit(2);
}
const LOADS = 10;
const REPEATS = 5;
const GAMES = ['level-4-draw', 'level-4-computer-wins'];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Marks, in the page's own clock from navigation start: the first wait for
// a line, every Enter pressed, every wait and the end of the run.
function installMarks(seed, seedKey) {
  window.marks = { title: null, enters: [], waits: [] };
  window.addEventListener('vintorla-reading', () => {
    const now = performance.now();
    if (window.marks.title === null) window.marks.title = now;
    window.marks.waits.push(now);
  });
  window.addEventListener('vintorla-ended', () => window.marks.waits.push(performance.now()));
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') window.marks.enters.push(performance.now());
  }, true);
  if (seed === null) localStorage.removeItem(seedKey);
  else localStorage.setItem(seedKey, seed);
  // The lines are typed into the text screen, chosen for them.
  localStorage.setItem('vintorla.view', 'text');
}

async function freshPage(browser, url, seed) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(30000);
  await page.evaluateOnNewDocument(installMarks, seed, SEED_FILE_NAME);
  await page.goto(url);
  return { page, context };
}

async function measureLoads(browser, url, server) {
  const times = [];
  const bytes = [];
  for (let i = 0; i < LOADS; ++i) {
    const before = server.bytesSent;
    const { page, context } = await freshPage(browser, url, null);
    await page.waitForFunction(() => window.marks.title !== null);
    const shown = await page.evaluate(() => window.vintorla.screen().join('\n'));
    if (!shown.includes('VINTORLA MELVOR 1.0')) throw new Error('the title screen is not shown');
    times.push(await page.evaluate(() => window.marks.title));
    bytes.push(server.bytesSent - before);
    await context.close();
  }
  console.log(`navigation to the title screen, ${LOADS} loads: median ${median(times).toFixed(1)} ms ` +
              `(min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`);
  console.log(`bytes transferred per load (bodies as sent, compressed where the browser takes it): ${bytes.join(', ')}`);
  const files = fs.readdirSync(siteDir).map((name) => `${name} ${fs.statSync(path.join(siteDir, name)).size}`);
  console.log(`site: ${files.join(', ')}`);
}

// Per typed line: from the Enter to the next wait (or the end of the run).
async function pageLineTimes(browser, url, transcript) {
  const input = fs.readFileSync(path.join(transcript, 'input')).toString('latin1');
  const seedFile = path.join(transcript, 'seed-before');
  const seed = fs.existsSync(seedFile) ? fs.readFileSync(seedFile).toString('latin1') : null;
  const runs = [];
  for (let r = 0; r < REPEATS; ++r) {
    const { page, context } = await freshPage(browser, url, seed);
    await typeKeys(page, input);
    const marks = await page.evaluate(() => window.marks);
    runs.push(marks.enters.map((at) => marks.waits.find((wait) => wait >= at) - at));
    await context.close();
  }
  return runs[0].map((_, line) => median(runs.map((run) => run[line])));
}

function nativeLineTimes(transcript) {
  const seedFile = path.join(transcript, 'seed-before');
  // The seed file in memory, as in the page: else the disk's cost of its
  // rewrites at every draw would be measured, not the game.
  const env = fs.existsSync('/dev/shm') ? { ...process.env, TMPDIR: '/dev/shm' } : process.env;
  const out = childProcess.execFileSync(moveTimes, [
    path.join(transcript, 'input'), fs.existsSync(seedFile) ? seedFile : '-', '200'], { encoding: 'latin1', env });
  return out.trim().split('\n').map((row) => {
    const fields = row.trim().split(/\s+/);
    return { text: fields.length === 3 ? fields[1] : '', micros: Number(fields[fields.length - 1]) };
  });
}

async function measureMoves(browser, url) {
  for (const name of GAMES) {
    const transcript = path.join(transcriptsDir, name);
    const inPage = await pageLineTimes(browser, url, transcript);
    const native = nativeLineTimes(transcript);
    console.log(`\n${name}: each line from its Enter to the next read (level 4; native seed file in ` +
                `${fs.existsSync('/dev/shm') ? '/dev/shm' : '/tmp'})`);
    console.log('line  typed   native µs    page ms   page/native');
    let nativeTotal = 0;
    let pageTotal = 0;
    const ratios = [];
    inPage.forEach((ms, i) => {
      const line = native[i];
      if (!line) return;
      nativeTotal += line.micros;
      pageTotal += ms;
      const ratio = line.micros >= 100 ? (ms * 1000) / line.micros : null;
      if (ratio !== null) ratios.push(ratio);
      console.log(`${String(i + 1).padStart(4)}  ${line.text.padEnd(6)} ${line.micros.toFixed(1).padStart(10)} ` +
                  `${ms.toFixed(1).padStart(10)}   ${ratio === null ? '' : ratio.toFixed(1).padStart(8)}`);
    });
    console.log(`total: native ${(nativeTotal / 1000).toFixed(2)} ms, page ${pageTotal.toFixed(1)} ms; ` +
                `page/native over the lines of 0.1 ms or more natively: median ${median(ratios).toFixed(1)}`);
  }
}

// The solver's figures, on the 42-move level-4 draw: the human's turn
// after each of HINT_STONES stones, and the whole game's review.
const CPU_SLOWDOWN = 6;
const SOLVER_GAME = 'level-4-draw';
const HINT_STONES = [0, 2, 4, 6, 8, 10, 12, 16, 20, 30];
const HINT_LIMIT_MS = 300000;
const REVIEW_LIMIT_MS = 1800000;

function solverMarks() {
  window.solverMarks = { asked: null, progress: null, shown: null, moves: [] };
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const marks = window.solverMarks;
      if (marks.shown === null && /\(/.test(document.querySelector('#advice-line').textContent)) marks.shown = performance.now();
    }).observe(document.querySelector('#advice-line'), { childList: true, characterData: true, subtree: true });
    new MutationObserver(() => {
      const marks = window.solverMarks;
      if (marks.progress === null && marks.asked !== null && document.querySelector('#solver-progress').value > 0) marks.progress = performance.now();
    }).observe(document.querySelector('#solver-progress'), { attributes: true });
    new MutationObserver(() => {
      const count = document.querySelectorAll('#review-strip rect[data-value]').length;
      const moves = window.solverMarks.moves;
      if (count > moves.length) moves.push(performance.now());
    }).observe(document.querySelector('#review-strip'), { childList: true });
  });
}

async function solverPage(browser, url, seed) {
  const { page, context } = await freshPage(browser, url, seed);
  await page.evaluateOnNewDocument(solverMarks);
  await page.reload();
  await page.waitForFunction(() => window.marks.title !== null);
  return { page, context };
}

async function measureSolver(browser, url) {
  const transcript = path.join(transcriptsDir, SOLVER_GAME);
  const seed = fs.readFileSync(path.join(transcript, 'seed-before')).toString('latin1');
  const lines = fs.readFileSync(path.join(transcript, 'input')).toString('latin1').split('\n');
  console.log(`\nthe perfect hint, CPU slowed ${CPU_SLOWDOWN} times, ${SOLVER_GAME} (the human opens), the solver fetched anew:`);
  console.log('stones   to the first column scored ms   to the hint shown ms');
  for (const stones of HINT_STONES) {
    const { page, context } = await solverPage(browser, url, seed);
    // Enter, the level, who opens, then the human's columns.
    await typeKeys(page, lines.slice(0, 3 + stones / 2).map((line) => `${line}\n`).join(''), { endInput: false });
    await page.evaluate(() => localStorage.setItem('vintorla.advice', 'perfect'));
    await page.evaluate(() => { if (document.querySelector('#perfect').getAttribute('aria-pressed') !== 'true') document.querySelector('#perfect').click(); });
    const client = await page.target().createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    await page.evaluate(() => { window.solverMarks.asked = performance.now(); document.querySelector('#hint').click(); });
    let shown = true;
    await page.waitForFunction(() => window.solverMarks.shown !== null, { timeout: HINT_LIMIT_MS }).catch(() => { shown = false; });
    const marks = await page.evaluate(() => window.solverMarks);
    const first = marks.progress === null ? 'none' : (marks.progress - marks.asked).toFixed(0);
    const total = shown ? (marks.shown - marks.asked).toFixed(0) : `over ${HINT_LIMIT_MS}`;
    console.log(`${String(stones).padStart(6)}   ${first.padStart(29)}   ${total.padStart(19)}`);
    await context.close();
  }

  const { page, context } = await solverPage(browser, url, seed);
  await typeKeys(page, lines.join('\n'));
  const client = await page.target().createCDPSession();
  await client.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  await page.evaluate(() => { window.solverMarks.asked = performance.now(); document.querySelector('#review').click(); });
  let done = true;
  await page.waitForFunction(() => document.querySelector('#review-progress').hidden, { timeout: REVIEW_LIMIT_MS, polling: 1000 })
    .catch(() => { done = false; });
  const marks = await page.evaluate(() => window.solverMarks);
  const at = marks.moves.map((time) => ((time - marks.asked) / 1000).toFixed(1));
  console.log(`\nthe review of ${SOLVER_GAME}, CPU slowed ${CPU_SLOWDOWN} times: ${done ? 'ready' : `not ready within ${REVIEW_LIMIT_MS / 1000} s`}, ` +
              `${marks.moves.length} moves scored; each move's scores shown at (s): ${at.join(' ')}`);
  await context.close();
}

async function main() {
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchBrowser();
  try {
    if (only === 'all' || only === 'loads') await measureLoads(browser, url, server);
    if (only === 'all' || only === 'moves') await measureMoves(browser, url);
    if (only === 'all' || only === 'solver') await measureSolver(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

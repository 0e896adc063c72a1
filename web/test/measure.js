// Figures of the page in headless chromium, served from 127.0.0.1:
// - the time from navigation to the title screen (the game's first wait for
//   a line), median of LOADS loads, and the bytes each load transfers;
// - the time of each typed line of level-4 games (the human's move and the
//   computer's answer, up to the next read), median of REPEATS runs, beside
//   the native program's for the same lines (tools/measure/move_times.cpp);
// - at CPU x6, on the board, from each tap on a column to the computer's
//   piece starting to fall, and from the player's piece landing to it, as
//   the animations start on the page's timeline;
// - a first visit as a slow phone makes it (the CPU 6 times slower, 150 ms
//   of latency, 1.6 Mbps down), the page as it opens with nothing chosen:
//   the time from navigation to the first question answerable (the game
//   waiting for a line and the page taking a tap), median of SLOW_LOADS
//   loads, and the bytes on the wire.
//
//   node web/test/measure.js SITE_DIR TRANSCRIPTS_DIR MOVE_TIMES_PROGRAM
// VINTORLA_MEASURE=loads: only the loads, not the moves.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve } = require('../tools/serve.js');
const { launchBrowser, typeKeys } = require('./driver.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, moveTimes] = process.argv.slice(2);
if (!siteDir || !transcriptsDir || !moveTimes) {
  console.error('usage: node measure.js SITE_DIR TRANSCRIPTS_DIR MOVE_TIMES_PROGRAM');
  process.exit(2);
}
const LOADS = 10;
const REPEATS = 5;
const SLOW_LOADS = 5;
const SLOW_PHONE = {
  cpu: 6,
  network: { offline: false, latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8 },
};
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

// The first question answerable, in the page's clock, on a fresh visit
// that chooses nothing.
function markFirstAnswerable() {
  window.answerable = null;
  const check = () => {
    if (window.answerable !== null) return;
    if (window.vintorla && window.vintorla.reading() && window.vintorla.takesTaps()) window.answerable = performance.now();
    else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

async function measureSlowLoads(browser, url, server) {
  const times = [];
  const bytes = [];
  for (let i = 0; i < SLOW_LOADS; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.setDefaultTimeout(60000);
    await page.emulateCPUThrottling(SLOW_PHONE.cpu);
    await page.emulateNetworkConditions(SLOW_PHONE.network);
    await page.evaluateOnNewDocument(markFirstAnswerable);
    const before = server.bytesSent;
    await page.goto(url);
    await page.waitForFunction(() => window.answerable !== null);
    times.push(await page.evaluate(() => window.answerable));
    bytes.push(server.bytesSent - before);
    await context.close();
  }
  console.log(`slow phone (CPU x${SLOW_PHONE.cpu}, ${SLOW_PHONE.network.latency} ms, 1.6 Mbps), first visit, ` +
              `navigation to the first question answerable, ${SLOW_LOADS} loads: median ${median(times).toFixed(1)} ms ` +
              `(min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}); ` +
              `bytes on the wire: ${bytes.join(', ')}`);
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

// The falls' times as the browser starts them (an animation's start is
// fixed at the frame that shows it) and the taps' times, on one clock.
function installFallMarks() {
  window.fallMarks = { taps: [], falls: [] };
  document.addEventListener('pointerdown', (event) => window.fallMarks.taps.push(event.timeStamp), true);
  window.addEventListener('vintorla-fall', ({ detail }) => {
    const cell = document.getElementById(`cell-${detail.column}-${detail.row}`);
    const picture = document.getAnimations().find((a) => a.effect.target === cell && a.effect.pseudoElement === '::before');
    const mark = { side: detail.side, starts: null, lands: null };
    window.fallMarks.falls.push(mark);
    picture.ready.then(() => {
      const timing = picture.effect.getComputedTiming();
      mark.starts = picture.startTime + timing.delay;
      mark.lands = mark.starts + timing.activeDuration;
    });
  });
}

const CPU_SLOWDOWN = 6;

async function measureFalls(browser, url) {
  const name = GAMES[0];
  const transcript = path.join(transcriptsDir, name);
  const lines = fs.readFileSync(path.join(transcript, 'input')).toString('latin1').split('\n').slice(0, -1);
  const seedFile = path.join(transcript, 'seed-before');
  const seed = fs.existsSync(seedFile) ? fs.readFileSync(seedFile).toString('latin1') : null;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await page.evaluateOnNewDocument((value, key) => {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
    localStorage.setItem('vintorla.view', 'board');
  }, seed, SEED_FILE_NAME);
  await page.evaluateOnNewDocument(installFallMarks);
  await page.goto(url);
  await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
  await page.emulateCPUThrottling(CPU_SLOWDOWN);
  const waitForTaps = () => page.waitForFunction(() => window.vintorla.takesTaps() || window.vintorla.status() !== null);
  const moves = [];
  for (const line of lines) {
    await waitForTaps();
    if (await page.evaluate(() => window.vintorla.status() !== null)) break;
    const question = await page.evaluate(() => window.vintorla.question());
    if (question === 'columns' && /^[1-7]$/.test(line)) {
      const before = await page.evaluate(() => window.fallMarks.falls.length);
      const box = await page.$eval(`#cell-${line}-3`, (cell) => cell.getBoundingClientRect().toJSON());
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await waitForTaps();
      await page.waitForFunction((n) => window.fallMarks.falls.slice(n).every((mark) => mark.starts !== null), {}, before);
      const marks = await page.evaluate((n) => ({ tap: window.fallMarks.taps.at(-1), falls: window.fallMarks.falls.slice(n) }), before);
      const mine = marks.falls.find((mark) => mark.side === 'human');
      const answer = marks.falls.find((mark) => mark.side === 'computer');
      if (mine && answer) {
        moves.push({ column: line, mine: mine.starts - marks.tap, fromTap: answer.starts - marks.tap, afterLanding: answer.starts - mine.lands });
      }
    } else {
      await page.click(question === 'yesno' && line !== 'no' ? '#columns button[data-answer="yes"]' : `#columns button[data-line="${line}"]`);
    }
  }
  await context.close();
  console.log(`\n${name} tapped on the board at CPU x${CPU_SLOWDOWN}: the computer's piece starting to fall, in ms`);
  console.log('move  column   the player\'s from the tap   the computer\'s from the tap   after the player\'s lands');
  moves.forEach((move, i) => {
    console.log(`${String(i + 1).padStart(4)}  ${move.column.padStart(6)} ${move.mine.toFixed(1).padStart(25)} ` +
                `${move.fromTap.toFixed(1).padStart(29)} ${move.afterLanding.toFixed(1).padStart(25)}`);
  });
  const after = moves.map((move) => move.afterLanding);
  const fromTap = moves.map((move) => move.fromTap);
  console.log(`${moves.length} moves: after the landing median ${median(after).toFixed(1)}, max ${Math.max(...after).toFixed(1)}; ` +
              `from the tap median ${median(fromTap).toFixed(1)}, max ${Math.max(...fromTap).toFixed(1)}`);
}

async function main() {
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchBrowser();
  try {
    await measureLoads(browser, url, server);
    await measureSlowLoads(browser, url, server);
    if (process.env.VINTORLA_MEASURE !== 'loads') {
      await measureMoves(browser, url);
      await measureFalls(browser, url);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

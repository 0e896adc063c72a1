// The page's storage in headless chromium: two pages of one profile share
// the seed file as two native games in one folder share theirs, and a
// browser that refuses storage still plays, saying what it cannot keep.
//
//   node web/test/storage-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM
//
// Prints one line per test and a closing "N passed, N failed, N skipped";
// exits 1 when any test failed. The two pages' draws go to
// ARTIFACTS_DIR/two-pages.txt beside those of the two native games.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const {
  WAIT_MS, launchBrowser, runTestsOrSay, showBoth, testArguments, testList, typeKeys, typeTwoGames,
} = require('./driver.js');
const { compareRun, runResult, runsFrom } = require('./runs.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM']);
const WHOLE_RUN_MS = 300000;
const POLL_MS = 5;

const { loadTranscript } = runsFrom({ transcriptsDir });
const { tests, test } = testList();

const delay = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

// ---- the native game, a line at a time ----

// The native game in `dir`, fed one line at a time: each send returns once
// the game has taken the line and waits for the next one (blocked in a read,
// as /proc tells) or has ended.
class NativeGame {
  constructor(dir) {
    this.child = childProcess.spawn(nativeProgram, [], { cwd: dir, stdio: ['pipe', 'pipe', 'ignore'] });
    this.chunks = [];
    this.status = null;
    this.child.stdout.on('data', (chunk) => this.chunks.push(chunk));
    this.closed = new Promise((resolve) => {
      this.child.on('close', (status) => {
        this.status = status;
        resolve();
      });
    });
  }

  // Bytes read so far by the game (stdin and the seed file), and its state.
  proc() {
    try {
      const io = fs.readFileSync(`/proc/${this.child.pid}/io`, 'latin1');
      const stat = fs.readFileSync(`/proc/${this.child.pid}/stat`, 'latin1');
      return { read: Number(/^rchar: (\d+)$/m.exec(io)[1]), state: stat.slice(stat.lastIndexOf(')') + 2)[0] };
    } catch (error) {
      return null;  // gone
    }
  }

  // Waits until the game has read `atLeast` bytes and sleeps twice in a row
  // (a read of the terminal is the only place it sleeps), or has ended.
  async settle(atLeast) {
    const deadline = Date.now() + WAIT_MS;
    let sleeping = 0;
    while (this.status === null) {
      if (Date.now() > deadline) throw new Error('the native game neither waits nor ends');
      const now = this.proc();
      sleeping = now !== null && now.read >= atLeast && now.state === 'S' ? sleeping + 1 : 0;
      if (sleeping >= 2) return;
      await delay(POLL_MS);
    }
  }

  async start() { await this.settle(0); }

  async send(line) {
    if (this.status !== null) return;
    const before = this.proc();
    if (before === null) {
      await this.closed;
      return;
    }
    this.child.stdin.write(line);
    await this.settle(before.read + line.length);
  }

  async end() {
    this.child.stdin.end();
    await this.closed;
    return Buffer.concat(this.chunks);
  }
}

// ---- two pages of one profile ----

// The game is typed into two pages of one profile, line by line in turn, and
// into two native games in one folder, in the same order: after each line
// the stored seed file must be the native one. So every draw goes on from
// the other game's last, and the file holds the last value drawn.
const TWO_GAMES = 'computer-wins';

test('two pages of one profile draw one sequence, as two games in one folder do', async (env) => {
  const game = loadTranscript(TWO_GAMES);
  const lines = game.input.toString('latin1').split('\n').slice(0, -1).map((line) => `${line}\n`);
  const folder = fs.mkdtempSync(path.join(artifactsDir, 'two-games-'));
  const seedFile = path.join(folder, SEED_FILE_NAME);
  const storedNative = () => (fs.existsSync(seedFile) ? fs.readFileSync(seedFile).toString('latin1') : null);
  const context = await env.browser.createBrowserContext();
  const faults = [];
  const tabs = [];
  const steps = [];  // after each line in a page: the stored file and the native folder's
  try {
    for (const name of ['A', 'B']) {
      const page = await context.newPage();
      // Wide enough for the text screen beside the board: the keys go to it.
      await page.setViewport({ width: 1280, height: 800 });
      page.setDefaultTimeout(env.waitMs);
      page.on('pageerror', (error) => faults.push(`page ${name}: page error: ${error.message}`));
      const writes = [];
      await page.exposeFunction('recordSeedWrite', (value) => { writes.push(value); });
      await page.evaluateOnNewDocument((key) => {
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function setAndRecord(name, value) {
          if (name === key) window.recordSeedWrite(String(value));
          return setItem.call(this, name, value);
        };
      }, SEED_FILE_NAME);
      await page.goto(env.url);
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      await showBoth(page);
      const native = new NativeGame(folder);
      await native.start();
      tabs.push({ name, page, native, writes });
    }
    const storedPage = () => tabs[0].page.evaluate((key) => localStorage.getItem(key), SEED_FILE_NAME);
    for (let i = 0; i < lines.length; ++i) {
      for (const tab of tabs) {
        await typeKeys(tab.page, lines[i], { endInput: false });
        await tab.native.send(lines[i]);
        steps.push({ tab: tab.name, line: i + 1, stored: await storedPage(), native: storedNative() });
      }
    }
    for (const step of steps.filter((each) => each.stored !== each.native).slice(0, 8)) {
      faults.push(`after line ${step.line} in page ${step.tab} the stored seed file is ` +
                  `${JSON.stringify(step.stored)}, the native folder's ${JSON.stringify(step.native)}`);
    }
    // Every value a page wrote, a write that changed nothing left out: a
    // value written twice is a draw repeated from a stale copy.
    const seen = new Map();
    for (const tab of tabs) {
      for (const value of tab.writes.filter((each, i) => i === 0 || each !== tab.writes[i - 1])) {
        if (seen.has(value)) faults.push(`page ${tab.name} wrote ${JSON.stringify(value)}, which page ${seen.get(value)} wrote before`);
        seen.set(value, tab.name);
      }
    }
    if (seen.size < 4) faults.push(`only ${seen.size} values written: too few draws to tell`);
    for (const tab of tabs) {
      await typeKeys(tab.page, '');
      const output = await tab.native.end();
      const wanted = { output, status: tab.native.status, seedAfter: fs.existsSync(seedFile) ? fs.readFileSync(seedFile) : null };
      faults.push(...compareRun(await runResult(tab.page), wanted).map((fault) => `page ${tab.name}: ${fault}`));
    }
  } finally {
    const written = tabs.map((tab) => `page ${tab.name} wrote ${tab.writes.map((value) => JSON.stringify(value)).join(', ')}\n`);
    const changed = steps.filter((step, i) => i === 0 || step.stored !== steps[i - 1].stored ||
                                              step.native !== steps[i - 1].native);
    fs.writeFileSync(path.join(artifactsDir, 'two-pages.txt'), changed.map((step) =>
      `page ${step.tab} line ${step.line}: stored ${JSON.stringify(step.stored)}, native ${JSON.stringify(step.native)}\n`).join('') +
      written.join(''));
    await context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  return { faults };
});

// ---- storage refused ----

// A profile that blocks every site's cookies, which blocks its storage and
// its worker too: the browser's own refusal, not a script's.
function blockingProfile() {
  const dir = fs.mkdtempSync(path.join(artifactsDir, 'blocking-profile-'));
  fs.mkdirSync(path.join(dir, 'Default'));
  fs.writeFileSync(path.join(dir, 'Default', 'Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  return dir;
}

const OFFLINE_WORDS = { ca: 'En aquest navegador no es pot jugar sense xarxa.', en: 'Offline play is not available in this browser.' };

// Where storage is refused, the page plays on with the seed file in memory
// and says what is lost: the sequence, and offline play. Where it works it
// says neither.
const REFUSALS = [
  { name: 'storage blocked by the browser', blocked: true },
  { name: 'storage working', blocked: false },
];

for (const c of REFUSALS) {
  test(`${c.name}: the page ${c.blocked ? 'says' : 'does not say'} that the sequence and offline play are lost`, async (env) => {
    const profile = c.blocked ? blockingProfile() : null;
    const browser = c.blocked ? await launchBrowser({ userDataDir: profile }) : env.browser;
    const context = c.blocked ? browser.defaultBrowserContext() : await browser.createBrowserContext();
    const faults = [];
    try {
      const page = await context.newPage();
      // Wide enough for the text screen beside the board: the keys go to it.
      await page.setViewport({ width: 1280, height: 800 });
      page.setDefaultTimeout(env.waitMs);
      page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
      await page.goto(env.url);
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      const refused = await page.evaluate(async () => {
        try { localStorage.getItem('x'); } catch (e) { return e.name; }
        return null;
      });
      if (c.blocked && refused === null) faults.push('the profile did not block storage: nothing to test');
      await showBoth(page);
      // The worker's answer has come once it controls the page or has failed.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                       document.getElementById('offline-note').textContent !== '');
      const first = loadTranscript('seed-missing');
      const second = loadTranscript('seed-carried');
      faults.push(...await typeTwoGames(page, first, second));
      const notes = () => page.evaluate(() => ({
        storage: document.getElementById('storage-note').hidden ? null : document.getElementById('storage-note').textContent,
        offline: document.getElementById('offline-note').textContent,
        offlineRole: document.getElementById('offline-note').getAttribute('role'),
      }));
      const ca = await notes();
      if (c.blocked) {
        if (ca.storage === null) faults.push('no line says the sequence is lost');
        if (ca.offline !== OFFLINE_WORDS.ca) faults.push(`the offline note says ${JSON.stringify(ca.offline)}`);
        if (ca.offlineRole !== 'status') faults.push(`the offline note's role is ${ca.offlineRole}`);
        await page.click('#language button[data-lang="en"]');
        await page.waitForFunction(() => document.documentElement.lang === 'en');
        const en = await notes();
        if (en.offline !== OFFLINE_WORDS.en) faults.push(`in English the offline note says ${JSON.stringify(en.offline)}`);
      } else {
        if (ca.storage !== null) faults.push(`storage works, yet the page says ${JSON.stringify(ca.storage)}`);
        if (ca.offline !== '') faults.push(`the worker works, yet the page says ${JSON.stringify(ca.offline)}`);
      }
    } finally {
      if (c.blocked) await browser.close();
      else await context.close();
      if (profile !== null) fs.rmSync(profile, { recursive: true, force: true });
    }
    return { faults };
  });
}

runTestsOrSay('storage tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

// The page's storage in headless chromium: two pages of one profile share
// the seed file as two native games in one folder share theirs, and a
// browser that refuses storage still plays, saying what it cannot keep; a
// full storage keeps the games for the visit, and a game finished in one
// page counts at once in the other.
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
  WAIT_MS, launchBrowser, runTestsOrSay, showBoth, testArguments, testList, typeKeys, typeTwoGames, waitForReadOrEnd,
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

// Runs `body(page, faults)` on a new page at `viewport`, in a browser whose
// profile blocks storage where `blocked`, else in a fresh context of the
// tests' browser; the page's errors are faults. Returns the faults.
async function withStoragePage(env, blocked, viewport, body) {
  const profile = blocked ? blockingProfile() : null;
  const browser = blocked ? await launchBrowser({ userDataDir: profile }) : env.browser;
  const context = blocked ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  const faults = [];
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    page.setDefaultTimeout(env.waitMs);
    page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
    await body(page, faults);
  } finally {
    if (blocked) await browser.close();
    else await context.close();
    if (profile !== null) fs.rmSync(profile, { recursive: true, force: true });
  }
  return faults;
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
    // Wide enough for the text screen beside the board: the keys go to it.
    const faults = await withStoragePage(env, c.blocked, { width: 1280, height: 800 }, async (page, faults) => {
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
    });
    return { faults };
  });
}

// The notes stand in the text screen's type size, which the board alone
// works out only when it needs it: a note shown while the page has never
// been idle (the browser's idle callbacks never come here) is in that size
// from the first frame it is seen in, and once the page has been idle the
// notes' size is there before any note comes. Each is checked against the
// terminal's type once the text screen is shown.
const NOTE_TYPE_CASES = [
  { name: 'a phone, storage blocked, never idle', blocked: true, idle: false, phone: true,
    viewport: { width: 375, height: 667, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
  { name: 'a landscape window, storage blocked, never idle', blocked: true, idle: false, phone: false,
    viewport: { width: 1280, height: 800 } },
  { name: 'a phone, storage working, idle', blocked: false, idle: true, phone: true,
    viewport: { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 3 } },
];

// In the page from its start: the type size of each note in the first
// frame that shows it.
function watchNoteType(idle) {
  if (!idle) window.requestIdleCallback = () => 0;
  window.noteType = {};
  const look = () => {
    if (!('fitting' in document.documentElement.dataset)) {
      for (const id of ['storage-note', 'offline-note']) {
        const note = document.getElementById(id);
        const shown = note !== null && !note.hidden && note.textContent !== '';
        if (shown && !(id in window.noteType)) window.noteType[id] = parseFloat(getComputedStyle(note).fontSize);
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

for (const c of NOTE_TYPE_CASES) {
  test(`${c.name}: the notes stand in the text screen's type size`, async (env) => {
    const faults = await withStoragePage(env, c.blocked, c.viewport, async (page, faults) => {
      await page.evaluateOnNewDocument(watchNoteType, c.idle);
      await page.goto(env.url);
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      if (await page.evaluate(() => window.vintorla.view()) !== 'board') faults.push('the page opened on the text screen: nothing to test');
      let notes;
      if (c.blocked) {
        await page.waitForFunction(() => 'storage-note' in window.noteType && 'offline-note' in window.noteType);
        notes = await page.evaluate(() => window.noteType);
      } else {
        const sized = await page.waitForFunction(() => document.documentElement.style.getPropertyValue('--cell-font') !== '')
          .then(() => true, () => false);
        if (!sized) faults.push('the page has been idle, yet the notes have no type size of their own');
        notes = await page.evaluate(() => ({ 'storage-note': parseFloat(getComputedStyle(document.getElementById('storage-note')).fontSize) }));
      }
      await page.click('#view');
      await page.waitForFunction(() => window.vintorla.view() === 'text' && document.querySelector('.xterm-rows') !== null);
      const terminal = await page.$eval('.xterm-rows', (rows) => parseFloat(getComputedStyle(rows).fontSize));
      if (c.phone && terminal === 16) faults.push('the terminal\'s type is the notes\' own default: nothing to tell apart');
      for (const [id, size] of Object.entries(notes)) {
        if (size !== terminal) faults.push(`the ${id} is in ${size} px type, the terminal in ${terminal}`);
      }
    });
    return { faults };
  });
}

// ---- the games kept ----

// The counts as the page's table shows them at `level` ([won, lost,
// drawn]), the games the page holds, and the note on keeping them.
const keptShown = (page, level) => page.evaluate((row) => ({
  counts: Array.from(document.querySelectorAll('#tally tbody tr')[row - 1].querySelectorAll('td'), (cell) => Number(cell.textContent)),
  records: window.vintorla.records().length,
  listed: document.querySelectorAll('#kept-games li').length,
  note: document.getElementById('records-kept-note').hidden ? null : document.getElementById('records-kept-note').textContent,
}), level);

// Fills the page's storage until it takes not one more character.
const fillStorage = (page) => page.evaluate(() => {
  let size = 1 << 20;
  for (let i = 0; size >= 1; ++i) {
    try { localStorage.setItem(`filler${i}`, 'x'.repeat(size)); } catch (e) { size >>= 1; }
  }
  try { localStorage.setItem('filler99', 'x'); } catch (e) { return true; }
  return false;
});

const LOST = loadTranscript('computer-wins');
const LOST_LEVEL = Number(LOST.input.toString('latin1').split('\n')[1]);

// Plays columns 1 to 7 in turn, a full one refused and the next tried,
// until the game ends: a game whose draws no transcript holds still ends
// with a record.
async function playToEnd(page, level) {
  await typeKeys(page, `\n${level}\nsi\n`, { endInput: false });
  for (let i = 0; !await waitForReadOrEnd(page); ++i) await typeKeys(page, `${i % 7 + 1}\n`, { endInput: false });
}

// A page of `context` at 1280x800, the game waiting and both screens shown;
// its errors go to `faults` under its name, its dialogs (accepted) to
// onDialog, by default a fault too.
async function openPage(env, context, name, faults, onDialog = (dialog) => faults.push(`page ${name}: a ${dialog.type()} dialog`)) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  page.setDefaultTimeout(env.waitMs);
  page.on('pageerror', (error) => faults.push(`page ${name}: page error: ${error.message}`));
  page.on('dialog', (dialog) => { onDialog(dialog); dialog.accept(); });
  await page.goto(env.url);
  await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
  await showBoth(page);
  return page;
}

// A full storage: the games are counted and listed for the visit, the page
// says they will not be kept, and leaving mid-game asks, for the game in
// progress is not kept either.
test('storage full: two games counted and listed for the visit, said not kept, leaving asks', async (env) => {
  const context = await env.browser.createBrowserContext();
  const faults = [];
  try {
    const dialogs = [];
    const page = await openPage(env, context, 'A', faults, (dialog) => dialogs.push(dialog.type()));
    if (!await fillStorage(page)) faults.push('the storage still takes more: nothing to test');
    // The first game a loss from no seed file; the second goes on from the
    // seed the first left, in memory, whatever its end.
    for (let games = 1; games <= 2; ++games) {
      if (games === 1) {
        await typeKeys(page, LOST.input.toString('latin1'));
        faults.push(...compareRun(await runResult(page), LOST));
      } else {
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
        await playToEnd(page, LOST_LEVEL);
      }
      const shown = await keptShown(page, LOST_LEVEL);
      const counted = shown.counts.reduce((sum, count) => sum + count, 0);
      if (shown.counts[1] < 1 || counted !== games || shown.records !== games || shown.listed !== games) {
        faults.push(`after game ${games}: ${JSON.stringify(shown)}`);
      }
      if (shown.note !== 'Aquest navegador no deixa guardar més dades: les teues partides i els comptes es perdran quan tanques la pàgina.') {
        faults.push(`the note says ${JSON.stringify(shown.note)}`);
      }
    }
    await page.click('#language button[data-lang="en"]');
    await page.waitForFunction(() => document.documentElement.lang === 'en' && window.vintorla.reading());
    const en = await keptShown(page, LOST_LEVEL);
    if (en.note !== 'This browser will not keep more data: your games and counts will be lost when you close the page.') {
      faults.push(`in English the note says ${JSON.stringify(en.note)}`);
    }
    if (en.counts.reduce((sum, count) => sum + count, 0) !== 2) faults.push(`in English the counts are ${JSON.stringify(en.counts)}`);
    await typeKeys(page, '\n1\nyes\n4\n', { endInput: false });
    await page.reload();
    await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
    if (!dialogs.includes('beforeunload')) faults.push('leaving a game storage cannot keep did not ask');
  } finally {
    await context.close();
  }
  return { faults };
});

// Two pages of one browser: a game finished in one shows in the other's
// table and list at once, with no reload.
test("two pages: one page's finished game counts in the other's table at once", async (env) => {
  const context = await env.browser.createBrowserContext();
  const faults = [];
  try {
    const pages = [];
    for (const name of ['A', 'B']) pages.push(await openPage(env, context, name, faults));
    const [playing, watching] = pages;
    await playing.bringToFront();
    await typeKeys(playing, LOST.input.toString('latin1'));
    faults.push(...compareRun(await runResult(playing), LOST));
    await watching.waitForFunction((level) => Number(document.querySelectorAll('#tally tbody tr')[level - 1]
      .querySelectorAll('td')[1].textContent) === 1, {}, LOST_LEVEL).catch(() => faults.push('the other page never counted the loss'));
    const shown = await keptShown(watching, LOST_LEVEL);
    if (shown.counts.join() !== '0,1,0' || shown.listed !== 1) faults.push(`the other page shows ${JSON.stringify(shown)}`);
  } finally {
    await context.close();
  }
  return { faults };
});

// Two pages of one browser each in a game of its own: a reload brings each
// page its own game back, never the other's, and takes back none of the
// other's draws; a page closed leaves its game to the next page opened.
test('two pages mid-game: each reload brings back its own game, the other\'s draws kept, a closed page its game to the next', async (env) => {
  const context = await env.browser.createBrowserContext();
  const faults = [];
  const open = (name) => openPage(env, context, name, faults);
  const output = (page) => page.evaluate(() => Array.from(window.vintorla.output()).join(','));
  const stored = (page) => page.evaluate((key) => localStorage.getItem(key), SEED_FILE_NAME);
  try {
    const games = [{ name: 'A', keys: '\n1\nsi\n4\n' }, { name: 'B', keys: '\n2\nno\n3\n' }];
    for (const game of games) {
      game.page = await open(game.name);
      await game.page.bringToFront();
      await typeKeys(game.page, game.keys, { endInput: false });
      game.output = await output(game.page);
      game.seed = await stored(game.page);
    }
    if (games[0].output === games[1].output) faults.push('the two games are the same: nothing to tell apart');
    if (games[0].seed === games[1].seed) faults.push('page B drew nothing after page A: no draw to keep');
    // A page in the background draws no frames, and the page starts its
    // game only once it has drawn itself: each is reloaded in front.
    for (const game of games) {
      await game.page.bringToFront();
      await game.page.reload();
      await game.page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      if (await output(game.page) !== game.output) faults.push(`page ${game.name} after its reload is not in its own game`);
      const seed = await stored(game.page);
      if (seed !== games[1].seed) faults.push(`after page ${game.name}'s reload the stored seed file is ${JSON.stringify(seed)}, not B's last`);
    }
    await games[1].page.close({ runBeforeUnload: true });
    const next = await open('C');
    if (await output(next) !== games[1].output) faults.push("the page opened next is not in the closed page's game");
  } finally {
    await context.close();
  }
  return { faults };
});

runTestsOrSay('storage tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

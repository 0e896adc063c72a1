// The page's records of its games, in a real browser: the record line of
// each finished game is the native program's --record line for the same
// keys and seed file; it is kept with the counts; an undo plays the game
// again so exactly that the rest of it is as if the move had never been
// played; a shared link shows its game move by move and plays on from any
// move with the record's seed file, leaving the player's own alone; a
// damaged link says so.
//
//   node web/test/record-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM
//
// Prints one line per test and a closing "N passed, N failed, N skipped";
// exits 1 when any test failed.
'use strict';

const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const {
  NATIVE_MS, recordLiveRegions, runTestsOrSay, settledScreen, testArguments, testList, typeKeys, waitForReadOrEnd, withPage,
} = require('./driver.js');
const { asStored, compareRun, runResult, runsFrom } = require('./runs.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM']);
const WHOLE_RUN_MS = 600000;

const { loadTranscript, runNative } = runsFrom({ transcriptsDir, scratchDir: artifactsDir, nativeProgram });

// The line the native program records for `input` with `seed` (null: no
// seed file), or null when it records none.
function nativeRecord(input, seed, args = []) {
  const dir = fs.mkdtempSync(path.join(artifactsDir, 'record-'));
  try {
    if (seed !== null) fs.writeFileSync(path.join(dir, SEED_FILE_NAME), seed);
    const run = childProcess.spawnSync(nativeProgram, [...args, '--record', 'games.txt'], { cwd: dir, input, timeout: NATIVE_MS });
    if (run.error) throw run.error;
    const file = path.join(dir, 'games.txt');
    const text = fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : '';
    return text === '' ? null : text.replace(/\n$/, '');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page opened with `storage` (key: value, null to remove) in its
// localStorage before its first load, at `hash`, after prepare(page).
function withStoredPage(env, storage, body, hash = '', prepare = async () => {}) {
  const at = { ...env, url: env.url + hash };
  return withPage(at, async (page) => {
    await prepare(page);
    await page.evaluateOnNewDocument((entries) => {
      if (sessionStorage.getItem('seeded') === null) {
        sessionStorage.setItem('seeded', '1');
        for (const [key, value] of entries) {
          if (value === null) localStorage.removeItem(key);
          else localStorage.setItem(key, value);
        }
      }
    }, Object.entries(storage));
  }, body);
}

const seeded = (seed, more = {}) => ({ [SEED_FILE_NAME]: seed, 'vintorla.view': 'text', ...more });

function transcriptNames() {
  return fs.readdirSync(transcriptsDir)
    .filter((name) => fs.existsSync(path.join(transcriptsDir, name, 'input')))
    .sort();
}

const typeable = (input) => input.every((b) => b === 0x0a || b === 0x1a || (b >= 0x20 && b < 0x7f));

const { tests, test } = testList();

// ---- the record of every finished game ----

const RESULT_COLUMN = { human: 1, computer: 2, draw: 3 };

let finishedSeen = 0;
for (const name of transcriptNames()) {
  test(`record of transcript ${name}`, async (env) => {
    const transcript = loadTranscript(name);
    if (!typeable(transcript.input)) return { skip: 'input has bytes without keys' };
    const lang = transcript.args.length === 0 ? null : transcript.args.join(' ') === '--lang=en' ? 'en' : undefined;
    if (lang === undefined) return { skip: `options the page does not give: ${transcript.args.join(' ')}` };
    const expected = nativeRecord(transcript.input, transcript.seedBefore, transcript.args);
    if (expected !== null) ++finishedSeen;
    const storage = seeded(asStored(transcript.seedBefore), lang ? { 'vintorla.lang': lang } : {});
    return {
      faults: await withStoredPage(env, storage, async (page) => {
        await typeKeys(page, transcript.input.toString('latin1'));
        const faults = compareRun(await runResult(page), transcript);
        const got = await page.evaluate(() => ({
          line: window.vintorla.record(),
          kept: window.vintorla.records(),
          tally: localStorage.getItem('vintorla.tally'),
          table: Array.from(document.querySelectorAll('#tally tbody tr'),
            (row) => Array.from(row.cells, (cell) => cell.textContent)),
        }));
        if (got.line !== expected) faults.push(`record ${JSON.stringify(got.line)}, native ${JSON.stringify(expected)}`);
        const keptWanted = expected === null ? [] : [expected];
        if (JSON.stringify(got.kept) !== JSON.stringify(keptWanted)) faults.push(`kept ${JSON.stringify(got.kept)}`);
        // The counts: one game at its level (5 and up play as 4), nothing else.
        const counts = got.table.map((row) => row.slice(1).map(Number));
        const wanted = [0, 1, 2, 3].map(() => [0, 0, 0]);
        if (expected !== null) {
          const level = Math.min(4, Number(/level=(\d+)/.exec(expected)[1]));
          wanted[level - 1][RESULT_COLUMN[/result=(\w+)/.exec(expected)[1]] - 1] = 1;
        }
        if (JSON.stringify(counts) !== JSON.stringify(wanted)) faults.push(`counts shown ${JSON.stringify(got.table)}`);
        return faults;
      }),
    };
  });
}

test('finished transcripts were among those recorded', async () => ({
  faults: finishedSeen >= 10 ? [] : [`only ${finishedSeen} finished games compared`],
}));

test('the last 100 records are kept, a damaged store is started afresh', async (env) => {
  const line = 'vintorla1 level=1 first=human seed=%20%20%202.000000E-001%0D%0A moves=35333355636266775725447 result=human';
  const transcript = loadTranscript('human-wins');
  const kept = `garbage\n${Array(100).fill(line).join('\n')}\n`;
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore), {
      'vintorla.records': kept, 'vintorla.tally': '{"1":{"human":"x","computer":-1,"draw":2}}',
    }), async (page) => {
      await typeKeys(page, transcript.input.toString('latin1'));
      const got = await page.evaluate(() => ({ kept: window.vintorla.records(), line: window.vintorla.record(),
        tally: JSON.parse(localStorage.getItem('vintorla.tally')) }));
      const faults = [];
      if (got.kept.length !== 100) faults.push(`${got.kept.length} kept`);
      if (got.kept[99] !== got.line) faults.push('the new record is not the last kept');
      if (got.tally[1].human !== 1 || got.tally[1].computer !== 0 || got.tally[1].draw !== 2) {
        faults.push(`tally ${JSON.stringify(got.tally)}`);
      }
      return faults;
    }),
  };
});

// ---- undo ----

// Types one line and Enter once the game waits.
async function typeLine(page, line) {
  if (await waitForReadOrEnd(page)) throw new Error(`the game ended before ${JSON.stringify(line)}`);
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

async function snapshot(page) {
  await waitForReadOrEnd(page);
  const screen = (await settledScreen(page)).join('\n');
  return page.evaluate((shown) => ({
    output: Array.from(window.vintorla.output()).join(','),
    screen: shown,
    seed: window.vintorla.seedFile(),
    cells: Array.from(document.querySelectorAll('#board .cell'), (cell) => cell.className).join(' '),
  }), screen);
}

function sameAs(what, got, wanted) {
  const faults = [];
  for (const key of Object.keys(wanted)) {
    if (got[key] !== wanted[key]) faults.push(`${what}: ${key} differs`);
  }
  return faults;
}

async function undo(page) {
  await page.waitForSelector('#undo:not([hidden])');
  await page.click('#undo');
  await page.waitForFunction(() => window.vintorla.reading() && document.getElementById('undo').hidden === false);
}

// The lines of a transcript's input up to its game's end: Enter, level,
// first move, columns.
const linesOf = (transcript) => transcript.input.toString('latin1').split('\n');

// Each case: a transcript, and the column answers (counted from 1) after
// which the undo is pressed, and whether at the end.
const UNDO_CASES = [
  { name: 'human-wins', undoAfter: [3, 5] },
  { name: 'human-wins-computer-first', undoAfter: [2] },
  { name: 'full-column', undoAfter: [2] },
];

for (const c of UNDO_CASES) {
  test(`undo in ${c.name}, the same column again: as a game never undone`, async (env) => {
    const transcript = loadTranscript(c.name);
    const lines = linesOf(transcript);
    return {
      faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
        const faults = [];
        let before = null;
        for (let i = 0; i < lines.length - 1; ++i) {
          const column = i - 2;  // the answers after Enter, level, first move
          if (await waitForReadOrEnd(page)) break;
          if (c.undoAfter.includes(column)) before = await snapshot(page);
          await typeLine(page, lines[i]);
          if (c.undoAfter.includes(column)) {
            await undo(page);
            faults.push(...sameAs(`undo after answer ${column}`, await snapshot(page), before));
            await typeLine(page, lines[i]);
          }
        }
        await typeKeys(page, '');
        faults.push(...compareRun(await runResult(page), transcript));
        return faults;
      }),
    };
  });
}

test('undo at the end of a lost game, then the same column: the same loss', async (env) => {
  const transcript = loadTranscript('computer-wins');
  const lines = linesOf(transcript);
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      const faults = [];
      let before = null;
      let last = null;
      for (const line of lines.slice(0, -1)) {
        if (await waitForReadOrEnd(page)) break;
        before = await snapshot(page);
        last = line;
        await typeLine(page, line);
      }
      await page.waitForFunction(() => window.vintorla.status() !== null);
      const lost = await page.evaluate(() => window.vintorla.record());
      if (!/result=computer$/.test(lost || '')) faults.push(`not a loss: ${lost}`);
      await undo(page);
      faults.push(...sameAs('undone at the end', await snapshot(page), before));
      await typeLine(page, last);
      await typeKeys(page, '');
      faults.push(...compareRun(await runResult(page), transcript));
      return faults;
    }),
  };
});

// The counts as the page's table shows them, {level: [won, lost, drawn]},
// the kept lines, and the list of the last games.
const countsShown = (page) => page.evaluate(() => ({
  table: Object.fromEntries(Array.from(document.querySelectorAll('#tally tbody tr'), (row, i) =>
    [i + 1, Array.from(row.querySelectorAll('td'), (cell) => Number(cell.textContent))])),
  kept: window.vintorla.records(),
  list: Array.from(document.querySelectorAll('#kept-games li'), (item) => item.textContent),
}));

// A lost game undone at its end and finished the same way, round after
// round: it counts once, with one record, whatever the rounds.
test('a lost game undone at its end and lost again, three times: one loss, one record', async (env) => {
  const transcript = loadTranscript('computer-wins');
  const lines = linesOf(transcript);
  const level = Number(lines[1]);
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      const faults = [];
      let last = null;
      for (const line of lines.slice(0, -1)) {
        if (await waitForReadOrEnd(page)) break;
        last = line;
        await typeLine(page, line);
      }
      for (let round = 0; round <= 3; ++round) {
        await page.waitForFunction(() => window.vintorla.status() !== null);
        const record = await page.evaluate(() => window.vintorla.record());
        const ended = await countsShown(page);
        if (ended.table[level][1] !== 1 || ended.kept.length !== 1 || ended.kept[0] !== record) {
          faults.push(`round ${round}, lost: ${JSON.stringify(ended)}`);
        }
        if (round === 3) break;
        await undo(page);
        const undone = await countsShown(page);
        if (undone.table[level][1] !== 0 || undone.kept.length !== 0 || undone.list.length !== 0) {
          faults.push(`round ${round}, undone: ${JSON.stringify(undone)}`);
        }
        await typeLine(page, last);
      }
      await typeKeys(page, '');
      faults.push(...compareRun(await runResult(page), transcript));
      return faults;
    }),
  };
});

// The page's terminal with the bytes written to it held back from
// window.holdWrites() until window.releaseWrites(), then given in order: a
// slow machine's screen, which has not yet taken in the game's output.
function holdingWrites(page) {
  return page.evaluateOnNewDocument(() => {
    let held = null;
    window.holdWrites = () => { held = []; };
    window.writesHeld = () => (held ? held.length : 0);
    window.releaseWrites = () => {
      const calls = held || [];
      held = null;
      for (const [term, args] of calls) term.write(...args);
    };
    let terminal;
    Object.defineProperty(window, 'Terminal', {
      configurable: true,
      get: () => terminal,
      set: (value) => {
        terminal = value;
        const write = value.prototype.write;
        value.prototype.write = function writeOrHold(...args) {
          if (held) held.push([this, args]);
          else write.apply(this, args);
        };
      },
    });
  });
}

test('undo at the end of a lost game before the screen has shown the end: nothing of the end left', async (env) => {
  const transcript = loadTranscript('computer-wins');
  const lines = linesOf(transcript);
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      const faults = [];
      let before = null;
      let last = null;
      // Each line's output held until the next line, or the undo, is due.
      for (const line of lines.slice(0, -1)) {
        if (await waitForReadOrEnd(page)) break;
        await page.evaluate(() => window.releaseWrites());
        before = await snapshot(page);
        last = line;
        await page.evaluate(() => window.holdWrites());
        await typeLine(page, line);
      }
      await page.waitForFunction(() => window.vintorla.status() !== null);
      // Else the page's terminal was not the one held here, and this test
      // would prove nothing.
      if (await page.evaluate(() => window.writesHeld()) === 0) faults.push('nothing of the end was held back');
      await undo(page);
      await page.evaluate(() => window.releaseWrites());
      faults.push(...sameAs('undone at the end', await snapshot(page), before));
      await typeLine(page, last);
      await typeKeys(page, '');
      faults.push(...compareRun(await runResult(page), transcript));
      return faults;
    }, '', holdingWrites),
  };
});

// An undo plays the game again without a word: a screen reader hears the
// one line that says the move is taken back, then the game as it goes on.
const UNDO_SAID = [
  { name: 'human-wins', said: 'Desfet: torna a tirar.', move: /^Tires a la columna \d, fila \d\.$/ },
  { name: 'en-human-wins', lang: 'en', said: 'Undone: play again.', move: /^You play column \d, row \d\.$/ },
];

const saidSince = (page, mark) => page.evaluate((from) => window.saidLive.slice(from), mark);
const saidCount = (page) => page.evaluate(() => window.saidLive.length);

for (const c of UNDO_SAID) {
  test(`undo in ${c.name} says one line, then the game goes on being said`, async (env) => {
    const transcript = loadTranscript(c.name);
    const lines = linesOf(transcript);
    const storage = seeded(asStored(transcript.seedBefore), c.lang ? { 'vintorla.lang': c.lang } : {});
    const prepare = (page) => page.evaluateOnNewDocument(recordLiveRegions);
    return {
      faults: await withStoredPage(env, storage, async (page) => {
        const faults = [];
        // The title, the level, the first move and three columns.
        for (const line of lines.slice(0, 6)) await typeLine(page, line);
        await waitForReadOrEnd(page);
        const mark = await saidCount(page);
        await undo(page);
        const said = await saidSince(page, mark);
        if (JSON.stringify(said) !== JSON.stringify([c.said])) faults.push(`the undo said ${said.length} lines: ${JSON.stringify(said.slice(0, 4))}`);
        const next = await saidCount(page);
        await typeLine(page, lines[5]);
        await waitForReadOrEnd(page);
        const goingOn = await saidSince(page, next);
        if (!goingOn.some((line) => c.move.test(line))) faults.push(`the move after the undo is not said: ${JSON.stringify(goingOn)}`);
        await typeKeys(page, lines.slice(6).join('\n'));
        faults.push(...compareRun(await runResult(page), transcript));
        return faults;
      }, '', prepare),
    };
  });
}

// ---- a shared game ----

const SAMPLE = 'vintorla1 level=1 first=human seed=%20%20%202.000000E-001%0D%0A moves=35333355636266775725447 result=human';
const SAMPLE_SEED = '   2.000000E-001\r\n';
const VISITOR_SEED = '   5.000000E-001\r\n';

// The board after the first `count` moves: the class of each cell, in the
// page's order (rows from the top, columns from the left).
function boardAfter(moves, count, first) {
  const owner = {};
  const height = [0, 0, 0, 0, 0, 0, 0, 0];
  moves.slice(0, count).forEach((column, i) => {
    owner[`${column},${++height[column]}`] = (i % 2 === 0) === (first === 'human') ? 'human' : 'computer';
  });
  const shown = [];
  for (let row = 6; row >= 1; --row) {
    for (let column = 1; column <= 7; ++column) shown.push(owner[`${column},${row}`] || '');
  }
  return shown.join(' ');
}

// What the viewer's note says at each step of SAMPLE (the human opened):
// the move shown, by whom and where, and at the last one the result with
// its four (column 4 row 1 to column 7 row 4, read off the record's board).
function viewerSays(moves, shown) {
  if (shown === 0) return `Partida compartida: tirada 0 de ${moves.length}.`;
  const column = moves[shown - 1];
  const row = moves.slice(0, shown).filter((each) => each === column).length;
  const who = shown % 2 === 1 ? 'tu' : "l'ordinador";
  const move = `Tirada ${shown} de ${moves.length}: ${who}, columna ${column}, fila ${row}.`;
  if (shown < moves.length) return move;
  return `${move} Has guanyat: quatre en ratlla en diagonal, de la columna 4, fila 1, a la columna 7, fila 4.`;
}

const boardShown = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#board .cell'),
  (cell) => (cell.classList.contains('human') ? 'human' : cell.classList.contains('computer') ? 'computer' : '')).join(' '));

const linkHash = (line) => `#game=${encodeURIComponent(line)}`;

test('a shared link shows its game, stepped through move by move', async (env) => {
  const moves = Array.from('35333355636266775725447', Number);
  return {
    faults: await withStoredPage(env, { ...seeded(VISITOR_SEED), 'vintorla.view': 'board' }, async (page) => {
      const faults = [];
      await page.waitForFunction(() => window.vintorla.viewing() !== null);
      if (await page.evaluate(() => window.vintorla.output().length) !== 0) faults.push('a game was started');
      for (let shown = moves.length; shown >= 0; --shown) {
        if (shown < moves.length) await page.click('#previous');
        if (await boardShown(page) !== boardAfter(moves, shown, 'human')) faults.push(`board after ${shown} moves`);
        const note = await page.$eval('#record-note', (p) => p.textContent);
        if (note !== viewerSays(moves, shown)) faults.push(`at move ${shown} the note says ${JSON.stringify(note)}, not ${JSON.stringify(viewerSays(moves, shown))}`);
      }
      if (await page.$eval('#record-note', (p) => p.getAttribute('role')) !== 'status') faults.push('the viewer\'s note is not read out');
      if (!await page.$eval('#previous', (b) => b.disabled)) faults.push('◀ not disabled at move 0');
      for (let shown = 1; shown <= 3; ++shown) {
        await page.click('#next');
        if (await boardShown(page) !== boardAfter(moves, shown, 'human')) faults.push(`board after ▶ to ${shown}`);
      }
      const seed = await page.evaluate((key) => localStorage.getItem(key), SEED_FILE_NAME);
      if (seed !== VISITOR_SEED) faults.push('the visitor\'s seed file changed');
      return faults;
    }, linkHash(SAMPLE)),
  };
});

// The answers a native game is given to reach `shown` moves of a record
// whose human opened at `level`, then the rest of the human's columns.
function nativeAnswers(moves, level, from) {
  const human = moves.filter((_, i) => i % 2 === 0);
  return { before: `\n${level}\ns\xa1\n${human.slice(0, from / 2).map((c) => `${c}\n`).join('')}`, after: human.slice(from / 2) };
}

for (const shownAt of [0, 6, 12]) {
  test(`a shared game played on from move ${shownAt}: the native game's screen, the visitor's seed untouched`, async (env) => {
    const moves = Array.from('35333355636266775725447', Number);
    const { before, after } = nativeAnswers(moves, 1, shownAt);
    const whole = Buffer.from(before + after.map((c) => `${c}\n`).join(''), 'latin1');
    const native = runNative(whole, Buffer.from(SAMPLE_SEED, 'latin1'));
    const atHandOver = runNative(Buffer.from(before, 'latin1'), Buffer.from(SAMPLE_SEED, 'latin1'));
    return {
      faults: await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
        const faults = [];
        await page.waitForFunction(() => window.vintorla.viewing() !== null);
        for (let shown = moves.length; shown > shownAt; --shown) await page.click('#previous');
        await page.click('#continue');
        await page.waitForFunction(() => window.vintorla.reading() && window.vintorla.question() === 'columns');
        // Handed over: so far the native game's bytes, up to where its input ends.
        const output = Buffer.from(await page.evaluate(() => Array.from(window.vintorla.output())));
        if (!atHandOver.output.subarray(0, output.length).equals(output)) faults.push('the screen at the handover is not the native game\'s');
        if (await boardShown(page) !== boardAfter(moves, shownAt, 'human')) faults.push('the board at the handover');
        if (await page.evaluate(() => window.location.hash) !== '') faults.push('the link is still in the address');
        for (const column of after) await typeLine(page, String(column));
        await page.waitForFunction(() => window.vintorla.status() !== null);
        const result = await runResult(page);
        const at = Buffer.from(result.output).compare(native.output);
        if (at !== 0) faults.push('the whole screen is not the native game\'s');
        if (result.status !== native.status) faults.push(`status ${result.status}, native ${native.status}`);
        if (result.seedFile !== VISITOR_SEED) faults.push(`the visitor's seed file is ${JSON.stringify(result.seedFile)}`);
        if (await page.evaluate(() => window.vintorla.record()) !== SAMPLE) faults.push('the game played on is not the shared one');
        return faults;
      }, linkHash(SAMPLE)),
    };
  });
}

// A shared game played on counts for the visitor only once the visitor
// has played a move of it, and the list says where it came from. The
// sample is won by the human with the last move, 23.
const CONTINUED_CASES = [
  { name: 'from its end, no move played', shownAt: 23, play: [], counts: false },
  { name: 'from before its last move, the last move played', shownAt: 22, play: [7], counts: true },
];

for (const c of CONTINUED_CASES) {
  test(`a won shared game played on ${c.name}: ${c.counts ? 'counted, listed as continued' : 'not counted'}`, async (env) => ({
    faults: await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
      const faults = [];
      await page.waitForFunction(() => window.vintorla.viewing() !== null);
      for (let shown = 23; shown > c.shownAt; --shown) await page.click('#previous');
      await page.click('#continue');
      for (const column of c.play) await typeLine(page, String(column));
      await page.waitForFunction(() => window.vintorla.status() !== null);
      const outcome = await page.$eval('#outcome-line', (p) => p.textContent);
      if (outcome !== 'Has guanyat!') faults.push(`outcome ${JSON.stringify(outcome)}`);
      await page.waitForFunction((count) => document.querySelectorAll('#kept-games li').length === count, {}, c.counts ? 1 : 0);
      const got = await countsShown(page);
      const won = c.counts ? 1 : 0;
      if (got.table[1][0] !== won || got.kept.length !== won) faults.push(`counts ${JSON.stringify(got)}`);
      if (c.counts && got.list[0] !== "Nivell 1: guanyada, continuada d'una partida compartida") {
        faults.push(`listed as ${JSON.stringify(got.list)}`);
      }
      return faults;
    }, linkHash(SAMPLE)),
  }));
}

// A game of the player's own, then one the visitor continued: the list
// tells them apart, in either language.
test('the list of the last games: the latest first, a continued one said so', async (env) => {
  const transcript = loadTranscript('computer-wins');
  const own = nativeRecord(transcript.input, transcript.seedBefore);
  return {
    faults: await withStoredPage(env, seeded(VISITOR_SEED, {
      'vintorla.records': `${own}\n${SAMPLE}\n`, 'vintorla.continued': `${SAMPLE}\n`,
    }), async (page) => {
      await page.waitForFunction(() => document.querySelectorAll('#kept-games li').length === 2);
      const faults = [];
      const ca = (await countsShown(page)).list;
      const level = Number(linesOf(transcript)[1]);
      const wanted = ["Nivell 1: guanyada, continuada d'una partida compartida", `Nivell ${level}: perduda`];
      if (JSON.stringify(ca) !== JSON.stringify(wanted)) faults.push(`listed ${JSON.stringify(ca)}`);
      await page.click('#language button[data-lang="en"]');
      await page.waitForFunction(() => document.querySelector('#kept-games li').textContent.startsWith('Level'));
      const en = (await countsShown(page)).list;
      if (JSON.stringify(en) !== JSON.stringify(['Level 1: won, continued from a shared game', `Level ${level}: lost`])) {
        faults.push(`listed in English ${JSON.stringify(en)}`);
      }
      return faults;
    }),
  };
});

// ---- the game in progress, across a reload ----

// A reload in the middle of a game plays it again: the same bytes, screen,
// seed file and board, its undo still there, and its end the native
// game's, counted once.
test('a reload in the middle of a game: the same game, undo and all, counted once at its end', async (env) => {
  const transcript = loadTranscript('human-wins');
  const lines = linesOf(transcript);
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      const faults = [];
      for (const line of lines.slice(0, 7)) await typeLine(page, line);
      const before = await snapshot(page);
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      faults.push(...sameAs('after the reload', await snapshot(page), before));
      if (await page.$eval('#undo', (button) => button.hidden)) faults.push('no undo after the reload');
      for (const line of lines.slice(7, -1)) {
        if (await waitForReadOrEnd(page)) break;
        await typeLine(page, line);
      }
      await typeKeys(page, '');
      faults.push(...compareRun(await runResult(page), transcript));
      const got = await countsShown(page);
      if (got.kept.length !== 1 || got.kept[0] !== await page.evaluate(() => window.vintorla.record())) {
        faults.push(`kept ${JSON.stringify(got.kept)}`);
      }
      return faults;
    }),
  };
});

// The game played again on load is not read out again: the screen reader
// hears one line, and then the game's moves as they come.
test('a reload in the middle of a game says one line, then the game goes on being said', async (env) => {
  const transcript = loadTranscript('human-wins');
  const lines = linesOf(transcript);
  const prepare = (page) => page.evaluateOnNewDocument(recordLiveRegions);
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      const faults = [];
      for (const line of lines.slice(0, 6)) await typeLine(page, line);
      await waitForReadOrEnd(page);
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      // The page's notes stand hidden in its document from the start: what
      // they hold is not said unless they show.
      const hiddenNotes = await page.evaluate(() => Array.from(document.querySelectorAll('[hidden]'), (element) => element.textContent.trim()));
      const said = (await saidSince(page, 0)).filter((line) => !hiddenNotes.includes(line));
      const wanted = ['Partida represa on la vas deixar.'];
      if (JSON.stringify(said) !== JSON.stringify(wanted)) faults.push(`the reload said ${said.length} lines: ${JSON.stringify(said.slice(0, 4))}`);
      const next = await saidCount(page);
      await typeLine(page, lines[6]);
      await waitForReadOrEnd(page);
      const goingOn = await saidSince(page, next);
      if (!goingOn.some((line) => /^Tires a la columna \d, fila \d\.$/.test(line))) faults.push(`the move after the reload is not said: ${JSON.stringify(goingOn)}`);
      await typeKeys(page, lines.slice(7).join('\n'));
      faults.push(...compareRun(await runResult(page), transcript));
      return faults;
    }, '', prepare),
  };
});

// A kept game in progress that this page did not write is left alone: a
// new game opens, with no error.
const DAMAGED_GAMES = [
  { name: 'not JSON', text: '{"a":' },
  { name: 'a list', text: '[1,2]' },
  { name: 'a left game with keys that are not keys', text: '{"p":{"args":[],"seed":null,"inMemory":false,"sharedMoves":null,"keys":"\\r1\\r","at":1,"left":true}}' },
  { name: 'a left game with a key before the output', text: '{"p":{"args":[],"seed":null,"inMemory":false,"sharedMoves":null,"keys":[{"at":-1,"data":"\\r"}],"at":1,"left":true}}' },
  { name: 'a left game of no object', text: '{"p":null,"q":7}' },
];

for (const c of DAMAGED_GAMES) {
  test(`a kept game in progress holding ${c.name}: a new game`, async (env) => ({
    faults: await withStoredPage(env, seeded(VISITOR_SEED, { 'vintorla.game': c.text }), async (page) => {
      await page.waitForFunction(() => window.vintorla.reading());
      const got = await page.evaluate(() => ({ question: window.vintorla.question(), status: window.vintorla.status() }));
      return got.question === 'enter' && got.status === null ? [] : [`the page opened at ${JSON.stringify(got)}`];
    }),
  }));
}

// A link that holds no record of this version says so, and a new game starts.
const BAD_LINKS = [
  { name: 'a cut record', hash: linkHash('vintorla1 level=1 first=human noseed moves=3533'), lang: 'ca', says: /malmés/ },
  { name: 'a bad escape', hash: '#game=vintorla1%20level%3D1%E0%A4%A', lang: 'ca', says: /malmés/ },
  { name: 'moves past the end', hash: linkHash(SAMPLE.replace('5447', '54471')), lang: 'en', says: /damaged/ },
  { name: 'another version', hash: linkHash(SAMPLE.replace('vintorla1', 'vintorla2')), lang: 'ca', says: /altra versió/ },
  { name: 'another version, in English', hash: linkHash(SAMPLE.replace('vintorla1', 'vintorla7')), lang: 'en', says: /another version/ },
];

for (const c of BAD_LINKS) {
  test(`link with ${c.name}: said, and a new game`, async (env) => {
    return {
      faults: await withStoredPage(env, seeded(VISITOR_SEED, { 'vintorla.lang': c.lang }), async (page) => {
        const faults = [];
        await page.waitForFunction(() => window.vintorla.reading());
        const note = await page.$eval('#record-note', (p) => p.textContent);
        if (!c.says.test(note)) faults.push(`note ${JSON.stringify(note)}`);
        if (await page.evaluate(() => window.vintorla.viewing()) !== null) faults.push('shown as a game');
        if (await page.evaluate(() => window.vintorla.output().length) === 0) faults.push('no new game');
        return faults;
      }, c.hash),
    };
  });
}

test('share: the link of the game just played, offered to copy', async (env) => {
  const transcript = loadTranscript('human-wins');
  return {
    faults: await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      const faults = [];
      await typeKeys(page, transcript.input.toString('latin1'));
      await page.click('#share');
      await page.waitForFunction(() => document.getElementById('share-link').value !== '');
      const link = await page.$eval('#share-link', (input) => input.value);
      const line = await page.evaluate(() => window.vintorla.record());
      if (link !== `${env.url}#game=${encodeURIComponent(line)}`) faults.push(`link ${link}`);
      // The link is in its field at once; copied, or the field shown, once
      // the clipboard has answered.
      const shown = await page.waitForFunction(() => !document.getElementById('share-field').hidden
        || /copiat/.test(document.getElementById('record-note').textContent)).then(() => true, () => false);
      if (!shown) faults.push('neither copied nor shown');
      return faults;
    }),
  };
});

// "Continue from here" plays the shared game on to the move shown without
// a word: a screen reader hears where the game stands (the computer's move
// and whose turn), then the game as it goes on.
test('a shared game played on from move 20 says one line, then the game goes on being said', async (env) => {
  const moves = Array.from('35333355636266775725447', Number);
  const shownAt = 20;
  const column = moves[shownAt - 1];
  const row = moves.slice(0, shownAt).filter((each) => each === column).length;
  const wanted = `L'ordinador tira a la columna ${column}, fila ${row}. Continues la partida després de la tirada ${shownAt}: et toca tirar.`;
  const prepare = (page) => page.evaluateOnNewDocument(recordLiveRegions);
  return {
    faults: await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
      const faults = [];
      await page.waitForFunction(() => window.vintorla.viewing() !== null);
      for (let shown = moves.length; shown > shownAt; --shown) await page.click('#previous');
      const mark = await saidCount(page);
      await page.click('#continue');
      await page.waitForFunction(() => window.vintorla.reading() && window.vintorla.question() === 'columns');
      const said = await saidSince(page, mark);
      if (JSON.stringify(said) !== JSON.stringify([wanted])) faults.push(`played on, said ${said.length} lines: ${JSON.stringify(said.slice(0, 4))}`);
      const next = await saidCount(page);
      await typeLine(page, String(moves[shownAt]));
      await waitForReadOrEnd(page);
      const goingOn = await saidSince(page, next);
      if (!goingOn.includes(`Tires a la columna ${moves[shownAt]}, fila 1.`)) faults.push(`the move played on is not said: ${JSON.stringify(goingOn)}`);
      return faults;
    }, linkHash(SAMPLE), prepare),
  };
});

// The table of counts is named for a screen reader, in the page's language.
test('the table of games kept has a name, in Catalan and English', async (env) => ({
  faults: await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
    const faults = [];
    for (const [lang, name] of [['ca', 'Les teues partides'], ['en', 'Your games']]) {
      if (lang !== 'ca') await page.click(`#language button[data-lang="${lang}"]`);
      await page.waitForFunction((code) => window.vintorla.language() === code && window.vintorla.reading(), {}, lang);
      const tables = [];
      const walk = (node) => {
        if (node.role === 'table') tables.push(node.name || '');
        for (const child of node.children || []) walk(child);
      };
      walk(await page.accessibility.snapshot({ interestingOnly: false }));
      if (JSON.stringify(tables) !== JSON.stringify([name])) faults.push(`${lang}: the tables are named ${JSON.stringify(tables)}`);
    }
    return faults;
  }),
}));

// A link put into the address of the open page: at the title it opens the
// viewer; in the middle of a game the page asks first, and a no keeps the
// game as it was (the address cleared), a yes opens the viewer.
test('a link put into the address of the open page opens the viewer, asking first in the middle of a game', async (env) => {
  const moves = Array.from('35333355636266775725447', Number);
  const paste = (page) => page.evaluate((hash) => { window.location.hash = hash; }, linkHash(SAMPLE));
  const faults = [];
  faults.push(...await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
    const found = [];
    await page.waitForFunction(() => window.vintorla.reading());
    await paste(page);
    await page.waitForFunction(() => window.vintorla.viewing() !== null);
    const note = await page.$eval('#record-note', (p) => p.textContent);
    if (note !== viewerSays(moves, moves.length)) found.push(`at the title: the note says ${JSON.stringify(note)}`);
    if (await boardShown(page) !== boardAfter(moves, moves.length, 'human')) found.push('at the title: the board is not the shared game\'s');
    return found;
  }));
  faults.push(...await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
    const found = [];
    for (const line of ['', '1', 'sí', '4']) await typeLine(page, line);
    await waitForReadOrEnd(page);
    const before = await snapshot(page);
    await paste(page);
    await page.waitForSelector('#confirm[open]');
    await page.click('#confirm button:nth-of-type(2)');
    await page.waitForFunction(() => !document.getElementById('confirm').open && window.location.hash === '');
    found.push(...sameAs('a no', await snapshot(page), before));
    if (await page.evaluate(() => window.vintorla.viewing()) !== null) found.push('a no opened the viewer');
    await paste(page);
    await page.waitForSelector('#confirm[open]');
    await page.click('#confirm button:nth-of-type(1)');
    await page.waitForFunction(() => window.vintorla.viewing() !== null);
    if (await boardShown(page) !== boardAfter(moves, moves.length, 'human')) found.push('after a yes: the board is not the shared game\'s');
    return found;
  }));
  return { faults };
});

// A damaged link's note stays with the game it started, the address
// cleared at once: the next game, or a reload, has no note.
test('a damaged link\'s note goes when the next game starts, and a reload says nothing of it', async (env) => ({
  faults: await withStoredPage(env, seeded(VISITOR_SEED), async (page) => {
    const faults = [];
    const noteNow = () => page.$eval('#record-note', (p) => p.textContent);
    await page.waitForFunction(() => window.vintorla.reading());
    if (!/malmés/.test(await noteNow())) faults.push(`at the start the note says ${JSON.stringify(await noteNow())}`);
    if (await page.evaluate(() => window.location.hash) !== '') faults.push('the damaged link stays in the address');
    for (const line of ['', '1', 'sí', '0']) await typeLine(page, line);
    await page.waitForFunction(() => window.vintorla.status() !== null);
    if (!/malmés/.test(await noteNow())) faults.push('the note went before the next game');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
    if (await noteNow() !== '') faults.push(`the next game still has the note ${JSON.stringify(await noteNow())}`);
    await page.reload();
    await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
    if (await noteNow() !== '') faults.push(`after a reload the note says ${JSON.stringify(await noteNow())}`);
    return faults;
  }, linkHash('vintorla1 level=1 first=human noseed moves=3533')),
}));

// On a phone the board has the screen to itself: the viewer says the shared
// game's result beside it and offers another game, which starts one.
test('390x844: the viewer says the result and offers another game', async (env) => ({
  faults: await withStoredPage(env, seeded(VISITOR_SEED, { 'vintorla.view': 'board' }), async (page) => {
    const faults = [];
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.waitForFunction(() => window.vintorla.viewing() !== null);
    const shown = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { line: document.getElementById('outcome-line').textContent, again: box('again'), width: document.documentElement.clientWidth };
    });
    if (shown.line !== 'Has guanyat!') faults.push(`the result beside the board is ${JSON.stringify(shown.line)}`);
    if (shown.again.width < 44 || shown.again.height < 44 || shown.again.right > shown.width) faults.push(`"Una altra partida" is ${JSON.stringify(shown.again)}`);
    await page.tap('#again');
    await page.waitForFunction(() => window.vintorla.viewing() === null && window.vintorla.reading());
    const after = await page.evaluate(() => ({
      output: window.vintorla.output().length, hash: window.location.hash, outcome: document.getElementById('outcome').hidden,
    }));
    if (after.output === 0 || after.hash !== '' || !after.outcome) faults.push(`after "Una altra partida": ${JSON.stringify(after)}`);
    return faults;
  }, linkHash(SAMPLE)),
}));

// ---- every size ----

const AXE = require.resolve('axe-core/axe.min.js');
const SIZES = [
  { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  { width: 320, height: 568, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  { width: 1280, height: 800 },
];

// The record's controls, the link's field and the counts: every control 44
// by 44 pixels or more and within the page's width, no sideways scroll,
// nothing axe finds.
async function recordsLook(page, moment, board) {
  await page.evaluate(fs.readFileSync(AXE, 'utf8'));
  const look = await page.evaluate(() => {
    const shown = Array.from(document.querySelectorAll('#record-tools button, #records button, #share-link'))
      .filter((element) => element.getBoundingClientRect().width > 0)
      .map((element) => ({ name: element.id, box: element.getBoundingClientRect().toJSON() }));
    const records = document.getElementById('records');
    return {
      shown,
      width: document.documentElement.clientWidth,
      scrollWidth: document.documentElement.scrollWidth,
      recordsRight: records.getBoundingClientRect().right,
      recordsWider: records.scrollWidth > records.clientWidth,
    };
  });
  const faults = [];
  // At 320 pixels the text screen is wider than the page: only the board's
  // view is asked not to scroll sideways; the record's part never is wider.
  if (board && look.scrollWidth > look.width) faults.push(`${moment}: the page scrolls sideways`);
  if (look.recordsWider || look.recordsRight > look.width + 0.5) faults.push(`${moment}: the record's part is wider than the page`);
  for (const { name, box } of look.shown) {
    if (box.width < 44 || box.height < 44) faults.push(`${moment}: ${name} is ${box.width}x${box.height}`);
    if (box.left < 0 || box.right > look.width + 0.5) faults.push(`${moment}: ${name} is cut off`);
  }
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  faults.push(...found.map((v) => `${moment}: axe ${v}`));
  return { faults, names: look.shown.map((each) => each.name) };
}

for (const viewport of SIZES) {
  test(`${viewport.width}x${viewport.height}: the record's controls at their size, in the page, axe clean`, async (env) => {
    const transcript = loadTranscript('human-wins');
    const faults = [];
    const opened = await withStoredPage(env, seeded(VISITOR_SEED, { 'vintorla.view': 'board' }), async (page) => {
      await page.setViewport(viewport);
      await page.waitForFunction(() => window.vintorla.viewing() !== null);
      await page.click('#previous');
      const { faults: found, names } = await recordsLook(page, 'viewer', true);
      if (!['previous', 'next', 'continue'].every((name) => names.includes(name))) found.push(`viewer shows ${names}`);
      return found;
    }, linkHash(SAMPLE));
    faults.push(...opened);
    faults.push(...await withStoredPage(env, seeded(asStored(transcript.seedBefore)), async (page) => {
      await page.setViewport(viewport);
      // A touch screen gives the terminal no focus by itself.
      await page.focus('#terminal textarea');
      await typeKeys(page, transcript.input.toString('latin1'));
      await page.evaluate(() => { navigator.clipboard.writeText = () => Promise.reject(new Error('not allowed')); });
      await page.$eval('#share', (button) => button.scrollIntoView());
      await page.click('#share');
      await page.waitForSelector('#share-field:not([hidden])');
      const { faults: found, names } = await recordsLook(page, 'end', false);
      if (!['undo', 'share', 'share-link'].every((name) => names.includes(name))) found.push(`end shows ${names}`);
      return found;
    }));
    return { faults };
  });
}

runTestsOrSay('record tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

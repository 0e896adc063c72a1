// The page in a real browser: Debian's chromium driven by puppeteer-core,
// against the built site served from 127.0.0.1. Whole runs typed with real
// key events must give the transcripts' bytes, exit status and seed file.
//
//   node web/test/browser-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM
//
// NATIVE_PROGRAM is the game built natively: the cases typed with keys that
// no transcript has are compared with it.
// Prints one line per test and a closing "N passed, N failed, N skipped";
// exits 1 when any test failed.
'use strict';

const fs = require('fs');
const path = require('path');
const {
  WAIT_MS, clickAnswer, pressWithControl, resizeWindow, runTestsOrSay, terminalLook, testArguments, testList, typeKeys,
  waitForReadOrEnd, withPage,
} = require('./driver.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM']);
const WHOLE_RUN_MS = 600000;  // everything, browser start included

// The transcripts that must be among those typed.
const REQUIRED = [
  'human-wins',                     // a human win
  'computer-wins',                  // a computer win
  'level-4-draw',                   // the level-4 draw
  'full-column',                    // a full column
  'comma-after-refused-number',     // the comma cases
  'comma-first-prompt-human-opens',
  'comma-takes-computer-column',
  'end-of-input-at-column',         // Ctrl-D at the column prompt
];

const { asStored, compareRun, eventNames, runResult, runsFrom } = require('./runs.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');
const { LANGUAGES } = require('../tools/languages.js');

const { loadTranscript, runNative } = runsFrom({ transcriptsDir, scratchDir: artifactsDir, nativeProgram });

// Only printable ASCII, line ends and the end-of-file mark have keys.
function untypeable(input) {
  const byte = input.find((b) => !(b === 0x0a || b === 0x1a || (b >= 0x20 && b < 0x7f)));
  return byte === undefined ? null : `byte 0x${byte.toString(16).padStart(2, '0')} has no key`;
}

// ---- driving the page ----

// The page's language for a transcript's options: the page gives --lang=en
// and nothing else.
function languageFor(args) {
  if (args.length === 0) return null;
  return args.length === 1 && args[0] === '--lang=en' ? 'en' : undefined;
}

// Opens the page in a fresh browser context whose localStorage holds `seed`
// (null: no seed file) and the chosen `language` (null: none) before the
// page's first load, the text screen chosen (these tests are about it),
// runs body(page), and returns its faults.
function withSeededPage(env, seed, body, language = null) {
  return withPage(env, (page) => page.evaluateOnNewDocument((stored, chosen, seedKey) => {
    // Only before the first load: a reload must find what the game saved.
    if (sessionStorage.getItem('seeded') === null) {
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('vintorla.view', 'text');
      if (stored === null) localStorage.removeItem(seedKey);
      else localStorage.setItem(seedKey, stored);
      if (chosen !== null) localStorage.setItem('vintorla.lang', chosen);
    }
  }, seed, language, SEED_FILE_NAME), body);
}

// ---- the tests ----

const { tests, test } = testList();

function transcriptNames() {
  return fs.readdirSync(transcriptsDir)
    .filter((name) => fs.existsSync(path.join(transcriptsDir, name, 'input')))
    .sort();
}

// Every transcript whose input has keys, typed into the page.
for (const name of transcriptNames()) {
  test(`transcript ${name}`, async (env) => {
    const transcript = loadTranscript(name);
    const reason = untypeable(transcript.input);
    if (reason !== null) return { skip: reason };
    const language = languageFor(transcript.args);
    if (language === undefined) return { skip: `options the page does not give: ${transcript.args.join(' ')}` };
    return {
      faults: await withSeededPage(env, asStored(transcript.seedBefore), async (page) => {
        await typeKeys(page, transcript.input.toString('latin1'));
        return compareRun(await runResult(page), transcript);
      }, language),
    };
  });
}

test('the required transcripts are among those typed', async () => {
  const faults = [];
  for (const name of REQUIRED) {
    if (!fs.existsSync(path.join(transcriptsDir, name, 'input'))) faults.push(`${name}: no such transcript`);
    else if (untypeable(loadTranscript(name).input) !== null) faults.push(`${name}: cannot be typed`);
  }
  return { faults };
});

// Two games in a row carry the seed file as two runs in one directory do:
// the first starts with no seed file, the second goes on from what it left.
for (const between of ['a reload', 'Enter at the end', 'a button at the end']) {
  test(`seed file carried to the next game after ${between}`, async (env) => {
    const first = loadTranscript('seed-missing');
    const second = loadTranscript('seed-carried');
    if (asStored(first.seedAfter) !== asStored(second.seedBefore)) {
      return { faults: ['seed-missing does not leave the file that seed-carried starts from'] };
    }
    return {
      faults: await withSeededPage(env, null, async (page) => {
        await typeKeys(page, first.input.toString('latin1'));
        const faults = compareRun(await runResult(page), first).map((f) => `first game: ${f}`);
        if (between === 'a reload') {
          await page.reload();
          await page.waitForFunction(() => window.vintorla !== undefined);
        } else {
          const ended = await page.$eval('#state', (line) => line.textContent);
          if (!/partida s'ha acabat/.test(ended)) faults.push(`no line says the game has ended: ${JSON.stringify(ended)}`);
          if (between === 'Enter at the end') await page.keyboard.press('Enter');
          else await clickAnswer(page, '');
          await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.output().length > 0);
          const cleared = await page.$eval('#state', (line) => line.textContent);
          if (cleared !== '') faults.push(`the line still says ${JSON.stringify(cleared)} in the new game`);
        }
        await typeKeys(page, second.input.toString('latin1'));
        faults.push(...compareRun(await runResult(page), second).map((f) => `second game: ${f}`));
        return faults;
      }),
    };
  });
}

// Leaving in the middle of a game keeps the seed file as the game last wrote
// it, as when the native program is stopped at the same prompt.
test('a reload in the middle of a game keeps the seed file the game wrote', async (env) => {
  const transcript = loadTranscript('human-wins');
  const lines = transcript.input.toString('latin1').split('\n').slice(0, 7).join('\n') + '\n';
  const native = runNative(Buffer.from(lines, 'latin1'), transcript.seedBefore);
  return {
    faults: await withSeededPage(env, asStored(transcript.seedBefore), async (page) => {
      const faults = [];
      if (asStored(native.seedAfter) === asStored(transcript.seedBefore)) {
        faults.push('the first moves draw no random column: the case shows nothing');
      }
      for (const ch of lines) {
        if (ch === '\n') await page.keyboard.press('Enter');
        else await page.keyboard.type(ch);
        if (ch === '\n' && await waitForReadOrEnd(page)) faults.push('the game ended early');
      }
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      const seed = await page.evaluate(() => window.vintorla.seedFile());
      if (seed !== asStored(native.seedAfter)) {
        faults.push(`seed file ${JSON.stringify(seed)}, expected ${JSON.stringify(asStored(native.seedAfter))}`);
      }
      return faults;
    }),
  };
});

// The page's program itself, run in the page with the options the page can
// pass for the hint and the reason: a fresh instance of the built program
// fed a transcript's input, its bytes, status and seed file the
// transcript's, and its events those the page needs to show them.
async function programInPage(page, transcript, args) {
  return page.evaluate(async (input, seed, programArgs, seedName) => {
    const wasm = performance.getEntriesByType('resource').map((entry) => entry.name)
      .find((url) => /\/vintorla\.[0-9a-f]{10}\.wasm$/.test(url));
    const output = [];
    const events = [];
    let offered = 0;
    // The program's files in memory, as the page's store hands them over.
    const files = new Map();
    if (seed !== null) files.set(seedName, seed);
    const store = {
      read: (name) => (files.has(name) ? files.get(name) : null),
      write: (name, text) => files.set(name, text),
    };
    const status = await new Promise((resolve, reject) => {
      createVintorla({
        locateFile: () => wasm,
        arguments: programArgs,
        vintorlaSeedStore: store,
        vintorlaShow: (bytes) => output.push(...bytes),
        vintorlaTypedBytes: async (capacity) => {
          const bytes = Uint8Array.from(input.slice(offered, offered + capacity), (ch) => ch.charCodeAt(0));
          offered += bytes.length;
          return bytes;
        },
        vintorlaEvent: (event) => events.push(event),
        vintorlaEnded: resolve,
      }).catch(reject);
    });
    return { output, status, seedFile: store.read(seedName), events };
  }, transcript.input.toString('latin1'), asStored(transcript.seedBefore), args, SEED_FILE_NAME);
}

const REASONS = eventNames('Reason');

for (const name of ['hint-why-level-4', 'en-hint-why-level-3']) {
  test(`the page's program with --hint and --why: ${name}`, async (env) => {
    const transcript = loadTranscript(name);
    return {
      faults: await withSeededPage(env, null, async (page) => {
        const result = await programInPage(page, transcript, transcript.args);
        const faults = compareRun(result, transcript);
        // The hint and reason lines of the bytes, in order: what the events must say.
        const lines = Buffer.from(result.output).toString('latin1').split('\r\n');
        const hinted = lines.filter((line) => /^(Consell|Hint): /.test(line))
          .map((line) => (/ ([1-7])$/.test(line) ? Number(line.slice(-1)) : 0));
        const reasonLines = lines.filter((line) => /^(Per qu\x8a|Why): /.test(line)).length;
        const hints = result.events.filter((event) => event.type === 'hint');
        const reasons = result.events.filter((event) => event.type === 'reason');
        const hintColumns = hints.map((event) => event.column);
        if (JSON.stringify(hintColumns) !== JSON.stringify(hinted)) {
          faults.push(`hint events ${JSON.stringify(hintColumns)}, the lines say ${JSON.stringify(hinted)}`);
        }
        if (hinted.length === 0 || !hinted.some((column) => column !== 0)) faults.push('no column hinted: the case shows little');
        if (reasons.length !== reasonLines || reasonLines === 0) {
          faults.push(`${reasons.length} reason events for ${reasonLines} reason lines`);
        }
        for (const event of reasons) {
          if (!REASONS.includes(event.reason)) faults.push(`unknown reason ${JSON.stringify(event.reason)}`);
        }
        // Where the page shows them: the hint with the column question, the
        // reason with the computer's piece.
        result.events.forEach((event, at) => {
          const next = result.events[at + 1];
          const before = result.events[at - 1];
          if (event.type === 'hint' && !(next && next.type === 'ask' && next.question === 'column')) {
            faults.push(`hint ${at} is not followed by the column question`);
          }
          if (event.type === 'reason' && !(before && before.type === 'drop' && before.side === 'computer')) {
            faults.push(`reason ${at} does not follow a computer's drop`);
          }
        });
        return faults;
      }),
    };
  });
}

// Without the options the page is still told the hint and the reason, to
// show on request; their lines stay out of the text screen, which is the
// plain game's byte for byte.
test("the page's program without the options tells the hint and the reason but writes neither", async (env) => {
  const transcript = loadTranscript('level-4-computer-wins');
  return {
    faults: await withSeededPage(env, null, async (page) => {
      const result = await programInPage(page, transcript, []);
      const faults = compareRun(result, transcript);
      const hints = result.events.filter((event) => event.type === 'hint').length;
      const reasons = result.events.filter((event) => event.type === 'reason').length;
      const columnQuestions = result.events.filter((event) => event.type === 'ask' && event.question === 'column');
      const computerDrops = result.events.filter((event) => event.type === 'drop' && event.side === 'computer');
      if (computerDrops.length === 0) faults.push('no computer move heard');
      if (reasons !== computerDrops.length) faults.push(`${reasons} reasons for ${computerDrops.length} computer moves`);
      if (hints === 0 || hints > columnQuestions.length) faults.push(`${hints} hints for ${columnQuestions.length} column questions`);
      return faults;
    }),
  };
});

// The site is self-contained: everything the page loads comes from the
// folder served (a copy of it on any static host is the whole game).
// The page reads record lines with the game's own reader: every byte of
// the seed back as one character, the cells where the moves came to rest
// and the winning four, another version's line told apart from damage.
const COLUMN_ONE = [1, 2, 3, 4].map((row) => ({ row, column: 1 }));
const READ_LINES = [
  { line: 'vintorla1 level=3 first=human seed=%00%FF%25%23"\\ moves=1212121 result=human',
    record: { level: 3, first: 'human', seed: '\x00\xff%#"\\', moves: [1, 2, 1, 2, 1, 2, 1], result: 'human' },
    last: { side: 'human', column: 1, row: 4 }, winning: COLUMN_ONE },
  { line: 'vintorla1 level=9 first=computer noseed moves=31212121 result=human',
    record: { level: 9, first: 'computer', seed: null, moves: [3, 1, 2, 1, 2, 1, 2, 1], result: 'human' },
    last: { side: 'human', column: 1, row: 4 }, winning: COLUMN_ONE },
  { line: 'vintorla2 level=3 first=human noseed moves=1212121 result=human', error: 'version' },
  { line: 'vintorla1 level=0 first=human noseed moves=1212121 result=human', error: 'damaged' },
  { line: 'vintorla1 level=3 first=human noseed moves=1212121 result=computer', error: 'damaged' },
  { line: 'vintorla1 level=3 first=human seed=é moves=1212121 result=human', error: 'damaged' },
];

test('the page reads record lines with the game\'s own reader', async (env) => ({
  faults: await withSeededPage(env, null, async (page) => {
    await waitForReadOrEnd(page);
    const faults = [];
    for (const c of READ_LINES) {
      const read = await page.evaluate((line) => window.vintorla.readRecord(line), c.line);
      const show = (value) => JSON.stringify(value);
      if (c.error) {
        if (read.error !== c.error) faults.push(`${c.line}: ${show(read)}, not the error ${c.error}`);
        continue;
      }
      if (show(read.record) !== show(c.record)) faults.push(`${c.line}: record ${show(read.record)}`);
      if (!read.cells || read.cells.length !== c.record.moves.length || show(read.cells.at(-1)) !== show(c.last)) {
        faults.push(`${c.line}: cells ${show(read.cells)}`);
      }
      if (show(read.winning) !== show(c.winning)) faults.push(`${c.line}: winning ${show(read.winning)}`);
    }
    return faults;
  }),
}));

// The page offers the languages of the game's own table, in its order,
// each toggle with its text.
test('the page\'s language toggles are the game\'s languages', async (env) => ({
  faults: await withSeededPage(env, null, async (page) => {
    await waitForReadOrEnd(page);
    const toggles = await page.$$eval('#language button',
      (buttons) => buttons.map((button) => ({ code: button.dataset.lang, toggle: button.textContent })));
    const [shown, spoken] = [toggles, LANGUAGES].map((list) => JSON.stringify(list));
    return shown === spoken ? [] : [`toggles ${shown}, the game speaks ${spoken}`];
  }),
}));

test('the page loads nothing from elsewhere', async (env) => {
  const context = await env.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_MS);
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(env.url);
    await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
    const faults = requests.filter((url) => !url.startsWith(env.url) && !url.startsWith('data:'))
      .map((url) => `loaded from elsewhere: ${url}`);
    // The build names these by content (NAME.HASH.EXT), bundles the page's
    // modules into one script and puts the style sheets inside the page. The
    // terminal comes only with the text screen: a first visit on the board
    // does without it.
    const built = (file) => {
      const [base, ext] = file.split('.');
      return new RegExp(`^${env.url}${base}\\.[0-9a-f]{10}\\.${ext}$`);
    };
    const requested = (file) => requests.some((url) => built(file).test(url));
    for (const file of ['vintorla.wasm', 'vintorla.js', 'page.js']) {
      if (!requested(file)) faults.push(`${file} was not requested`);
    }
    const scripts = requests.filter((url) => url.endsWith('.js') && !url.endsWith('/sw.js'));
    if (scripts.length > 3) faults.push(`${scripts.length} scripts requested: ${scripts.join(', ')}`);
    if (requested('xterm.js')) faults.push('xterm.js was requested before the text screen was shown');
    await page.click('#view');
    await page.waitForFunction(() => window.vintorla.view() === 'text' && document.querySelector('.xterm-screen') !== null);
    if (!requested('xterm.js')) faults.push('xterm.js was not requested once the text screen was shown');
    return { faults };
  } finally {
    await context.close();
  }
});

// The level menu as the terminal shows it: code page 437 decoded, light grey
// on black, 80 columns.
test('the screen shows the level menu', async (env) => ({
  faults: await withSeededPage(env, null, async (page) => {
    const faults = [];
    await waitForReadOrEnd(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.vintorla.screen().some((line) => line.includes('4.-Depredador')));
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.vintorla.screen().some((line) => line.includes('Traus tu')));
    const lines = await page.evaluate(() => window.vintorla.screen());
    for (const text of ['1.-Nene de mamà', '3.-As del disfràs', 'NIVELL DE DIFICULTAT:', 'Traus tu (sí/no)?']) {
      if (!lines.some((line) => line.includes(text))) faults.push(`the screen does not show ${JSON.stringify(text)}`);
    }
    const look = await terminalLook(page);
    if (look.color !== 'rgb(170, 170, 170)') faults.push(`text colour ${look.color}`);
    if (look.background !== 'rgb(0, 0, 0)') faults.push(`background ${look.background}`);
    if (look.columns !== 80) faults.push(`${look.columns} columns on the screen`);
    return faults;
  }),
}));

// A phone-sized window: the whole screen and the buttons are in view.
test('a narrow window scales the screen down', async (env) => ({
  faults: await withSeededPage(env, null, async (page) => {
    await resizeWindow(page, { width: 390, height: 700 });
    await waitForReadOrEnd(page);
    const faults = [];
    const screen = await page.$eval('#screen', (box) => box.getBoundingClientRect().toJSON());
    if (screen.right > 390) faults.push(`the screen reaches x = ${screen.right} in a 390-pixel window`);
    const inner = await page.$eval('.xterm-screen', (box) => box.getBoundingClientRect().toJSON());
    if (inner.right > screen.right + 1 || inner.bottom > screen.bottom + 1) {
      faults.push(`the terminal (${JSON.stringify(inner)}) is cut by its box (${JSON.stringify(screen)})`);
    }
    const buttons = await page.$eval('#columns', (row) => row.getBoundingClientRect().toJSON());
    if (buttons.bottom > 700) faults.push(`the buttons end at y = ${buttons.bottom} in a 700-pixel window`);
    return faults;
  }),
}));

// The column buttons type the column and Enter: a game played with them alone
// is the game typed with the same lines.
test('a game played with the buttons is the game typed', async (env) => {
  const seed = asStored(loadTranscript('human-wins').seedBefore);
  // The pause, level 1, "no" (the computer opens), then columns.
  const lines = ['', '1', 'no', '4', '4', '5', '3', '3', '6', '2', '2', '7', '7', '1', '5', '6', '0'];
  const played = {};
  const faults = [];
  for (const way of ['buttons', 'keys']) {
    faults.push(...await withSeededPage(env, seed, async (page) => {
      for (const line of lines) {
        if (await waitForReadOrEnd(page)) break;
        if (way === 'buttons') {
          await clickAnswer(page, line);
        } else {
          await page.keyboard.type(line);
          await page.keyboard.press('Enter');
        }
      }
      await page.waitForFunction(() => window.vintorla.status() !== null);
      played[way] = await runResult(page);
      return [];
    }));
  }
  const keys = played.keys;
  faults.push(...compareRun(played.buttons, {
    output: keys.output,
    status: keys.status,
    seedAfter: keys.seedFile === null ? null : Buffer.from(keys.seedFile, 'latin1'),
  }));
  const native = runNative(Buffer.from(lines.join('\n') + '\n', 'latin1'), Buffer.from(seed, 'latin1'));
  faults.push(...compareRun(keys, native).map((f) => `typed against native: ${f}`));
  return { faults };
});

// The line discipline: each case gives the keys typed and the input the game
// must receive from them; the page must do what the native program does on
// that input.
const KEY_CASES = [
  { name: 'Backspace erases', keys: '\n7\b1\nx\bno\n4\n', input: '\n1\nno\n4\n' },
  { name: 'Backspace erases several', keys: '\n1\nsi\n12\b\b3\n', input: '\n1\nsi\n3\n' },
  { name: 'Backspace on an empty line does nothing', keys: '\n\b\b1\nsi\n\b4\n', input: '\n1\nsi\n4\n' },
  { name: 'Ctrl-D inside a line sends it without a line end', keys: '\n1\ns\x04i\n4\x04\n', input: '\n1\nsi\n4\n' },
  { name: 'Ctrl-D on an empty line ends the input', keys: '\n1\n\x04si\n', input: '\n1\n' },
  { name: 'Ctrl-Z on an empty line ends the input', keys: '\n\x1a1\n', input: '\n' },
  // The game shows no typed byte, so this shows that an accent arrives as a
  // byte (not dropped, not made ASCII); its value is the inverse of the table
  // that the screen test checks on the game's output.
  { name: 'accents typed come as code page 437', keys: '\nà\n2\nsí\n3\n', input: '\n\x85\n2\ns\xa1\n3\n' },
  { name: 'characters outside code page 437 are dropped', keys: '\n1\u20ac\nsi\n5\n', input: '\n1\nsi\n5\n' },
];

for (const c of KEY_CASES) {
  test(`keys: ${c.name}`, async (env) => {
    const seed = loadTranscript('human-wins').seedBefore;
    const native = runNative(Buffer.from(c.input, 'latin1'), seed);
    return {
      faults: await withSeededPage(env, asStored(seed), async (page) => {
        await typeKeys(page, c.keys);
        return compareRun(await runResult(page), native);
      }),
    };
  });
}

// ---- running ----

runTestsOrSay('browser tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

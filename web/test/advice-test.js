// The computer's advice in a real browser: the hint shown on the board and
// said, the reason for each computer move shown and said, both in the game's
// own words; pressing them changes no byte, status or seed file; the switch
// kept; every screen size with the advice shown.
//
//   node web/test/advice-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM SCREENS_DIR
//
// SCREENS_DIR receives a picture with a hint shown and one with a reason
// shown at each size. Prints one line per test and a closing
// "N passed, N failed, N skipped"; exits 1 when any test failed.
'use strict';

const fs = require('fs');
const path = require('path');
const { BOARD_SIZES, runTestsOrSay, testArguments, testList, withPage } = require('./driver.js');
const { asStored, compareRun, cp437, eventNames, runResult, runsFrom } = require('./runs.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram, screensDir] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM', 'SCREENS_DIR']);
const WHOLE_RUN_MS = 900000;
const AXE = require.resolve('axe-core/axe.min.js');

const { loadTranscript, runNative } = runsFrom({ transcriptsDir, scratchDir: artifactsDir, nativeProgram });

const SIZES = BOARD_SIZES;
const PHONE = SIZES[0];
const DESKTOP = SIZES[5];


// The options that only add lines: the page's game is the plain one.
const ADVICE_OPTIONS = ['--hint', '--why'];


// ---- driving the page ----

// Opens the page at `viewport` in a fresh context whose storage holds
// `stored` before its first load; `init` runs before the page's scripts.
// The game waits at the title.
function withAdvicePage(env, { viewport = PHONE, stored = {}, init = null } = {}, body) {
  return withPage(env, async (page) => {
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument((values) => {
      if (sessionStorage.getItem('stored') !== null) return;
      sessionStorage.setItem('stored', '1');
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    }, stored);
    if (init !== null) await page.evaluateOnNewDocument(init);
  }, async (page) => {
    await page.waitForFunction(() => window.vintorla.reading());
    return body(page);
  });
}

const waitForTaps = (page) => page.waitForFunction(() => window.vintorla.takesTaps() || window.vintorla.status() !== null);
const ended = (page) => page.evaluate(() => window.vintorla.status() !== null);

// One line answered with a tap: a column in the middle of the board, any
// other line by its button.
async function tapLine(page, line) {
  await waitForTaps(page);
  if (await ended(page)) return false;
  if (await page.evaluate(() => window.vintorla.question()) === 'columns') {
    const box = await page.$eval(`#cell-${line}-3`, (cell) => cell.getBoundingClientRect().toJSON());
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  } else {
    await page.click(`#columns button[data-line="${line}"]`);
  }
  return true;
}

// What the advice shows now: the hint button's state, the line, the board's
// hinted columns and ghost cells, the last thing said.
async function adviceShown(page) {
  return page.evaluate(() => {
    const cellsWith = (name) => Array.from(document.querySelectorAll(`#board .cell.${name}`))
      .map((cell) => `${cell.dataset.column},${cell.dataset.row}`);
    const columns = new Set(cellsWith('hinted').map((at) => Number(at.split(',')[0])));
    const said = Array.from(document.querySelectorAll('#spoken p')).map((p) => p.textContent);
    return {
      hintEnabled: !document.getElementById('hint').disabled,
      line: document.getElementById('advice-line').textContent,
      hintedColumns: [...columns],
      heads: Array.from(document.querySelectorAll('#board .head.hinted')).map((head) => Number(head.dataset.column)),
      ghosts: cellsWith('ghost'),
      lastSaid: said[said.length - 1],
      said,
    };
  });
}

// The pieces in a column as drawn.
const heightOf = (page, column) => page.evaluate((c) => document.querySelectorAll(
  `#board .cell.human[data-column="${c}"], #board .cell.computer[data-column="${c}"]`).length, column);

// The native game's lines, decoded as the page decodes its screen.
async function nativeLines(page, output) {
  return page.evaluate((bytes) => window.vintorla.decode(new Uint8Array(bytes)).split('\r\n'),
    Array.from(output));
}

// ---- the tests ----

const { tests, test } = testList();

// A recorded --hint --why game tapped on the board, "Consell" pressed at
// every turn and "Per què?" on: each hint shown (its column marked on the
// board, its landing cell a ghost) and said is the game's hint line, each
// reason shown and said is its reason line; the mark goes when the human
// plays; the hint cannot be asked but at a column question. The run is the
// native plain game's on the same lines, and the same page run again with
// nothing pressed gives the same bytes, status and stored seed.
const GAMES = [
  { name: 'hint-why-level-4', viewport: PHONE },
  { name: 'en-hint-why-level-3', viewport: DESKTOP, lang: 'en' },
];

for (const game of GAMES) {
  test(`transcript ${game.name}: every hint and reason on the board as the game words them, at ${game.viewport.name}`, async (env) => {
    const transcript = loadTranscript(game.name);
    const lines = transcript.input.toString('latin1').split('\n').slice(0, -1);
    const plainArgs = transcript.args.filter((arg) => !ADVICE_OPTIONS.includes(arg));
    const stored = transcript.seedBefore === null ? {} : { [SEED_FILE_NAME]: asStored(transcript.seedBefore) };
    if (game.lang) stored['vintorla.lang'] = game.lang;
    const yes = game.lang === 'en' ? 'yes' : 'sí';
    const tapped = [];
    const faults = await withAdvicePage(env, { viewport: game.viewport, stored }, async (page) => {
      const found = [];
      const native = (await nativeLines(page, transcript.output));
      const wantedHints = native.filter((line) => /^(Consell|Hint): /.test(line)).map((line) => `${line}.`);
      const wantedReasons = native.filter((line) => /^(Per què|Why): /.test(line)).map((line) => `${line}.`);
      if (wantedHints.length < 3 || wantedReasons.length < 3) found.push(`the transcript has ${wantedHints.length} hints and ${wantedReasons.length} reasons: it shows too little`);
      await page.click('#why');
      if (await page.$eval('#why', (b) => b.getAttribute('aria-pressed')) !== 'true') found.push('"Per què?" pressed is not aria-pressed');
      const hints = [];
      const reasonsShown = [];
      for (const [i, line] of lines.entries()) {
        const answer = i === 2 ? (line === 'no' ? 'no' : yes) : line;
        await waitForTaps(page);
        if (await ended(page)) break;
        const before = await adviceShown(page);
        if (i <= 2) {
          if (before.hintEnabled) found.push(`the hint can be asked at line ${i} (${JSON.stringify(line)})`);
        } else {
          if (!before.hintEnabled) found.push(`turn ${i - 2}: the hint cannot be asked`);
          if (before.ghosts.length > 0 || before.hintedColumns.length > 0) {
            found.push(`turn ${i - 2}: a mark before the hint is asked: ${JSON.stringify(before)}`);
          }
          if (before.line !== '') reasonsShown.push(before.line);
          await page.click('#hint');
          const shown = await adviceShown(page);
          const column = /(\d)\.$/.exec(shown.line);
          hints.push(shown.line);
          if (shown.lastSaid !== shown.line) found.push(`turn ${i - 2}: shown ${JSON.stringify(shown.line)}, said ${JSON.stringify(shown.lastSaid)}`);
          const wantedMark = column === null ? [] : [Number(column[1])];
          const wantedGhost = column === null ? [] : [`${column[1]},${(await heightOf(page, Number(column[1]))) + 1}`];
          if (JSON.stringify(shown.hintedColumns) !== JSON.stringify(wantedMark) || JSON.stringify(shown.heads) !== JSON.stringify(wantedMark)) {
            found.push(`turn ${i - 2}: for ${JSON.stringify(shown.line)} the board marks columns ${JSON.stringify(shown.hintedColumns)}, heads ${JSON.stringify(shown.heads)}`);
          }
          if (JSON.stringify(shown.ghosts) !== JSON.stringify(wantedGhost)) {
            found.push(`turn ${i - 2}: for ${JSON.stringify(shown.line)} the ghost is at ${JSON.stringify(shown.ghosts)}, not ${JSON.stringify(wantedGhost)}`);
          }
        }
        if (!await tapLine(page, answer)) break;
        tapped.push(answer);
      }
      await page.waitForFunction(() => window.vintorla.status() !== null);
      const atEnd = await adviceShown(page);
      if (atEnd.hintEnabled) found.push('the hint can be asked after the end');
      // A computer's winning move: its reason stays shown at the end.
      if (atEnd.line !== '') reasonsShown.push(atEnd.line);
      const said = atEnd.said.filter((line) => /^(Per què|Why): /.test(line));
      const expect = (what, got, wanted) => {
        if (JSON.stringify(got) !== JSON.stringify(wanted)) found.push(`${what}: ${JSON.stringify(got)}, the game's ${JSON.stringify(wanted)}`);
      };
      expect('hints shown', hints, wantedHints);
      expect('reasons shown', reasonsShown, wantedReasons);
      expect('reasons said', said, wantedReasons);
      await page.screenshot({ path: path.join(screensDir, `advice-${game.viewport.name}-${game.name}.png`) });
      const result = await runResult(page);
      const plain = runNative(cp437(`${tapped.join('\n')}\n`), transcript.seedBefore, plainArgs);
      found.push(...compareRun(result, plain).map((f) => `against the native plain game: ${f}`));
      const stillStored = await page.evaluate((key) => localStorage.getItem(key), SEED_FILE_NAME);
      if (stillStored !== result.seedFile) found.push(`stored seed ${JSON.stringify(stillStored)}, the run's ${JSON.stringify(result.seedFile)}`);
      return found;
    });
    // The same lines, nothing pressed.
    faults.push(...await withAdvicePage(env, { viewport: game.viewport, stored }, async (page) => {
      for (const line of tapped) await tapLine(page, line);
      await page.waitForFunction(() => window.vintorla.status() !== null);
      const untouched = await runResult(page);
      const plain = runNative(cp437(`${tapped.join('\n')}\n`), transcript.seedBefore, plainArgs);
      const stillStored = await page.evaluate((key) => localStorage.getItem(key), SEED_FILE_NAME);
      const found = compareRun(untouched, plain).map((f) => `nothing pressed: ${f}`);
      if (stillStored !== untouched.seedFile) found.push(`nothing pressed: stored seed ${JSON.stringify(stillStored)}`);
      return found;
    }));
    return { faults };
  });
}

// Every reason and the hint, in each language, as the page words them: the
// game's own line (game/dialogue.cpp) with a full stop, each reason under
// the name the page's program gives it (web/main.cpp). The recorded games
// meet only some of the reasons; this meets them all.
const SOURCES = path.join(transcriptsDir, '..', '..');
const TABLES = { ca: 'CATALAN', en: 'ENGLISH' };

// A C++ string's bytes: its literals joined, \xHH and \" undone.
function literalBytes(code) {
  const bytes = [];
  for (const [, body] of code.matchAll(/"((?:[^"\\]|\\.)*)"/g)) {
    for (let i = 0; i < body.length; ++i) {
      if (body[i] !== '\\') bytes.push(body.charCodeAt(i));
      else if (body[i + 1] === 'x') { bytes.push(parseInt(body.slice(i + 2, i + 4), 16)); i += 3; }
      else { bytes.push(body.charCodeAt(i + 1)); i += 1; }
    }
  }
  return bytes;
}

function gameWords(table) {
  const source = fs.readFileSync(path.join(SOURCES, 'game', 'dialogue.cpp'), 'latin1');
  const start = source.indexOf(`constexpr Dialogue ${table} = {`);
  const body = source.slice(start, source.indexOf('\n};', start));
  const field = (name) => new RegExp(`\\.${name} = ([^\\n]*),\\n`).exec(body)[1];
  const reasons = /\.reasons = \{([^}]*)\}/.exec(body)[1].split(/,\s*\n/).map(literalBytes);
  return { hint: literalBytes(field('hint')), noHint: literalBytes(field('noHint')), reasons };
}

test('every reason and the hint in the page\'s words are the game\'s lines, in Catalan and English', async (env) => {
  const names = eventNames('Reason');
  return {
    faults: await withAdvicePage(env, {}, async (page) => {
      const faults = [];
      for (const [lang, table] of Object.entries(TABLES)) {
        const game = gameWords(table);
        if (game.reasons.length !== names.length) faults.push(`${lang}: ${game.reasons.length} reasons in the game, ${names.length} named`);
        const found = await page.evaluate((code, list, wanted) => {
          const { words } = window.vintorla;
          const decode = (bytes) => window.vintorla.decode(new Uint8Array(bytes));
          const w = words[code];
          const pairs = list.map((name, i) => [`reason ${name}`, w.reasons[name], `${decode(wanted.reasons[i])}.`]);
          pairs.push(['hint', w.hint(4), `${decode(wanted.hint)} 4.`], ['no hint', w.noHint, `${decode(wanted.noHint)}.`]);
          return pairs;
        }, lang, names, game);
        for (const [what, page, wanted] of found) {
          if (page !== wanted) faults.push(`${lang} ${what}: the page says ${JSON.stringify(page)}, the game ${JSON.stringify(wanted)}`);
        }
      }
      return faults;
    }),
  };
});

// The switch is kept for the next visit where storage works; refused
// storage (its writes, or every access) leaves it working for the page and
// off at the next load.
const KEEP_CASES = [
  { name: 'storage working', init: null, kept: true },
  {
    name: 'storage writes refused',
    init: () => { Storage.prototype.setItem = () => { throw new DOMException('refused', 'SecurityError'); }; },
    kept: false,
  },
  {
    name: 'storage refused',
    init: () => {
      const refuse = () => { throw new DOMException('refused', 'SecurityError'); };
      Storage.prototype.setItem = refuse;
      Storage.prototype.getItem = refuse;
    },
    kept: false,
  },
];

for (const c of KEEP_CASES) {
  test(`the "Per què?" switch, ${c.name}`, async (env) => ({
    faults: await withAdvicePage(env, { init: c.init }, async (page) => {
      const faults = [];
      const pressed = () => page.$eval('#why', (b) => b.getAttribute('aria-pressed'));
      if (await pressed() !== 'false') faults.push(`at first aria-pressed is ${await pressed()}`);
      await page.click('#why');
      if (await pressed() !== 'true') faults.push(`pressed, aria-pressed is ${await pressed()}`);
      // On for this page: the computer's opening move gets its reason.
      for (const line of ['', '1', 'no']) await tapLine(page, line);
      await waitForTaps(page);
      const { line } = await adviceShown(page);
      if (!/^Per què: .+\.$/.test(line)) faults.push(`after the computer's move the line is ${JSON.stringify(line)}`);
      await page.click('#why');
      const off = await adviceShown(page);
      if (off.line !== '') faults.push(`switched off, the line still says ${JSON.stringify(off.line)}`);
      await page.click('#why');
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      const wanted = c.kept ? 'true' : 'false';
      if (await pressed() !== wanted) faults.push(`after a reload aria-pressed is ${await pressed()}, not ${wanted}`);
      return faults;
    }),
  }));
}

// Every size with a reason, then a hint, then the end shown: nothing cut off, no
// sideways scroll, every control 44 by 44 pixels or more and in view with
// the board and the advice's line; axe finds nothing. The hint game's
// first turns give a hinted column at the second turn.
for (const viewport of SIZES) {
  test(`${viewport.name}: the reason and the hint shown, layout, controls and axe`, async (env) => {
    const transcript = loadTranscript('hint-why-level-4');
    const stored = { [SEED_FILE_NAME]: asStored(transcript.seedBefore), 'vintorla.why': 'on' };
    return {
      faults: await withAdvicePage(env, { viewport, stored }, async (page) => {
        const faults = [];
        await page.evaluate(fs.readFileSync(AXE, 'utf8'));
        const check = async (moment) => {
          await page.screenshot({ path: path.join(screensDir, `advice-${viewport.name}-${moment}.png`) });
          const look = await page.evaluate(() => {
            const visible = (element) => {
              const box = element.getBoundingClientRect();
              return box.width > 0 && box.height > 0 && !element.closest('[inert]') && getComputedStyle(element).visibility !== 'hidden';
            };
            const box = (element) => element.getBoundingClientRect().toJSON();
            const line = document.getElementById('advice-line');
            return {
              controls: Array.from(document.querySelectorAll('#play button, header button'))
                .filter(visible).map((button) => ({ name: button.textContent.trim(), box: box(button) })),
              board: box(document.getElementById('board')),
              line: { text: line.textContent, box: box(line), overflows: line.scrollHeight > line.clientHeight + 1 || line.scrollWidth > line.clientWidth + 1 },
              width: document.documentElement.clientWidth,
              scrollWidth: document.documentElement.scrollWidth,
              height: window.innerHeight,
            };
          });
          if (look.scrollWidth > look.width) faults.push(`${moment}: the page scrolls sideways (${look.scrollWidth} > ${look.width})`);
          const inView = (name, b) => {
            if (b.left < 0 || b.top < 0 || b.right > look.width + 0.5 || b.bottom > look.height + 0.5) {
              faults.push(`${moment}: ${name} is not all in view: ${JSON.stringify(b)}`);
            }
          };
          inView('the board', look.board);
          inView(`the advice's line ${JSON.stringify(look.line.text)}`, look.line.box);
          if (look.line.text === '') faults.push(`${moment}: the advice's line is empty`);
          if (look.line.overflows) faults.push(`${moment}: the advice's line is cut off`);
          for (const control of look.controls) {
            if (control.box.width < 44 || control.box.height < 44) {
              faults.push(`${moment}: ${control.name} is ${control.box.width.toFixed(1)}x${control.box.height.toFixed(1)}`);
            }
            inView(control.name, control.box);
          }
          const found = await page.evaluate(async () => (await window.axe.run(document)).violations
            .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
          console.log(`     axe ${viewport.name} ${moment}: ${found.length} violations`);
          faults.push(...found.map((v) => `${moment}: axe ${v}`));
        };
        for (const line of ['', '4', 'sí', '2']) await tapLine(page, line);
        await waitForTaps(page);
        await check('why');
        await page.click('#hint');
        const { ghosts } = await adviceShown(page);
        if (ghosts.length !== 1) faults.push(`the hint shows ${ghosts.length} ghost cells`);
        await check('hint');
        // Ended there: the hint goes, the reason for the computer's move stays.
        await page.click('#columns button[data-line="0"]');
        await page.waitForSelector('#confirm[open]');
        await page.click('#confirm button');
        await page.waitForFunction(() => window.vintorla.status() !== null);
        const atEnd = await adviceShown(page);
        if (atEnd.ghosts.length !== 0 || !/^Per què: /.test(atEnd.line)) faults.push(`at the end: ${JSON.stringify(atEnd.ghosts)}, ${JSON.stringify(atEnd.line)}`);
        await check('end');
        return faults;
      }),
    };
  });
}

// ---- running ----

fs.mkdirSync(screensDir, { recursive: true });
runTestsOrSay('advice tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

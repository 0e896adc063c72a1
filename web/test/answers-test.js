// The answers beside the board, in a real browser: each question shown in
// the game's own words where the text screen is not in view, the levels
// by their names; another game from the end's button starting at the level
// question; a keyboard player's focus following the questions onto the
// board; the page saying "press Enter" only where there is a keyboard.
// Every game played is compared with the native program on the same lines.
//
//   node web/test/answers-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM
//
// Prints one line per test and a closing "N passed, N failed, N skipped";
// exits 1 when any test failed.
'use strict';

const { BOARD_SIZES, runTestsOrSay, testArguments, testList, withPage } = require('./driver.js');
const { compareRun, cp437, runResult, runsFrom } = require('./runs.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM']);
const WHOLE_RUN_MS = 600000;

const { runNative } = runsFrom({ transcriptsDir, scratchDir: artifactsDir, nativeProgram });

const PHONE = BOARD_SIZES[0];
// Too narrow for the board beside the text screen, with a keyboard and a
// mouse.
const NARROW = { name: '800x600', width: 800, height: 600 };

// The page at `viewport`, in `lang`, waiting at the title.
function withBoardPage(env, { viewport = PHONE, lang = 'ca', view = null } = {}, body) {
  return withPage(env, async (page) => {
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument((code) => localStorage.setItem('vintorla.lang', code), lang);
    if (view !== null) await page.evaluateOnNewDocument((chosen) => localStorage.setItem('vintorla.view', chosen), view);
  }, async (page) => {
    await page.waitForFunction(() => window.vintorla.reading());
    return body(page);
  });
}

const waitForTaps = (page) => page.waitForFunction(() => window.vintorla.takesTaps() || window.vintorla.status() !== null);

async function waitForQuestion(page, question) {
  await page.waitForFunction((q) => window.vintorla.reading() && window.vintorla.question() === q, {}, question);
}

// A tap on the answer that types `line`, or on the board's column.
async function tap(page, line) {
  await waitForTaps(page);
  if (await page.evaluate(() => window.vintorla.question() === 'columns') && /^[1-7]$/.test(line)) {
    const box = await page.$eval(`#cell-${line}-3`, (cell) => cell.getBoundingClientRect().toJSON());
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    return;
  }
  await page.click(`#columns button[data-line="${line}"]`);
  if (line === '0') {
    await page.waitForSelector('#confirm[open]');
    await page.click('#confirm button');
  }
}

// What the player sees of the answers: the question's line (null when it
// is not in view) and the answer buttons shown, by their labels.
async function seenAnswers(page) {
  return page.evaluate(() => {
    const inView = (element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && box.bottom <= window.innerHeight + 0.5 && box.right <= window.innerWidth + 0.5 &&
        !element.closest('[inert]');
    };
    const asked = document.getElementById('asked');
    return {
      asked: inView(asked) ? asked.textContent : null,
      buttons: Array.from(document.querySelectorAll('#columns button')).filter(inView).map((b) => b.textContent.trim()),
    };
  });
}

// The text screen's lines, blanks around them trimmed.
async function screenLines(page) {
  await page.evaluate(() => window.vintorla.screenSettled());
  return (await page.evaluate(() => window.vintorla.screen())).map((line) => line.trim());
}

// What has the focus: "board", the text of a button, or the tag.
async function focused(page) {
  return page.evaluate(() => {
    const on = document.activeElement;
    if (on.id === 'board') return 'board';
    return on.tagName === 'BUTTON' ? `button ${on.textContent.trim()}` : on.tagName.toLowerCase();
  });
}

// ---- the tests ----

const { tests, test } = testList();

// Beside the board every question is in view in the game's words (the
// same as the text screen's lines), the levels as the buttons' labels;
// the buttons still type what the game reads.
const SAID = {
  ca: {
    yes: 'sí',
    level: { asked: 'NIVELL DE DIFICULTAT:', buttons: ['1.-Nene de mamà', '2.-Dominguero', '3.-As del disfràs', '4.-Depredador'] },
    firstMove: { asked: 'Traus tu (sí/no)?', buttons: ['sí', 'no'] },
    column: { asked: 'En quina columna tires?', buttons: ['0 acaba'] },
  },
  en: {
    yes: 'yes',
    level: { asked: 'DIFFICULTY LEVEL:', buttons: ['1.-Mummy\'s boy', '2.-Sunday driver', '3.-Master of disguise', '4.-Predator'] },
    firstMove: { asked: 'Do you go first (yes/no)?', buttons: ['yes', 'no'] },
    column: { asked: 'Which column do you play?', buttons: ['0 end'] },
  },
};
const QUESTIONS = [
  { lang: 'ca', viewport: PHONE, ...SAID.ca },
  { lang: 'ca', viewport: BOARD_SIZES[2], ...SAID.ca },
  { lang: 'en', viewport: BOARD_SIZES[3], ...SAID.en },
];

for (const c of QUESTIONS) {
  test(`every question in the game's words beside the board, ${c.lang} at ${c.viewport.name}`, async (env) => {
    const native = runNative(cp437(`\n3\n${c.yes}\n5\n0\n`), null, c.lang === 'ca' ? [] : [`--lang=${c.lang}`]);
    return {
      faults: await withBoardPage(env, { viewport: c.viewport, lang: c.lang }, async (page) => {
        const faults = [];
        const expect = async (moment, wanted) => {
          const seen = await seenAnswers(page);
          if (JSON.stringify(seen) !== JSON.stringify(wanted)) faults.push(`${moment}: ${JSON.stringify(seen)}, not ${JSON.stringify(wanted)}`);
          const lines = await screenLines(page);
          for (const said of [wanted.asked, ...(moment === 'level' ? wanted.buttons : [])]) {
            if (!lines.includes(said)) faults.push(`${moment}: ${JSON.stringify(said)} is not a line the game wrote`);
          }
        };
        const title = await seenAnswers(page);
        if (title.asked !== null) faults.push(`the title asks ${JSON.stringify(title.asked)}`);
        await tap(page, '');
        await waitForQuestion(page, 'level');
        await expect('level', c.level);
        await tap(page, '3');
        await waitForQuestion(page, 'yesno');
        await expect('first move', c.firstMove);
        await tap(page, c.yes);
        await waitForQuestion(page, 'columns');
        await expect('column', c.column);
        await tap(page, '5');
        await waitForTaps(page);
        await waitForQuestion(page, 'columns');
        await expect('the next column', c.column);
        await tap(page, '0');
        await page.waitForFunction(() => window.vintorla.status() !== null);
        const end = await seenAnswers(page);
        if (end.asked !== null) faults.push(`the end asks ${JSON.stringify(end.asked)}`);
        faults.push(...compareRun(await runResult(page), native));
        return faults;
      }),
    };
  });
}

// Under the text screen the game writes its own questions: the page adds
// none, and the levels' buttons are their numbers.
test('the text screen\'s answers are the bare ones, at 1280x800', async (env) => ({
  faults: await withBoardPage(env, { viewport: BOARD_SIZES[5], view: 'both' }, async (page) => {
    const faults = [];
    await tap(page, '');
    await waitForQuestion(page, 'level');
    const seen = await seenAnswers(page);
    const wanted = { asked: null, buttons: ['1', '2', '3', '4'] };
    if (JSON.stringify(seen) !== JSON.stringify(wanted)) faults.push(`the menu: ${JSON.stringify(seen)}, not ${JSON.stringify(wanted)}`);
    return faults;
  }),
}));

// "Another game" at the end: the level question comes with no tap more,
// the text screen shows the title before it as always, and the game is the
// native one on the lines with the title's Enter; level, first move and a
// column are three taps.
for (const viewport of [PHONE, BOARD_SIZES[5]]) {
  test(`another game in three taps at ${viewport.name}`, async (env) => ({
    faults: await withBoardPage(env, { viewport }, async (page) => {
      const faults = [];
      for (const line of ['', '1', 'sí', '0']) await tap(page, line);
      await page.waitForFunction(() => window.vintorla.status() !== null);
      const seed = await page.evaluate(() => window.vintorla.seedFile());
      await page.waitForFunction(() => window.vintorla.takesTaps());
      await page.click('#again');
      await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
      const question = await page.evaluate(() => window.vintorla.question());
      if (question !== 'level') return [...faults, `after "Una altra partida" the game asks ${question}, not the level`];
      const lines = await screenLines(page);
      if (!lines.includes('VINTORLA MELVOR 1.0') || !lines.includes('NIVELL DE DIFICULTAT:')) {
        faults.push(`the text screen does not show the title and then the menu: ${JSON.stringify(lines.filter((l) => l !== ''))}`);
      }
      let taps = 0;
      for (const line of ['2', 'no']) {
        if (await page.evaluate(() => window.vintorla.question()) === 'columns') break;
        await tap(page, line);
        ++taps;
        await waitForTaps(page);
      }
      await waitForQuestion(page, 'columns');
      await tap(page, '3');
      ++taps;
      if (taps !== 3) faults.push(`the first column took ${taps} taps`);
      await waitForTaps(page);
      await tap(page, '0');
      await page.waitForFunction(() => window.vintorla.status() !== null);
      const native = runNative(cp437('\n2\nno\n3\n0\n'), seed === null ? null : Buffer.from(seed, 'latin1'));
      faults.push(...compareRun(await runResult(page), native).map((f) => `the second game: ${f}`));
      return faults;
    }),
  }));
}

// A narrow window with a keyboard, the board in view: from the start
// button each Enter answers and the focus goes where the next answer is
// given, the board at the column question, whose Enter plays its column;
// at the end onto "another game", whose Enter starts one at the levels.
test('the keyboard alone beside the board, at 800x600', async (env) => {
  const native = runNative(cp437('\n1\nsí\n4\n3\n0\n'), null);
  return {
    faults: await withBoardPage(env, { viewport: NARROW }, async (page) => {
      const faults = [];
      const expectFocus = async (wanted, when) => {
        const now = await focused(page);
        if (now !== wanted) faults.push(`${when}: the focus is on ${now}, not ${wanted}`);
        return now === wanted;
      };
      if (await page.evaluate(() => window.vintorla.view()) !== 'board') return { faults: ['the board is not the view'] };
      for (let tabs = 0; tabs < 20 && await focused(page) !== 'button Retorn: comença'; ++tabs) await page.keyboard.press('Tab');
      if (!await expectFocus('button Retorn: comença', 'Tab on from the top')) return faults;
      await page.keyboard.press('Enter');
      await waitForQuestion(page, 'level');
      if (!await expectFocus('button 1.-Nene de mamà', 'at the level question')) return faults;
      await page.keyboard.press('Enter');
      await waitForQuestion(page, 'yesno');
      if (!await expectFocus('button sí', 'at the first-move question')) return faults;
      await page.keyboard.press('Enter');
      await waitForQuestion(page, 'columns');
      if (!await expectFocus('board', 'at the column question')) return faults;
      // Enter on the board plays its column: no question about ending.
      await page.keyboard.press('Enter');
      await waitForTaps(page);
      if (await page.$('#confirm[open]') !== null) return [...faults, 'Enter at the column question opened the end\'s dialog'];
      if (!await expectFocus('board', 'after the computer\'s answer')) return faults;
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Enter');
      await waitForTaps(page);
      await page.click('#columns button[data-line="0"]');
      await page.waitForSelector('#confirm[open]');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.vintorla.status() !== null);
      faults.push(...compareRun(await runResult(page), native));
      if (!await expectFocus('button Una altra partida', 'at the end')) return faults;
      await page.keyboard.press('Enter');
      await waitForQuestion(page, 'level');
      await expectFocus('button 1.-Nene de mamà', 'in the next game');
      return faults;
    }),
  };
});

// "Press Enter" where there is a keyboard; on a touch screen "tap".
const DEVICES = [
  { name: 'a keyboard at 800x600', viewport: NARROW, says: /Retorn/, saysNot: /\btoca\b/i },
  { name: 'a touch screen at 390x844', viewport: PHONE, says: /\btoca\b/i, saysNot: /Retorn/ },
];

for (const c of DEVICES) {
  test(`the page's instructions for ${c.name}`, async (env) => ({
    faults: await withBoardPage(env, { viewport: c.viewport }, async (page) => {
      const faults = [];
      const check = async (moment, selector) => {
        const text = await page.$eval(selector, (element) => element.textContent);
        if (!c.says.test(text) || c.saysNot.test(text)) faults.push(`${moment}: ${JSON.stringify(text)}`);
      };
      await check('the start button', '#columns button[data-line=""]');
      await check('how to start', '#how [data-words="howStart"]');
      for (const line of ['', '1', 'sí', '0']) await tap(page, line);
      await page.waitForFunction(() => window.vintorla.status() !== null);
      await check('the end', '#state');
      // Where there is a keyboard the board is also played with it.
      const how = await page.$eval('#how', (element) => element.textContent);
      if (c.viewport.hasTouch && /Retorn/.test(how)) faults.push(`how to play on a touch screen: ${JSON.stringify(how)}`);
      return faults;
    }),
  }));
}

// ---- running ----

runTestsOrSay('answers tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

// The page as people meet it, in Debian's chromium: what a screen reader
// gets, the keyboard alone, a phone, storage that fails, a long paste, and
// leaving in the middle of a game. Every game played is compared with the
// native program on the same input.
//
//   node web/test/page-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM SCREENS_DIR
//
// SCREENS_DIR receives pictures of the title, the menu, a game and its end
// at desktop and phone sizes. Prints one line per test and a closing
// "N passed, N failed, N skipped"; exits 1 when any test failed.
'use strict';

const fs = require('fs');
const path = require('path');
const {
  clickAnswer, runTestsOrSay, showBoth, terminalLook, testArguments, testList, typeKeys, typeTwoGames, waitForReadOrEnd, withPage,
} = require('./driver.js');
const { asStored, compareRun, cp437, runResult, runsFrom } = require('./runs.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram, screensDir] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM', 'SCREENS_DIR']);
const WHOLE_RUN_MS = 600000;
const AXE = require.resolve('axe-core/axe.min.js');

const { loadTranscript, runNative } = runsFrom({ transcriptsDir, scratchDir: artifactsDir, nativeProgram });

const DESKTOP = { name: 'desktop', width: 1280, height: 800 };
// Too narrow for the board beside the text screen, with a keyboard.
const NARROW = { name: 'narrow', width: 800, height: 600 };
const PHONES = [
  { name: 'phone-390', width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  { name: 'phone-360', width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
];


// ---- driving the page ----

// Opens the page in a fresh browser context at `viewport`, the game waiting
// at the title; `init` runs in the page before its scripts (to break its
// storage); `text`: the text screen chosen, else the board and the text
// screen side by side where the window is wide (the board alone elsewhere).
// Returns body's faults.
function withPageAt(env, { viewport = DESKTOP, init = null, text = false, scheme = 'light' } = {}, body) {
  return withPage(env, async (page) => {
    await page.setViewport(viewport);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.evaluateOnNewDocument((view) => localStorage.setItem('vintorla.view', view), text ? 'text' : 'both');
    if (init !== null) await page.evaluateOnNewDocument(init);
  }, async (page) => {
    await page.waitForFunction(() => window.vintorla.reading());
    // Where storage is broken, nothing chosen is kept: chosen here.
    if (!text && viewport.width >= 1000) await showBoth(page);
    return body(page);
  });
}

async function waitForQuestion(page, question) {
  await page.waitForFunction((q) => window.vintorla.reading() && window.vintorla.question() === q, {}, question);
}

// Lines typed into the terminal, the game left waiting for the next.
async function typeLines(page, keys) {
  await typeKeys(page, keys, { endInput: false });
}

// A paste into the terminal, as the browser hands it over.
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.querySelector('.xterm-helper-textarea').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function shownButtons(page) {
  return page.$$eval('#columns button', (all) => all.filter((b) => !b.hidden).map((b) => b.textContent.trim()));
}

// What has the focus: "terminal", the text of a button, or the tag.
async function focused(page) {
  return page.evaluate(() => {
    const on = document.activeElement;
    if (on.classList.contains('xterm-helper-textarea')) return 'terminal';
    return on.tagName === 'BUTTON' ? `button ${on.textContent.trim()}` : on.tagName.toLowerCase();
  });
}

// Plays `lines` by clicking the buttons (each line is the text a button
// types), as a phone player does; where the board is shown, a column by
// tapping it.
async function clickLines(page, lines) {
  for (const line of lines) {
    if (await waitForReadOrEnd(page)) return;
    const onBoard = await page.evaluate(() => window.vintorla.view() !== 'text' && window.vintorla.question() === 'columns');
    if (onBoard && /^[1-7]$/.test(line)) {
      await page.waitForFunction(() => window.vintorla.takesTaps());
      await page.click(`#cell-${line}-3`);
    } else {
      await clickAnswer(page, line);
    }
  }
  await waitForReadOrEnd(page);
}

// Every name in the accessibility tree, its role before it.
function treeNames(node, into = []) {
  if (node.name) into.push(`${node.role} ${JSON.stringify(node.name)}`);
  for (const child of node.children || []) treeNames(child, into);
  return into;
}

const squeeze = (text) => text.replace(/\s+/g, ' ').trim();

// The non-empty lines of a game's output (ASCII ones are enough here).
function outputLines(bytes) {
  return Buffer.from(bytes).toString('latin1').split('\r\n').map(squeeze).filter((line) => line !== '');
}

// ---- the tests ----

const { tests, test } = testList();

// A screen reader finds the game's own text at each step, and the page's
// labels are in Catalan. With the text screen chosen, the text board is read
// out too.
test('the accessibility tree holds the title, the menu, the questions and the board', async (env) => ({
  faults: await withPageAt(env, { viewport: NARROW, text: true }, async (page) => {
    const faults = [];
    const find = async (moment, wanted) => {
      const names = treeNames(await page.accessibility.snapshot());
      const flat = names.map(squeeze);
      for (const text of wanted) {
        if (!flat.some((name) => name.includes(squeeze(text)))) faults.push(`${moment}: no ${JSON.stringify(text)} in the tree`);
      }
      return names;
    };
    const start = await find('title', ['VINTORLA MELVOR 1.0', 'MARDOLEVA', 'Com es juga', 'Retorn: comença']);
    if (!start.includes('textbox "Resposta al joc: escriu-la i prem Retorn"')) {
      faults.push(`the terminal's input is not labelled in Catalan: ${start.filter((n) => n.startsWith('textbox'))}`);
    }
    if (!start.some((n) => n.startsWith('heading') && n.includes('VINTORLA MELVOR 1.0'))) faults.push('no heading names the game');
    await typeLines(page, '\n');
    await find('menu', ['NIVELL DE DIFICULTAT:', '1.-Nene de mamà', '2.-Dominguero', '3.-As del disfràs', '4.-Depredador']);
    await typeLines(page, '1\n');
    await find('first move', ['Traus tu (sí/no)?']);
    await typeLines(page, 'si\n4\n');
    // The board and the prompt, as the native program shows them before the
    // 0 that ends its run.
    const board = outputLines(runNative(cp437('\n1\nsi\n4\n0\n'), null).output).slice(-16);
    if (!board[0].includes('!') || board[15] !== 'En quina columna tires?') faults.push(`not a board: ${board}`);
    // The computer has answered 4 with 5: the mark's place is said in words.
    if (board[13] !== '| | | | O | X | | |') faults.push(`the computer did not answer with 5: ${board[13]}`);
    const names = await find('mid-game', [...board, '! (columna 5)']);
    fs.writeFileSync(path.join(screensDir, 'accessibility-mid-game.txt'), `${names.join('\n')}\n`);
    return faults;
  }),
}));

// Tab leaves the terminal, Shift+Tab comes back, and the game never gets
// the Tab: "n" and Tab would be a two-character answer that lets the
// player open; "n" alone lets the computer open.
test('Tab leaves the terminal and Shift+Tab comes back; the game gets no Tab', async (env) => {
  const native = runNative(cp437('\n1\nn\n0\n'), null);
  return {
    faults: await withPageAt(env, {}, async (page) => {
      const faults = [];
      await typeLines(page, '\n1\n');
      await page.keyboard.type('n');
      await page.keyboard.press('Tab');
      const away = await focused(page);
      if (away !== 'button sí') faults.push(`Tab from the terminal reached ${away}, not the first answer`);
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      const back = await focused(page);
      if (back !== 'terminal') faults.push(`Shift+Tab came back to ${back}`);
      await typeKeys(page, '\n0\n');
      faults.push(...compareRun(await runResult(page), native));
      return faults;
    }),
  };
});

// A whole game with the keyboard alone, buttons reached by Tab and pressed
// with Enter; the focus stays where the player put it.
test('a whole game with the keyboard only', async (env) => {
  const native = runNative(cp437('\n1\nsí\n4\n4\n3\n0\n'), null);
  return {
    faults: await withPageAt(env, {}, async (page) => {
      const faults = [];
      // False (and a fault) when the focus is elsewhere: the keys after
      // would go astray.
      const expectFocus = async (wanted, when) => {
        const now = await focused(page);
        if (now !== wanted) faults.push(`${when}: the focus is on ${now}, not ${wanted}`);
        return now === wanted;
      };
      const press = async (key, times = 1) => {
        for (let i = 0; i < times; ++i) await page.keyboard.press(key);
      };
      await typeLines(page, '\n1\n');
      await press('Tab');
      if (!await expectFocus('button sí', 'Tab at the first-move question')) return faults;
      await press('Enter');
      await waitForQuestion(page, 'columns');
      if (!await expectFocus('button 1', 'after "sí" (gone from the buttons)')) return faults;
      await press('Tab', 3);
      if (!await expectFocus('button 4', 'three Tabs on')) return faults;
      await press('Enter');
      await waitForReadOrEnd(page);
      if (!await expectFocus('button 4', 'after pressing "4"')) return faults;
      await press('Enter');
      await waitForReadOrEnd(page);
      await page.keyboard.down('Shift');
      await press('Tab', 4);
      await page.keyboard.up('Shift');
      if (!await expectFocus('terminal', 'four Shift+Tabs back')) return faults;
      await typeLines(page, '3\n');
      await press('Tab', 8);
      if (!await expectFocus('button 0 acaba', 'eight Tabs on')) return faults;
      await press('Enter');
      // The page asks first; its yes has the focus.
      await page.waitForSelector('#confirm[open]');
      await press('Enter');
      await page.waitForFunction(() => window.vintorla.status() !== null);
      if (!await expectFocus('button Retorn: una altra partida', 'at the end')) return faults;
      faults.push(...compareRun(await runResult(page), native));
      await press('Enter');
      await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
      const again = await page.evaluate(() => window.vintorla.output().length);
      if (again === 0) faults.push('Enter on the last button started no new game');
      return faults;
    }),
  };
});

// At each question the buttons offer its answers, and every control shows
// where the focus is.
test('the buttons offer the answers of each question, each with a visible focus', async (env) => ({
  faults: await withPageAt(env, {}, async (page) => {
    const faults = [];
    const outlined = async (selector) => page.$eval(selector, (element) => {
      const style = getComputedStyle(element);
      return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
    });
    const check = async (moment, wanted) => {
      const shown = await shownButtons(page);
      if (JSON.stringify(shown) !== JSON.stringify(wanted)) {
        faults.push(`${moment}: buttons ${JSON.stringify(shown)}, expected ${JSON.stringify(wanted)}`);
      }
      await page.focus('.xterm-helper-textarea');
      if (!await outlined('#terminal')) faults.push(`${moment}: the focused terminal has no outline`);
      for (let i = 0; i < wanted.length; ++i) {
        await page.keyboard.press('Tab');
        if (!await outlined(':focus')) faults.push(`${moment}: ${await focused(page)} has no outline`);
      }
      await page.focus('.xterm-helper-textarea');
    };
    await check('title', ['Retorn: comença']);
    await typeLines(page, '\n');
    await check('menu', ['1', '2', '3', '4']);
    await typeLines(page, '1\n');
    await check('first move', ['sí', 'no']);
    await typeLines(page, 'si\n');
    await check('column', ['1', '2', '3', '4', '5', '6', '7', '0 acaba']);
    await typeKeys(page, '0\n');
    await check('end', ['Retorn: una altra partida']);
    return faults;
  }),
}));

// CA / EN: English starts a new game in English, the page's words with it,
// and stays for the next visit; the same keys give the recorded English
// game ("yes" answering as "sí" does); CA brings Catalan back.
test('the language choice: English plays the recorded English game, is kept, and CA comes back', async (env) => {
  const english = loadTranscript('en-computer-wins');  // from no seed file
  const [, level, , ...columns] = english.input.toString('latin1').split('\n');
  return {
    faults: await withPageAt(env, {}, async (page) => {
      const faults = [];
      const state = () => page.evaluate(() => ({
        lang: document.documentElement.lang,
        stored: localStorage.getItem('vintorla.lang'),
        chosen: window.vintorla.language(),
        pressed: Array.from(document.querySelectorAll('#language button'))
          .filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.textContent),
        how: document.getElementById('how-title').textContent,
        screen: window.vintorla.screen().join('\n'),
      }));
      const expect = async (moment, wanted) => {
        // xterm draws what it is given a moment later, and a new game's
        // first lines may not be there yet: wait for them, then check.
        if (wanted.screen) {
          await page.waitForFunction((text) => window.vintorla.screen().join('\n').includes(text),
            { timeout: 10000 }, wanted.screen).catch(() => {});
        }
        const now = await state();
        for (const [key, value] of Object.entries(wanted)) {
          const shown = key === 'screen' ? now.screen.includes(value) : JSON.stringify(now[key]) === JSON.stringify(value);
          if (!shown) faults.push(`${moment}: ${key} is ${JSON.stringify(key === 'screen' ? now.screen.slice(0, 400) : now[key])}, expected ${JSON.stringify(value)}`);
        }
      };
      await expect('first visit', { lang: 'ca', stored: null, chosen: 'ca', pressed: ['CA'], how: 'Com es juga', screen: 'presenta:' });
      await page.click('#language button[data-lang="en"]');
      await page.waitForFunction(() => window.vintorla.reading() && window.vintorla.output().length > 0);
      await expect('after EN', { lang: 'en', stored: 'en', chosen: 'en', pressed: ['EN'], how: 'How to play', screen: 'presents:' });
      await typeLines(page, `\n${level}\n`);
      await waitForQuestion(page, 'yesno');
      const answers = await shownButtons(page);
      if (JSON.stringify(answers) !== '["yes","no"]') faults.push(`English first-move buttons: ${JSON.stringify(answers)}`);
      await page.click('#columns button[data-line="yes"]');
      await waitForQuestion(page, 'columns');
      await typeKeys(page, columns.join('\n'));
      faults.push(...compareRun(await runResult(page), english));
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      await expect('the next visit', { lang: 'en', chosen: 'en', pressed: ['EN'], screen: 'presents:' });
      await page.click('#language button[data-lang="ca"]');
      await page.waitForFunction(() => window.vintorla.reading() && window.vintorla.output().length > 0);
      await expect('after CA', { lang: 'ca', stored: 'ca', chosen: 'ca', pressed: ['CA'], how: 'Com es juga', screen: 'presenta:' });
      return faults;
    }),
  };
});

// On a phone, the text screen chosen: the terminal only as wide as the game's longest line, in
// type of 12 pixels or more; the buttons 44 pixels or more, each under its
// column, none over another, "0" well away from "7"; the end line in the
// terminal's type; and a whole game with the buttons alone, "no" letting
// the computer open.
for (const viewport of PHONES) {
  test(`a phone, ${viewport.width}x${viewport.height}: layout and a game with the buttons`, async (env) => {
    const lines = ['', '1', 'no', '4', '3', '0'];
    const native = runNative(cp437(lines.join('\n') + '\n'), null);
    return {
      faults: await withPageAt(env, { viewport, text: true }, async (page) => {
        const faults = [];
        await clickLines(page, lines.slice(0, 4));
        const look = await terminalLook(page);
        Object.assign(look, await page.evaluate(() => ({
          buttons: Array.from(document.querySelectorAll('#columns button')).filter((b) => !b.hidden)
            .map((b) => ({ line: b.dataset.line, box: b.getBoundingClientRect().toJSON() })),
          width: document.documentElement.clientWidth,
          height: window.innerHeight,
        })));
        if (look.columns !== 48) faults.push(`${look.columns} columns, not the 48 of the longest line`);
        if (look.font < 12) faults.push(`text of ${look.font} px`);
        if (look.screen.right > look.width) faults.push(`the terminal reaches x = ${look.screen.right}`);
        if (look.screen.width < 0.9 * (look.width - 16)) faults.push(`the terminal is ${look.screen.width} px wide of ${look.width}`);
        const boxes = new Map(look.buttons.map((b) => [b.line, b.box]));
        for (let c = 1; c <= 7; ++c) {
          const box = boxes.get(String(c));
          if (!box) { faults.push(`no button for column ${c}`); continue; }
          if (box.width < 44 || box.height < 44) faults.push(`button ${c} is ${box.width}x${box.height}`);
          const left = look.screen.left + (5 + 4 * (c - 1)) * look.cell;
          const middle = box.left + box.width / 2;
          if (middle < left || middle > left + 4 * look.cell) faults.push(`button ${c} is not under its column`);
          if (box.bottom > look.height) faults.push(`button ${c} is out of view (bottom ${box.bottom})`);
        }
        const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        for (const [line, box] of boxes) {
          for (const [other, otherBox] of boxes) {
            if (line < other && overlap(box, otherBox)) faults.push(`buttons ${line} and ${other} overlap`);
          }
        }
        const zero = boxes.get('0');
        const seven = boxes.get('7');
        const gap = Math.max(zero.left - seven.right, seven.left - zero.right, zero.top - seven.bottom, seven.top - zero.bottom);
        if (gap < 16) faults.push(`"0" is ${gap} px from "7"`);
        await clickLines(page, lines.slice(4));
        await page.waitForFunction(() => window.vintorla.status() !== null);
        const state = await page.$eval('#state', (line) => parseFloat(getComputedStyle(line).fontSize));
        if (Math.abs(state - look.font) > 0.5) faults.push(`the end line is in ${state} px type, the terminal in ${look.font}`);
        faults.push(...compareRun(await runResult(page), native));
        return faults;
      }),
    };
  });
}

// The narrowest phone: the game's longest line does not fit in 12-pixel
// type, so the text screen scrolls sideways in its own box; the page does
// not, and every answer stays in view.
test('a phone, 320x568: the text screen scrolls in its box, the page does not', async (env) => {
  const viewport = { name: 'phone-320', width: 320, height: 568, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const lines = ['', '1', 'no', '4', '3', '0'];
  const native = runNative(cp437(lines.join('\n') + '\n'), null);
  return {
    faults: await withPageAt(env, { viewport, text: true }, async (page) => {
      const faults = [];
      const check = async (when) => {
        const look = await page.evaluate(() => ({
          pageWidth: document.scrollingElement.scrollWidth,
          width: document.documentElement.clientWidth,
          box: document.getElementById('screen').getBoundingClientRect().toJSON(),
          boxScrolls: document.getElementById('screen').scrollWidth > document.getElementById('screen').clientWidth,
          font: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
          buttons: Array.from(document.querySelectorAll('#columns button')).filter((b) => !b.hidden)
            .map((b) => ({ line: b.dataset.line, box: b.getBoundingClientRect().toJSON() })),
        }));
        if (look.pageWidth > look.width) faults.push(`${when}: the page is ${look.pageWidth} px wide in ${look.width}`);
        if (look.box.right > look.width) faults.push(`${when}: the text screen's box reaches x = ${look.box.right}`);
        if (!look.boxScrolls) faults.push(`${when}: the text screen fits without scrolling: nothing shown here`);
        if (look.font < 12) faults.push(`${when}: text of ${look.font} px`);
        for (const { line, box } of look.buttons) {
          if (box.left < 0 || box.right > look.width) faults.push(`${when}: button "${line}" spans x = ${box.left} to ${box.right}`);
          if (box.width < 44 || box.height < 44) faults.push(`${when}: button "${line}" is ${box.width}x${box.height}`);
        }
      };
      await check('the title');
      await clickLines(page, lines.slice(0, 4));
      await check('a column question');
      await clickLines(page, lines.slice(4));
      await page.waitForFunction(() => window.vintorla.status() !== null);
      faults.push(...compareRun(await runResult(page), native));
      await page.screenshot({ path: path.join(screensDir, 'phone-320-text.png') });
      return faults;
    }),
  };
});

// The page sizes the terminal from the glyph's measure as xterm takes it:
// on a canvas, or, in a browser without OffscreenCanvas, on the page. Either
// way the buttons' row is exactly as wide as the terminal xterm made, and
// the terminal has the same columns and type.
for (const viewport of [DESKTOP, ...PHONES]) {
  test(`${viewport.name}: the terminal is as wide as the page reckoned, with OffscreenCanvas or without`, async (env) => {
    const looks = [];
    const faults = [];
    for (const canvas of [true, false]) {
      const init = canvas ? null : () => { delete window.OffscreenCanvas; };
      const how = canvas ? 'with OffscreenCanvas' : 'without OffscreenCanvas';
      faults.push(...(await withPageAt(env, { viewport, init, text: true }, async (page) => {
        await clickLines(page, ['', '1', 'sí']);
        const look = await terminalLook(page);
        Object.assign(look, await page.evaluate(() => ({
          pad: parseFloat(document.getElementById('columns').style.width),
          // xterm's measuring line, beside those of its width cache.
          xtermOnPage: Array.from(document.querySelectorAll('#terminal .xterm-char-measure-element'))
            .some((line) => !line.parentElement.classList.contains('xterm-width-cache-measure-container')),
          pageOnPage: document.querySelector('body > .xterm-char-measure-element') !== null,
        })));
        looks.push(look);
        const found = [];
        if (look.pad !== look.screen.width) found.push(`${how}: the buttons' row is ${look.pad} px wide, the terminal ${look.screen.width}`);
        if (look.xtermOnPage === canvas || look.pageOnPage === canvas) {
          found.push(`${how}: measured on the page by xterm ${look.xtermOnPage}, by the page ${look.pageOnPage}`);
        }
        return found;
      })));
    }
    const [withCanvas, without] = looks;
    if (withCanvas && without && (withCanvas.columns !== without.columns || withCanvas.font !== without.font)) {
      faults.push(`${withCanvas.columns} columns in ${withCanvas.font} px with OffscreenCanvas, ` +
                  `${without.columns} in ${without.font} px without`);
    }
    return { faults };
  });
}

// axe finds nothing at the title, in the middle of a game and at its end,
// at desktop and phone sizes, in the light look and the dark; the pictures
// of each moment are kept.
for (const scheme of ['light', 'dark']) for (const viewport of [DESKTOP, ...PHONES]) {
  const look = scheme === 'dark' ? '-dark' : '';
  test(`${viewport.name}${scheme === 'dark' ? ', dark' : ''}: axe at the title, in a game and at the end; pictures kept`, async (env) => ({
    faults: await withPageAt(env, { viewport, scheme }, async (page) => {
      const faults = [];
      // Run from outside the page: the page's policy refuses a script put into it.
      await page.evaluate(fs.readFileSync(AXE, 'utf8'));
      const moment = async (name) => {
        await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
        await page.screenshot({ path: path.join(screensDir, `${viewport.name}-${name}${look}.png`) });
        if (name === 'menu') return;
        const found = await page.evaluate(async () => (await window.axe.run(document)).violations
          .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
        console.log(`     axe ${viewport.name}${look} ${name}: ${found.length} violations`);
        faults.push(...found.map((v) => `${name}: ${v}`));
      };
      await moment('title');
      await clickLines(page, ['']);
      await moment('menu');
      await clickLines(page, ['2', 'no', '4', '4', '3']);
      await moment('game');
      await clickLines(page, ['0']);
      await page.waitForFunction(() => window.vintorla.status() !== null);
      await moment('end');
      return faults;
    }),
  }));
}

// Storage that fails on any use: the seed file carries over in memory from
// game to game as it does between native runs in one directory, and the
// page says it will be lost. With storage working, nothing is said.
const STORAGE_CASES = [
  { name: 'storage working', init: null, lost: false },
  {
    name: 'setItem throws QuotaExceededError',
    init: () => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    },
    lost: true,
  },
  {
    name: 'getItem throws',
    init: () => {
      Storage.prototype.getItem = () => { throw new DOMException('refused', 'SecurityError'); };
    },
    lost: true,
  },
  {
    name: 'storage blocked outright (SecurityError)',
    init: () => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() { throw new DOMException('blocked', 'SecurityError'); },
      });
    },
    lost: true,
  },
];

for (const c of STORAGE_CASES) {
  test(`seed file: ${c.name}`, async (env) => {
    const first = loadTranscript('seed-missing');
    const second = loadTranscript('seed-carried');
    return {
      faults: await withPageAt(env, { init: c.init }, async (page) => {
        const faults = await typeTwoGames(page, first, second);
        const note = await page.$eval('#storage-note', (p) => (p.hidden ? null : p.textContent));
        if (c.lost && !(note && /no es conservarà quan tanques la pàgina/.test(note))) {
          faults.push(`no line says the sequence is lost: ${JSON.stringify(note)}`);
        }
        if (!c.lost && note !== null) faults.push(`storage works, yet the page says ${JSON.stringify(note)}`);
        if (!c.lost) {
          const kept = await page.evaluate((key) => localStorage.getItem(key), SEED_FILE_NAME);
          if (kept !== asStored(second.seedAfter)) faults.push(`localStorage holds ${JSON.stringify(kept)}`);
        }
        return faults;
      }),
    };
  });
}

// A long paste is read as the game reads it, and the game answers what is
// typed after it: the run is the native program's on the same input.
const PASTE_CASES = [
  { name: '1 MB in one line', pasted: `${'x'.repeat(1 << 20)}\n` },
  { name: '10,000 lines', pasted: `${'9\n'.repeat(9999)}4\n` },
];

for (const c of PASTE_CASES) {
  test(`a paste of ${c.name} at the column question`, async (env) => {
    const native = runNative(cp437(`\n1\nsi\n${c.pasted}3\n0\n`), null);
    return {
      faults: await withPageAt(env, {}, async (page) => {
        await typeLines(page, '\n1\nsi\n');
        await paste(page, c.pasted);
        await typeKeys(page, '3\n0\n');
        return compareRun(await runResult(page), native);
      }),
    };
  });
}

// Leaving never asks where storage keeps the game in progress: a reload
// brings it back as it was, a finished game leaves a new one. (Where
// storage refuses it, leaving asks first: storage-test.js.)
const LEAVING_CASES = [
  { moment: 'the title', keys: 'x', kept: true },
  { moment: 'the level menu', keys: '\n', kept: true },
  { moment: 'the middle of a game', keys: '\n1\nsi\n4\n', kept: true },
  { moment: 'the end', keys: '\n1\nsi\n0\n', kept: false },
];

for (const c of LEAVING_CASES) {
  test(`leaving at ${c.moment} does not ask, and a reload ${c.kept ? 'brings the game back' : 'starts a new game'}`, async (env) => ({
    faults: await withPageAt(env, {}, async (page) => {
      const faults = [];
      const dialogs = [];
      page.on('dialog', (dialog) => dialogs.push(dialog.type()));
      await typeLines(page, c.keys);
      const before = await page.evaluate(() => Array.from(window.vintorla.output()).join(','));
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      if (dialogs.length > 0) faults.push(`dialogs ${JSON.stringify(dialogs)}`);
      const after = await page.evaluate(() => Array.from(window.vintorla.output()).join(','));
      const title = runNative(Buffer.alloc(0), null).output.subarray(0, 40).join(',');
      if (c.kept && after !== before) faults.push('the game after the reload is not the one left');
      if (!c.kept && (after === before || !after.startsWith(title))) faults.push('no new game after the reload');
      return faults;
    }),
  }));
}

// ---- running ----

fs.mkdirSync(screensDir, { recursive: true });
runTestsOrSay('page tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

// Driving the page in headless chromium, for the browser tests and the
// measurements.
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../tools/serve.js');
const { NATIVE_MS, compareRun, runResult } = require('./runs.js');

// How long one wait for the page may last before its test fails, in every
// browser test: far more than a slow machine needs.
const WAIT_MS = 30000;

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// userDataDir: a profile of the test's own (its settings), else a fresh one.
function launchBrowser({ userDataDir } = {}) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu'],
  });
}

async function waitForReadOrEnd(page) {
  await page.waitForFunction(() => window.vintorla.reading() || window.vintorla.status() !== null);
  return page.evaluate(() => window.vintorla.status() !== null);
}

// The text screen's lines once it has taken in all the page gave it.
async function settledScreen(page) {
  await page.evaluate(() => window.vintorla.screenSettled());
  return page.evaluate(() => window.vintorla.screen());
}

// A new window size for a page already open. The browser tells the page
// of it (its resize event, on which the page fits itself) only with the
// next frame it draws, which may come after the viewport is set: the
// frame is waited for, so that what is read next is the page fitted.
async function resizeWindow(page, viewport) {
  await page.setViewport(viewport);
  await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => resolve()); }));
}

// The board and the text screen side by side, chosen as a player chooses
// them in a wide window (the keys then go to the text screen), once the
// terminal has the keys.
async function showBoth(page) {
  if (await page.evaluate(() => window.vintorla.view()) !== 'both') await page.click('#both');
  await page.waitForFunction(() => window.vintorla.view() === 'both' &&
    document.activeElement !== null && document.activeElement.classList.contains('xterm-helper-textarea'));
}

async function pressWithControl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Types `keys` with real key events, each line when the game waits for it:
// "\n" is Enter, "\b" Backspace, "\t" Tab (which leaves the terminal),
// "\x04" Ctrl-D, "\x1a" Ctrl-Z; a character without a key on the layout
// comes as text input. The end of the keys is Ctrl-D, as on a terminal
// (twice after a line without its end), unless `endInput` is false: then
// the game is left waiting for more.
async function typeKeys(page, keys, { endInput = true } = {}) {
  let lineStart = true;
  for (const ch of keys) {
    if (lineStart && await waitForReadOrEnd(page)) return;
    lineStart = false;
    if (ch === '\n') {
      await page.keyboard.press('Enter');
      lineStart = true;
    } else if (ch === '\b') {
      await page.keyboard.press('Backspace');
    } else if (ch === '\t') {
      await page.keyboard.press('Tab');
    } else if (ch === '\x04' || ch === '\x1a') {
      await pressWithControl(page, ch === '\x04' ? 'KeyD' : 'KeyZ');
      lineStart = true;
    } else if (ch >= ' ' && ch <= '~') {
      await page.keyboard.type(ch);
    } else {
      await page.keyboard.sendCharacter(ch);
    }
  }
  if (!endInput) {
    await waitForReadOrEnd(page);
    return;
  }
  for (let tries = 0; tries < 3; ++tries) {
    if (await waitForReadOrEnd(page)) return;
    await pressWithControl(page, 'KeyD');
  }
  await page.waitForFunction(() => window.vintorla.status() !== null);
}

// Presses the answer button that types `line`, once the page takes a tap
// (one per question, none straight after another); "0" is confirmed when
// the page asks.
async function clickAnswer(page, line) {
  await page.waitForFunction(() => window.vintorla.takesTaps() || window.vintorla.status() !== null);
  await page.click(`#columns button[data-line="${line}"]`);
  if (line === '0') {
    await page.waitForSelector('#confirm[open]');
    await page.click('#confirm button');
  }
}

// How the terminal looks: its cell's width (measured on text in its own
// type), columns, box, type size and colours.
async function terminalLook(page) {
  return page.evaluate(() => {
    const rows = document.querySelector('.xterm-rows');
    const probe = document.createElement('span');
    probe.textContent = 'MMMMMMMMMM';
    rows.appendChild(probe);
    const cell = probe.getBoundingClientRect().width / 10;
    probe.remove();
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect().toJSON();
    return {
      cell,
      columns: Math.round(screen.width / cell),
      screen,
      font: parseFloat(getComputedStyle(rows).fontSize),
      color: getComputedStyle(rows).color,
      background: getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor,
    };
  });
}

async function keepScreenshot(page, env, faults) {
  const file = path.join(env.artifactsDir, `${env.name.replace(/[^A-Za-z0-9-]+/g, '_')}.png`);
  try {
    await page.screenshot({ path: file });
    faults.push(`screenshot: ${file}`);
  } catch (error) {
    faults.push(`no screenshot: ${error.message}`);
  }
}

// Opens the page in a fresh browser context after prepare(page), runs
// body(page), and returns its faults with the page's own errors; on a fault
// or an error a screenshot is kept. A reload in the middle of a game asks
// first; the tests say yes.
async function withPage(env, prepare, body) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(env.waitMs);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('dialog', (dialog) => dialog.accept());
  try {
    await prepare(page);
    await page.goto(env.url);
    await page.waitForFunction(() => window.vintorla !== undefined);
    const faults = [...(await body(page)), ...problems];
    if (faults.length > 0) await keepScreenshot(page, env, faults);
    return faults;
  } catch (error) {
    await keepScreenshot(page, env, []);
    throw error;
  } finally {
    await context.close();
  }
}

// A file's list of tests and the `test(name, body)` that adds to it.
function testList() {
  const tests = [];
  return { tests, test: (name, body) => { tests.push({ name, body }); } };
}

// Runs `tests` ({name, body(env)} whose body gives {faults} or {skip})
// against the site served from 127.0.0.1, one line each and a closing
// "N passed, N failed, N skipped"; exits 1 when any failed.
// VINTORLA_WEB_TESTS: a pattern, to run only the tests whose names match.
async function runTests(label, tests, { siteDir, artifactsDir, waitMs = WAIT_MS, wholeRunMs }) {
  fs.mkdirSync(artifactsDir, { recursive: true });
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  let browser = null;
  const watchdog = setTimeout(() => {
    console.log(`${label}: still running after ${wholeRunMs / 1000} s, stopped`);
    if (browser) browser.process()?.kill('SIGKILL');
    server.close();
    process.exit(1);
  }, wholeRunMs);
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  try {
    browser = await launchBrowser();
    const only = new RegExp(process.env.VINTORLA_WEB_TESTS || '');
    for (const t of tests.filter((each) => only.test(each.name))) {
      let outcome;
      try {
        outcome = await t.body({ browser, url, name: t.name, artifactsDir, waitMs });
      } catch (error) {
        outcome = { faults: [String(error && error.stack || error)] };
      }
      if (outcome.skip) {
        ++skipped;
        console.log(`SKIP ${t.name}: ${outcome.skip}`);
      } else if (outcome.faults.length === 0) {
        ++passed;
        console.log(`PASS ${t.name}`);
      } else {
        ++failed;
        console.log(`FAIL ${t.name}`);
        for (const fault of outcome.faults) console.log(`     ${fault}`);
      }
    }
  } finally {
    if (browser) await browser.close();
    server.close();
    clearTimeout(watchdog);
  }
  console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
  process.exit(failed === 0 ? 0 : 1);
}

// A test file's arguments, each a path made absolute, named as `names`
// says ('SITE_DIR', ...); with one missing, the usage and exit status 2.
function testArguments(script, names) {
  const values = process.argv.slice(2).map((arg) => path.resolve(arg));
  if (values.length < names.length) {
    console.error(`usage: node ${path.basename(script)} ${names.join(' ')}`);
    process.exit(2);
  }
  return values.slice(0, names.length);
}

// Two transcripts' games in a row, as a player types them: the first typed
// and compared, Enter at its end, then the second typed and compared.
// Gives the faults, each named by its game.
async function typeTwoGames(page, first, second) {
  const faults = [];
  await typeKeys(page, first.input.toString('latin1'));
  faults.push(...compareRun(await runResult(page), first).map((f) => `first game: ${f}`));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
  await typeKeys(page, second.input.toString('latin1'));
  faults.push(...compareRun(await runResult(page), second).map((f) => `second game: ${f}`));
  return faults;
}

function runTestsOrSay(label, tests, options) {
  runTests(label, tests, options).catch((error) => {
    console.log(`${label} could not run: ${error && error.stack || error}`);
    console.log('0 passed, 1 failed, 0 skipped');
    process.exit(1);
  });
}

// The screens the board is checked at: portrait and landscape phones, and
// desktops.
const phone = (width, height) => ({ name: `${width}x${height}`, width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
const desktop = (width, height) => ({ name: `${width}x${height}`, width, height });
const BOARD_SIZES = [
  phone(390, 844), phone(360, 640), phone(320, 568), phone(844, 390), phone(667, 375),
  desktop(1280, 800), desktop(1920, 1080),
];

// Run in the page before its scripts (evaluateOnNewDocument): everything
// put into a live region from then on is kept in window.saidLive, in order:
// what a screen reader reads out by itself.
function recordLiveRegions() {
  window.saidLive = [];
  const LIVE = '[aria-live]:not([aria-live="off"]), [role="log"], [role="status"], [role="alert"]';
  new MutationObserver((changes) => {
    for (const change of changes) {
      const nodes = change.type === 'characterData' ? [change.target] : Array.from(change.addedNodes);
      for (const node of nodes) {
        const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
        if (element && element.closest(LIVE) && node.textContent.trim() !== '') window.saidLive.push(node.textContent.trim());
      }
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

module.exports = {
  BOARD_SIZES, NATIVE_MS, WAIT_MS,
  clickAnswer, launchBrowser, pressWithControl, recordLiveRegions, resizeWindow, runTestsOrSay, settledScreen, showBoth, terminalLook,
  testArguments, testList,
  typeKeys, typeTwoGames, waitForReadOrEnd, withPage,
};

// Driving the page in headless chromium, for the browser tests and the
// measurements.
'use strict';

const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

function launchBrowser() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu'],
  });
}

async function waitForReadOrEnd(page) {
  await page.waitForFunction(() => window.vintorla.reading() || window.vintorla.status() !== null);
  return page.evaluate(() => window.vintorla.status() !== null);
}

async function pressWithControl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Types `keys` with real key events, each line when the game waits for it:
// "\n" is Enter, "\b" Backspace, "\t" Tab, "\x04" Ctrl-D, "\x1a" Ctrl-Z; a character
// without a key on the layout comes as text input. The end of the keys is
// Ctrl-D, as on a terminal (twice after a line without its end), unless
// `endInput` is false: then the game is left waiting for more.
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

module.exports = { launchBrowser, pressWithControl, typeKeys, waitForReadOrEnd };

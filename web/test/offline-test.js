// The page installed and offline, in headless chromium: the manifest makes
// it installable, and once the page has been visited its worker keeps the
// whole site, so that a reload with the network gone loads the page and a
// whole game plays to its end with the transcript's bytes, status and seed
// file.
//
//   node web/test/offline-test.js SITE_DIR TRANSCRIPTS_DIR
// Prints one line per test and a closing "N passed, N failed".
'use strict';

const fs = require('fs');
const path = require('path');
const { serve } = require('../serve.js');
const { launchBrowser, typeKeys } = require('./driver.js');
const { asStored, compareRun, runResult, runsFrom } = require('./runs.js');
const { couldNotRun, runAndExit } = require('./tally.js');

const [siteDir, transcriptsDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
if (!siteDir || !transcriptsDir) {
  console.error('usage: node offline-test.js SITE_DIR TRANSCRIPTS_DIR');
  process.exit(2);
}
const WAIT_MS = 20000;
const GAME = 'human-wins';
const { loadTranscript } = runsFrom({ transcriptsDir });

const tests = [];
function test(name, body) { tests.push({ name, body }); }

// In the browser's own profile: a private one is never installable.
test('the manifest makes the page installable', async (env) => {
  const page = await env.browser.defaultBrowserContext().newPage();
  await page.goto(env.url);
  await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  const installable = await cdp.send('Page.getInstallabilityErrors');
  const faults = [];
  if (!manifest.url.endsWith('/manifest.webmanifest')) faults.push(`manifest at ${manifest.url}`);
  for (const error of manifest.errors) faults.push(`manifest: ${error.message}`);
  for (const error of installable.installabilityErrors) faults.push(`not installable: ${error.errorId}`);
  const parsed = JSON.parse(manifest.data);
  for (const size of ['192x192', '512x512']) {
    const icon = parsed.icons.find((each) => each.sizes === size && each.purpose === 'any');
    if (!icon) { faults.push(`no ${size} icon`); continue; }
    const answer = await page.evaluate(async (src) => {
      const response = await fetch(src);
      const bitmap = await createImageBitmap(await response.blob());
      return `${bitmap.width}x${bitmap.height}`;
    }, icon.src);
    if (answer !== size) faults.push(`the ${size} icon is ${answer}`);
  }
  await page.close();
  return faults;
});

test('once visited, the page loads and plays a whole game offline', async (env) => {
  const page = await env.context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  // A reload in the middle of a game asks first; here it is at the title.
  page.on('dialog', (dialog) => dialog.accept());
  const game = loadTranscript(GAME);
  await page.evaluateOnNewDocument((stored) => {
    if (sessionStorage.getItem('seeded') === null) {
      sessionStorage.setItem('seeded', '1');
      if (stored === null) localStorage.removeItem('vintorla.num');
      else localStorage.setItem('vintorla.num', stored);
    }
  }, asStored(game.seedBefore));
  await page.goto(env.url);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active !== null && registration.active.state === 'activated';
  });
  const servedBefore = env.server.requests;
  await page.setOfflineMode(true);
  const faults = [];
  try {
    await page.reload();
    await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
    // A file the worker does not keep goes to the network: it must fail.
    const offline = await page.evaluate(() => fetch('/not-kept.txt').then(() => 'fetched', () => 'failed'));
    if (offline !== 'failed') faults.push('the network was still there (a fetch past the worker got through)');
    await typeKeys(page, game.input.toString('latin1'));
    faults.push(...compareRun(await runResult(page), game));
    if (env.server.requests !== servedBefore) {
      faults.push(`${env.server.requests - servedBefore} requests reached the server while offline`);
    }
  } finally {
    await page.setOfflineMode(false);
    await page.close();
  }
  return faults;
});

async function main() {
  const server = await serve(siteDir, 0);
  server.requests = 0;
  server.on('request', () => { ++server.requests; });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchBrowser();
  await runAndExit('offline tests', tests, async (body) => {
    const context = await browser.createBrowserContext();
    try {
      return await body({ browser, context, url, server });
    } finally {
      await context.close();
    }
  }, async () => {
    await browser.close();
    server.close();
  });
}

main().catch((error) => couldNotRun('offline tests', error));

// The page installed and offline, in headless chromium: the manifest makes
// it installable, and once the page has been visited its worker keeps the
// whole site, so that a reload with the network gone loads the page and a
// whole game plays to its end with the transcript's bytes, status and seed
// file.
//
//   node web/test/offline-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR
// Prints one line per test and a closing "N passed, N failed, N skipped".
'use strict';

const path = require('path');
const { runTestsOrSay, testArguments, testList, typeKeys, withPage } = require('./driver.js');
const { compareRun, runResult, runsFrom } = require('./runs.js');

const [siteDir, transcriptsDir, artifactsDir] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR']);
const WHOLE_RUN_MS = 180000;
// A whole game from no seed file, which a fresh browser profile has.
const GAME = 'computer-wins';
const { loadTranscript } = runsFrom({ transcriptsDir });

const { tests, test } = testList();

// In the browser's own profile: a private one is never installable.
test('the manifest makes the page installable', async (env) => {
  const page = await env.browser.defaultBrowserContext().newPage();
  page.setDefaultTimeout(env.waitMs);
  try {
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
      const drawn = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, icon.src);
      if (drawn !== size) faults.push(`the ${size} icon is ${drawn}`);
    }
    return { faults };
  } finally {
    await page.close();
  }
});

// The game is typed into the text screen, chosen for it.
test('once visited, the page loads and plays a whole game offline', async (env) => ({
  faults: await withPage(env, (page) => page.evaluateOnNewDocument(() => localStorage.setItem('vintorla.view', 'text')), async (page) => {
    const game = loadTranscript(GAME);
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active !== null && registration.active.state === 'activated';
    });
    const faults = [];
    const fromNetwork = [];
    page.on('response', (response) => {
      if (!response.fromServiceWorker()) fromNetwork.push(response.url());
    });
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      // A file the worker does not keep goes to the network: it must fail.
      const probe = await page.evaluate(() => fetch('not-kept.txt').then(() => 'fetched', () => 'failed'));
      if (probe !== 'failed') faults.push('the network was still there (a fetch past the worker got through)');
      await typeKeys(page, game.input.toString('latin1'));
      faults.push(...compareRun(await runResult(page), game));
      for (const url of fromNetwork) faults.push(`not from the worker: ${url}`);
    } finally {
      await page.setOfflineMode(false);
    }
    return faults;
  }),
}));

runTestsOrSay('offline tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

// A new version of the site, in headless chromium: the site is built a
// second time with one file changed, and served in place of the first from
// the same address. A page that the first version's worker controls says
// that a new version is ready, never reloads by itself, and its Reload
// button brings the new version, in the middle of a game with the game
// played again as it was left.
//
//   node web/test/update-test.js SITE_DIR STAGE_DIR ARTIFACTS_DIR
// STAGE_DIR is the folder the site was built from (build/web/stage).
// Prints one line per test and a closing "N passed, N failed, N skipped".
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { runTestsOrSay, testArguments, testList, typeKeys } = require('./driver.js');
const { serve } = require('../tools/serve.js');

const [siteDir, stageDir, artifactsDir] = testArguments(__filename, ['SITE_DIR', 'STAGE_DIR', 'ARTIFACTS_DIR']);
const WHOLE_RUN_MS = 240000;
// How long a page is watched for a reload of its own.
const WATCH_MS = 1500;
const BUILDER = path.join(__dirname, '..', 'tools', 'build-site.js');

const { tests, test } = testList();
const delay = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

// The next version: the same stage with the page marked, built by the
// site's own build into a folder of its own.
function buildNextVersion() {
  const stage = path.join(artifactsDir, 'next-stage');
  const site = path.join(artifactsDir, 'next-site');
  fs.rmSync(stage, { recursive: true, force: true });
  fs.cpSync(stageDir, stage, { recursive: true });
  const page = path.join(stage, 'index.html');
  const html = fs.readFileSync(page, 'utf8');
  if (!html.includes('<main>')) throw new Error(`${page} has no <main> to mark`);
  fs.writeFileSync(page, html.replace('<main>', '<main data-version="next">'));
  const built = childProcess.spawnSync(process.execPath, [BUILDER, stage, site], { encoding: 'utf8' });
  if (built.status !== 0) throw new Error(`build-site.js: ${built.stderr}`);
  return site;
}

// One address whose folder can be switched: the server is stopped, its
// connections cut, and another started on the same port.
class SwitchedSite {
  async serve(folder) {
    if (this.server) {
      await new Promise((resolve) => {
        this.server.close(resolve);
        this.server.closeAllConnections();
      });
    }
    this.server = await serve(folder, this.port || 0);
    this.port = this.server.address().port;
    this.url = `http://127.0.0.1:${this.port}/`;
  }

  close() {
    if (this.server) this.server.close();
    this.server.closeAllConnections();
  }
}

const pageVersion = (page) => page.evaluate(() => document.querySelector('main').dataset.version || 'first');

// The update note's words and its button, '' when it says nothing.
const updateNote = (page) => page.evaluate(() => {
  const note = document.getElementById('update-note');
  const button = note.querySelector('button');
  return { text: note.textContent, button: button ? button.textContent : null };
});

// Where the note and the text screen stand, and the window's size.
const playBox = (page) => page.evaluate(() => ({
  note: document.getElementById('update-note').getBoundingClientRect().toJSON(),
  text: document.getElementById('text').getBoundingClientRect().toJSON(),
  width: document.documentElement.clientWidth,
  height: window.innerHeight,
}));

const MOMENTS = [
  { moment: 'at the title', language: 'ca', keys: '', midGame: false,
    words: { text: 'Hi ha una versió nova. Torna a carregar', button: 'Torna a carregar' } },
  { moment: 'in the middle of a game', language: 'en', keys: '\n1\nyes\n4\n', midGame: true,
    words: { text: 'A new version is ready. Reload', button: 'Reload' } },
];

let nextSite = null;
for (const c of MOMENTS) {
  test(`a new version ${c.moment}: the page says so and its Reload button loads it${c.midGame ? ', the game kept' : ''}`, async (env) => {
    if (nextSite === null) nextSite = buildNextVersion();
    const site = new SwitchedSite();
    await site.serve(siteDir);
    const context = await env.browser.createBrowserContext();
    const faults = [];
    const dialogs = [];
    try {
      const page = await context.newPage();
      page.setDefaultTimeout(env.waitMs);
      page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
      page.on('dialog', (dialog) => {
        dialogs.push(dialog.type());
        return dialog.accept();
      });
      // The keys go to the text screen, chosen for them.
      await page.evaluateOnNewDocument((language) => {
        localStorage.setItem('vintorla.lang', language);
        localStorage.setItem('vintorla.view', 'text');
      }, c.language);
      const ready = () => page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      await page.goto(site.url);
      await ready();
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

      const playBefore = await playBox(page);
      await site.serve(nextSite);
      if (c.keys === '') {
        // The returning player: a load, which the first version's worker serves.
        await page.reload();
        await ready();
      } else {
        // Mid-game nothing loads: the browser's own check for a new worker.
        await typeKeys(page, c.keys, { endInput: false });
        await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      }
      if (await pageVersion(page) !== 'first') faults.push('the new version came before the notice');
      await page.waitForFunction(() => document.getElementById('update-note').textContent !== '');
      const said = await updateNote(page);
      if (said.text !== c.words.text || said.button !== c.words.button) {
        faults.push(`the note says ${JSON.stringify(said)}, expected ${JSON.stringify(c.words)}`);
      }
      // The note comes over the page's edge: the game's screen stays where
      // it was, uncovered, and the note is all in view.
      const playAfter = await playBox(page);
      if (playAfter.text.top !== playBefore.text.top) faults.push(`the note moved the text screen from ${playBefore.text.top} to ${playAfter.text.top}`);
      const { note, text, height, width } = playAfter;
      if (note.top < 0 || note.left < 0 || note.bottom > height || note.right > width) faults.push(`the note is not all in view: ${JSON.stringify(note)}`);
      if (note.bottom > text.top && note.top < text.bottom && note.right > text.left && note.left < text.right) {
        faults.push(`the note covers the text screen: ${JSON.stringify({ note, text })}`);
      }
      // Left alone, the page stays as it is.
      const output = await page.evaluate(() => { window.leftAlone = true; return window.vintorla.output().length; });
      await delay(WATCH_MS);
      const after = await page.evaluate(() => ({ same: window.leftAlone === true, output: window.vintorla.output().length }));
      if (!after.same || after.output !== output) faults.push(`the page changed by itself: ${JSON.stringify(after)}`);

      await Promise.all([page.waitForNavigation(), page.click('#update-note button')]);
      await ready();
      if (await pageVersion(page) !== 'next') faults.push('the reload did not bring the new version');
      const left = await updateNote(page);
      if (left.text !== '') faults.push(`after the reload the note says ${JSON.stringify(left.text)}`);
      if (dialogs.length > 0) faults.push(`dialogs: ${JSON.stringify(dialogs)}`);
      const resumed = await page.evaluate(() => ({ output: window.vintorla.output().length, question: window.vintorla.question() }));
      if (c.midGame && (resumed.output !== output || resumed.question !== 'columns')) {
        faults.push(`after the reload the game is not the one left: ${JSON.stringify(resumed)}, ${output} bytes before`);
      }
    } finally {
      await context.close();
      site.close();
    }
    return { faults };
  });
}

runTestsOrSay('update tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

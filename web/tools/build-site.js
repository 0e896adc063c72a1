// Makes the site folder from the compiled game and the page's sources: the
// seed file's name put into the scripts from the game's constant, the page's
// modules bundled into one script (esbuild), the scripts minified, the style
// sheets put inside the page and its scripts taken out of it into files
// (its Content-Security-Policy, written into its <meta>, runs no script
// inside the page), every other file named by its content
// (the page's references rewritten to match), the web app manifest with its
// icons, the page's own icons from the same drawing, the worker that keeps
// the whole site for offline play, and beside each file its .br and .gz
// forms, which the server sends to browsers that take them. The sources keep
// their names.
//
//   node web/tools/build-site.js STAGE_DIR SITE_DIR
// STAGE_DIR holds index.html, the scripts it loads and the modules they
// import, the scripts the page loads when it needs them (ON_DEMAND),
// page.css, xterm.css, vintorla.wasm and the solver's solver.js and
// solver.wasm; SITE_DIR is made anew.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { hashedName } = require('./site-names.js');
const { iconPng } = require('./icons.js');
const { SEED_FILE_NAME } = require('./seed-file-name.js');
const { PAGE_POLICY } = require('./site-policy.js');
const { LANGUAGES } = require('./languages.js');

const MANIFEST = 'manifest.webmanifest';
const WORKER = 'sw.js';
// The exact solver's WebAssembly and its worker's script (solver.js names
// solver.wasm): fetched only when the player first asks for the perfect
// advice or a review, so kept offline from then on, not on the first visit.
const SOLVER_FILES = ['solver.wasm', 'solver.js'];
const SOLVER_NAME = /\/solver\.[0-9a-f]{10}\.(?:js|wasm)$/;
const STYLE_SHEETS = ['xterm.css', 'page.css'];
// Scripts the page loads by name only when it needs them (the terminal,
// when the text screen is first shown), each a file of its own: the first
// visit of a player who never needs one fetches none of it.
const ON_DEMAND = ['xterm.js'];
const ICONS = [
  { name: 'icon-192.png', size: 192, inset: 0.06, purpose: 'any' },
  { name: 'icon-512.png', size: 512, inset: 0.06, purpose: 'any' },
  // A maskable icon may lose everything outside the middle 80%.
  { name: 'icon-maskable-512.png', size: 512, inset: 0.16, purpose: 'maskable' },
];
// The ones the page links to: the browser's tab and an Apple home screen
// (which rounds the corners but keeps the board's discs).
const PAGE_ICONS = [
  { name: 'favicon.png', size: 32, inset: 0.06 },
  { name: 'apple-touch-icon.png', size: 180, inset: 0.06 },
];

// Marks in the page's modules that the build replaces, each once among
// them all: the seed file's name from the game's constant, the languages
// from the game's table of them.
const MARKS = [
  ["'@SEED_FILE_NAME@'", () => JSON.stringify(SEED_FILE_NAME)],
  ["'@LANGUAGES@'", () => JSON.stringify(LANGUAGES)],
];
function withMarksReplaced(code) {
  return MARKS.reduce((text, [mark, value]) => text.split(mark).join(value()), code);
}

// The scripts that index.html loads, in its order, each {name, module}.
function pageScripts(html) {
  return Array.from(html.matchAll(/<script([^>]*)\ssrc="([^"]+)"/g),
    (found) => ({ name: found[2], module: /\stype="module"/.test(found[1]) }));
}

// The modules a module imports from the site, by the names written there.
const IMPORT = /\b(?:from\s*|import\s*\(?\s*)(["'])\.\/([^"']+)\1/g;
const importsOf = (code) => Array.from(code.matchAll(IMPORT), (found) => found[2]);

// Every module the entry modules lead to, each after those it imports (its
// content names them), entries included.
function moduleOrder(entries, read) {
  const order = [];
  const state = new Map();  // name: 'open' while its imports are walked, then 'done'
  const visit = (name, from) => {
    if (state.get(name) === 'done') return;
    if (state.get(name) === 'open') throw new Error(`${from} imports ${name}, which leads back to it`);
    state.set(name, 'open');
    for (const imported of importsOf(read(name).toString('utf8'))) visit(imported, name);
    state.set(name, 'done');
    order.push(name);
  };
  for (const entry of entries) visit(entry, 'index.html');
  return order;
}

// The page's module scripts, in its order, bundled into one module named
// after the first: one request where each module was one, each import
// found at build time. Each module is taken as the site has it (names
// renamed, marks replaced); a script loaded on demand stays a file of its
// own, named by the bundle as a string (a worker's script can be bundled
// as an entry of its own in the same way).
async function bundledModules(entries, stageDir, prepare) {
  const esbuild = require('esbuild');
  const result = await esbuild.build({
    stdin: { contents: entries.map((name) => `import ${JSON.stringify(`./${name}`)};`).join('\n'), resolveDir: stageDir, loader: 'js' },
    bundle: true,
    format: 'esm',
    target: 'es2020',
    minify: true,
    legalComments: 'none',
    write: false,
    logLevel: 'silent',
    plugins: [{
      name: 'site-names',
      setup(build) {
        build.onLoad({ filter: /\.js$/ }, (args) => ({ contents: prepare(fs.readFileSync(args.path, 'utf8')), loader: 'js' }));
      },
    }],
  });
  return Buffer.from(result.outputFiles[0].text);
}

// The page loads the bundle where it loaded its first module; its other
// module scripts are in the bundle.
function withBundle(html, entries, bundle) {
  let result = html;
  entries.forEach((name, i) => {
    const tag = new RegExp(`<script type="module" src="${escaped(name)}"([^>]*)></script>\n?`);
    if (!tag.test(result)) throw new Error(`index.html has no <script type="module" src="${name}">`);
    result = result.replace(tag, (found, rest) => (i === 0 ? `<script type="module" src="${bundle}"${rest}></script>\n` : ''));
  });
  return result;
}

// The words that the page's first script says when the page is opened as a
// file, in the default language, from the page's own words (a module,
// imported here as one).
async function fileNote(stageDir) {
  const copy = path.join(fs.mkdtempSync(path.join(require('os').tmpdir(), 'vintorla-words-')), 'words.mjs');
  fs.copyFileSync(path.join(stageDir, 'words.js'), copy);
  try {
    const { wordsIn } = await import(require('url').pathToFileURL(copy).href);
    return wordsIn(LANGUAGES[0].code).fileNote;
  } finally {
    fs.rmSync(path.dirname(copy), { recursive: true, force: true });
  }
}

function withFileNote(html, note) {
  const MARK = "'@FILE_NOTE@'";
  if (html.split(MARK).length !== 2) throw new Error(`index.html must hold ${MARK} once`);
  return html.replace(MARK, () => JSON.stringify(note));
}

function escaped(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// Every quoted use of a name (an attribute, a string literal, a module's
// "./NAME") becomes its new name.
function renamed(text, names) {
  let result = text;
  for (const [from, to] of names) {
    result = result.replace(new RegExp(`(["'])(\\./)?${escaped(from)}\\1`, 'g'), `$1$2${to}$1`);
  }
  return result;
}

async function minifiedScript(name, code, module = false) {
  const { minify } = require('terser');
  const result = await minify(code, { ecma: 2020, module, compress: true, mangle: true, format: { comments: false } });
  if (typeof result.code !== 'string') throw new Error(`${name}: terser gave nothing`);
  return result.code;
}

// Each <link rel="stylesheet" href="NAME"> of the page becomes a <style>
// holding the minified sheet: the first paint waits for no other request.
function withStylesInside(html, sheets) {
  let result = html;
  for (const [name, css] of sheets) {
    const link = new RegExp(`<link rel="stylesheet" href="${escaped(name)}">`);
    if (!link.test(result)) throw new Error(`index.html has no <link rel="stylesheet" href="${name}">`);
    result = result.replace(link, () => `<style>${css}</style>`);
  }
  return result;
}

// The page's policy in its <meta>: attribute text, quoted.
function withPolicy(html) {
  const MARK = '"@CONTENT_SECURITY_POLICY@"';
  if (html.split(MARK).length !== 2) throw new Error(`index.html must hold ${MARK} once`);
  const quoted = PAGE_POLICY.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  return html.replace(MARK, () => `"${quoted}"`);
}

// Each <script> written inside the page becomes a file of its own, minified
// and named by content, loaded from the same place (so it still runs there,
// before the deferred scripts): the policy lets only the site's files run.
// Gives the page and the files as [name, body].
async function withScriptsOutside(html) {
  const files = [];
  const parts = html.split(/<script>([\s\S]*?)<\/script>/);
  for (let i = 1; i < parts.length; i += 2) {
    const body = Buffer.from(await minifiedScript('a script inside index.html', parts[i]));
    const file = hashedName(`index-${files.length + 1}.js`, body);
    files.push([file, body]);
    parts[i] = `<script src="${file}"></script>`;
  }
  const page = parts.join('');
  if (/<script(?![^>]*\ssrc=)[^>]*>/.test(page)) {
    throw new Error('index.html has a <script> with attributes but no src: write it as a plain <script>');
  }
  return { page, files };
}

function manifest(icons) {
  return JSON.stringify({
    // The app's identity (resolved against the start page's origin): the one
    // browsers gave it while the manifest had none, its start page at the
    // top of the site, kept should start_url change.
    id: '/',
    name: 'VINTORLA MELVOR 1.0',
    short_name: 'Vintorla',
    description: "Quatre en ratlla contra l'ordinador, en una pantalla de text.",
    lang: 'ca',
    start_url: './',
    scope: './',
    display: 'standalone',
    background_color: '#000000',
    theme_color: '#000000',
    icons: icons.map((icon) => ({
      src: icon.file, sizes: `${icon.size}x${icon.size}`, type: 'image/png', purpose: icon.purpose,
    })),
  }, null, 1);
}

async function offlineWorker(siteDir) {
  const { generateSW } = require('workbox-build');
  const { HASHED_NAME } = require('./site-names.js');
  const { count, size, warnings } = await generateSW({
    globDirectory: siteDir,
    globPatterns: ['**/*'],
    // The manifest's icons are for installing, which the browser fetches
    // online when it installs: a first visit does not download them.
    globIgnores: ['**/*.br', '**/*.gz', WORKER, 'solver.*', ...ICONS.map((icon) => icon.name.replace(/\.png$/, '.*.png'))],
    runtimeCaching: [{
      urlPattern: SOLVER_NAME,
      handler: 'CacheFirst',
      options: { cacheName: 'vintorla-solver', expiration: { maxEntries: 4 } },
    }],
    swDest: path.join(siteDir, WORKER),
    // Named by content: no revision needed to tell versions apart.
    dontCacheBustURLsMatching: HASHED_NAME,
    inlineWorkboxRuntime: true,
    mode: 'production',
    sourcemap: false,
    cleanupOutdatedCaches: true,
    clientsClaim: true,
    // A new version waits until the player takes it (worker-client.js):
    // never in the middle of a game.
    skipWaiting: false,
  });
  if (warnings.length > 0) throw new Error(`workbox: ${warnings.join('; ')}`);
  return { count, size };
}

// NAME.br and NAME.gz beside each file that they make clearly smaller (a
// PNG is compressed already).
function precompress(siteDir) {
  for (const name of fs.readdirSync(siteDir)) {
    const file = path.join(siteDir, name);
    const body = fs.readFileSync(file);
    const forms = [
      ['br', zlib.brotliCompressSync(body, { params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      } })],
      ['gz', zlib.gzipSync(body, { level: 9 })],
    ];
    for (const [ext, packed] of forms) {
      if (packed.length < body.length * 0.9) fs.writeFileSync(`${file}.${ext}`, packed);
    }
  }
}

async function main() {
  const [stageDir, siteDir] = process.argv.slice(2);
  if (!stageDir || !siteDir) {
    console.error('usage: node build-site.js STAGE_DIR SITE_DIR');
    process.exit(2);
  }
  const read = (name) => fs.readFileSync(path.join(stageDir, name));
  fs.rmSync(siteDir, { recursive: true, force: true });
  fs.mkdirSync(siteDir, { recursive: true });

  // Named by content, each file after the files it names: the WebAssembly,
  // which the scripts fetch by name, and the scripts loaded on demand, then
  // the page's classic scripts, then the bundle of its modules; only the
  // page names the scripts it loads itself.
  const html = read('index.html').toString('utf8');
  const scripts = pageScripts(html);
  const entries = scripts.filter((script) => script.module).map((script) => script.name);
  const classic = scripts.filter((script) => !script.module).map((script) => script.name);
  const modules = moduleOrder(entries, read);
  const code = [...ON_DEMAND, ...classic, ...modules];
  for (const [mark] of MARKS) {
    const count = code.reduce((sum, name) => sum + read(name).toString('utf8').split(mark).length - 1, 0);
    if (count !== 1) throw new Error(`the page's scripts must hold ${mark} once, not ${count} times`);
  }
  const names = new Map();
  const prepare = (text) => withMarksReplaced(renamed(text, names));
  for (const name of ['vintorla.wasm', ...SOLVER_FILES, ...ON_DEMAND, ...classic]) {
    let body = read(name);
    // The solver's script is emscripten's, which names its WebAssembly.
    if (name === 'solver.js') body = Buffer.from(renamed(body.toString('utf8'), names));
    else if (!name.endsWith('.wasm')) body = Buffer.from(await minifiedScript(name, prepare(body.toString('utf8'))));
    const file = hashedName(name, body);
    fs.writeFileSync(path.join(siteDir, file), body);
    names.set(name, file);
  }
  const bundle = await bundledModules(entries, stageDir, prepare);
  const bundleFile = hashedName(entries[0], bundle);
  fs.writeFileSync(path.join(siteDir, bundleFile), bundle);

  const icons = ICONS.map((icon) => {
    const body = iconPng(icon.size, icon.inset);
    const file = hashedName(icon.name, body);
    fs.writeFileSync(path.join(siteDir, file), body);
    return { ...icon, file };
  });
  fs.writeFileSync(path.join(siteDir, MANIFEST), manifest(icons));
  for (const icon of PAGE_ICONS) {
    const body = iconPng(icon.size, icon.inset);
    const file = hashedName(icon.name, body);
    fs.writeFileSync(path.join(siteDir, file), body);
    names.set(icon.name, file);
  }

  const { minify: minifyCss } = require('csso');
  const sheets = STYLE_SHEETS.map((name) => [name, minifyCss(read(name).toString('utf8')).css]);
  const marked = withFileNote(withBundle(html, entries, bundleFile), await fileNote(stageDir));
  const { page, files } = await withScriptsOutside(withPolicy(withStylesInside(renamed(marked, names), sheets)));
  for (const [file, body] of files) fs.writeFileSync(path.join(siteDir, file), body);
  fs.writeFileSync(path.join(siteDir, 'index.html'), page);

  const worker = await offlineWorker(siteDir);
  precompress(siteDir);
  console.log(`site: ${siteDir}, ${worker.count} files (${worker.size} bytes) kept offline by ${WORKER}`);
}

main().catch((error) => {
  console.error(`build-site: ${error && error.stack || error}`);
  process.exit(1);
});

// The languages the game speaks, read from its one table of them
// (game/dialogue.cpp), for the site's build, which writes them into the
// page's languages.js, and for the browser tests.
'use strict';

const fs = require('fs');
const path = require('path');

const SOURCE = path.join(__dirname, '..', '..', 'game', 'dialogue.cpp');
const ROW = /LanguageRow\{Language::\w+, "([^"]+)", "([^"]+)", &\w+\}/g;

function readLanguages() {
  const rows = Array.from(fs.readFileSync(SOURCE, 'utf8').matchAll(ROW), ([, code, toggle]) => ({ code, toggle }));
  if (rows.length === 0) throw new Error(`no LanguageRow in ${SOURCE}`);
  return rows;
}

module.exports = { SOURCE, LANGUAGES: readLanguages() };

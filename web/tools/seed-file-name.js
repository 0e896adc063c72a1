// The seed file's name, read from the one constant that holds it, for the
// site's build (which puts it into page.js) and the browser tests.
'use strict';

const fs = require('fs');
const path = require('path');

const HEADER = path.join(__dirname, '..', '..', 'game', 'random_column.h');

function readSeedFileName() {
  const found = /SEED_FILE_NAME = "([^"]+)"/.exec(fs.readFileSync(HEADER, 'utf8'));
  if (!found) throw new Error(`no SEED_FILE_NAME in ${HEADER}`);
  return found[1];
}

module.exports = { HEADER, SEED_FILE_NAME: readSeedFileName() };

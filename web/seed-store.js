// The page's files as the game's file calls see them (console/platform_web.cpp
// calls read and write): each file is a string of one character per byte,
// kept in localStorage under its name, so that every page of the site shares
// it as games in one folder share theirs. A read asks storage every time and
// a write goes there at once. Once the browser refuses any use of storage
// (blocked, the quota full), the files live in memory for as long as the page
// does, and the page says that the sequence will be lost.
import { forget, keep, readKept } from './storage.js';

// The build puts in the game's constant: the file the page shows to tests.
export const SEED_FILE = '@SEED_FILE_NAME@';

const memory = new Map();
let inMemory = false;

function fallBack() {
  inMemory = true;
  document.getElementById('storage-note').hidden = false;
}

// The file `name`, or null when there is none.
function read(name) {
  if (!inMemory) {
    const stored = readKept(name);
    if (stored === null) fallBack();
    else if (stored.value === null) memory.delete(name);
    else memory.set(name, stored.value);
  }
  return memory.has(name) ? memory.get(name) : null;
}

function write(name, text) {
  memory.set(name, text);
  if (!inMemory && !keep(name, text)) fallBack();
}

// The seed file put back as it was (null: none), for a game played again.
function putSeedFile(text) {
  if (text !== null) {
    write(SEED_FILE, text);
    return;
  }
  memory.delete(SEED_FILE);
  if (!inMemory && !forget(SEED_FILE)) fallBack();
}

// A store of the same calls whose seed file, `text` (null: none), lives
// in this page's memory only: a shared game played on from its own seed
// leaves the player's stored one as it is.
function inMemoryWith(text) {
  const files = new Map();
  if (text !== null) files.set(SEED_FILE, text);
  const readHere = (name) => (files.has(name) ? files.get(name) : null);
  return { read: readHere, write: (name, value) => { files.set(name, value); }, seedFile: () => readHere(SEED_FILE) };
}

export const seedStore = { read, write, seedFile: () => read(SEED_FILE), putSeedFile, inMemoryWith };

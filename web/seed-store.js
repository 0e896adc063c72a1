// The page's files as the game's file calls see them (console/platform_web.cpp
// calls read and write): each file is a string of one character per byte,
// kept in localStorage under its name, so that every page of the site shares
// it as games in one folder share theirs. A read asks storage every time and
// a write goes there at once. Once the browser refuses any use of storage
// (blocked, the quota full), the files live in memory for as long as the page
// does, and the page says that the sequence will be lost.
'use strict';

const vintorlaSeedStore = (() => {
  // The build puts in the game's constant: the file the page shows to tests.
  const SEED_FILE = '@SEED_FILE_NAME@';
  const note = document.getElementById('storage-note');
  const memory = new Map();
  let inMemory = false;

  function fallBack() {
    inMemory = true;
    note.hidden = false;
  }

  // The file `name`, or null when there is none.
  function read(name) {
    if (!inMemory) {
      try {
        const text = window.localStorage.getItem(name);
        if (text === null) memory.delete(name);
        else memory.set(name, text);
      } catch (e) {
        fallBack();
      }
    }
    return memory.has(name) ? memory.get(name) : null;
  }

  function write(name, text) {
    memory.set(name, text);
    if (!inMemory) {
      try { window.localStorage.setItem(name, text); } catch (e) { fallBack(); }
    }
  }

  // The seed file put back as it was (null: none), for a game played again.
  function putSeedFile(text) {
    if (text !== null) {
      write(SEED_FILE, text);
      return;
    }
    memory.delete(SEED_FILE);
    if (!inMemory) {
      try { window.localStorage.removeItem(SEED_FILE); } catch (e) { fallBack(); }
    }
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

  return { read, write, seedFile: () => read(SEED_FILE), putSeedFile, inMemoryWith };
})();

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

  return { read, write, seedFile: () => read(SEED_FILE) };
})();

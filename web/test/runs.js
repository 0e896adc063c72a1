// Runs of the game to compare the page with: the transcripts, the native
// program on the same input, and the comparison itself. Shared by the
// browser tests.
'use strict';

const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

// How long one run of the native game may last.
const NATIVE_MS = 20000;

function readIfThere(file) {
  return fs.existsSync(file) ? fs.readFileSync(file) : null;
}

// A byte string as the page keeps it in localStorage: one character per byte.
function asStored(bytes) {
  return bytes === null ? null : bytes.toString('latin1');
}

function firstDifference(actual, expected) {
  const n = Math.min(actual.length, expected.length);
  for (let i = 0; i < n; ++i) if (actual[i] !== expected[i]) return i;
  return actual.length === expected.length ? -1 : n;
}

function show(bytes, at) {
  return JSON.stringify(Buffer.from(bytes.slice(Math.max(0, at - 20), at + 20)).toString('latin1'));
}

// The differences between a run in the page and the expected run, as text.
function compareRun(result, expected) {
  const faults = [];
  const wanted = Array.from(expected.output);
  const at = firstDifference(result.output, wanted);
  if (at >= 0) {
    faults.push(`output differs at byte ${at} (page ${result.output.length} bytes, expected ` +
                `${wanted.length}): page ${show(result.output, at)}, expected ${show(wanted, at)}`);
  }
  if (result.status !== expected.status) faults.push(`status ${result.status}, expected ${expected.status}`);
  const seed = asStored(expected.seedAfter);
  if (result.seedFile !== seed) {
    faults.push(`seed file ${JSON.stringify(result.seedFile)}, expected ${JSON.stringify(seed)}`);
  }
  return faults;
}

// What the page holds of its run: bytes shown, exit status, seed file.
async function runResult(page) {
  return page.evaluate(() => ({
    output: Array.from(window.vintorla.output()),
    status: window.vintorla.status(),
    seedFile: window.vintorla.seedFile(),
  }));
}

// The transcripts in `transcriptsDir`, and the native program run in a
// scratch directory under `scratchDir`.
function runsFrom({ transcriptsDir, scratchDir, nativeProgram }) {
  function loadTranscript(name) {
    const dir = path.join(transcriptsDir, name);
    return {
      name,
      input: fs.readFileSync(path.join(dir, 'input')),
      output: fs.readFileSync(path.join(dir, 'output')),
      status: Number(fs.readFileSync(path.join(dir, 'status'), 'latin1').trim()),
      seedBefore: readIfThere(path.join(dir, 'seed-before')),
      seedAfter: readIfThere(path.join(dir, 'seed-after')),
      // The program's options, one a line; none for a Catalan game.
      args: (readIfThere(path.join(dir, 'args')) || '').toString('latin1').split('\n').filter((arg) => arg !== ''),
    };
  }

  // The native program on `input` in a directory holding `seed` (or no seed
  // file), with these options: what the page must give for the keys that
  // make that input.
  function runNative(input, seed, args = []) {
    const dir = fs.mkdtempSync(path.join(scratchDir, 'native-'));
    try {
      const seedFile = path.join(dir, SEED_FILE_NAME);
      if (seed !== null) fs.writeFileSync(seedFile, seed);
      const run = childProcess.spawnSync(nativeProgram, args, { cwd: dir, input, timeout: NATIVE_MS });
      if (run.error) throw run.error;
      return { output: run.stdout, status: run.status, seedAfter: readIfThere(seedFile) };
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }

  return { loadTranscript, runNative };
}

// The player's lines as the game reads them: code page 437.
function cp437(text) {
  return Buffer.from(text.replace(/í/g, '\xa1'), 'latin1');
}

// The names the page's program gives the values of one of the game's
// enums in its events (`enumName` as the headers the events use declare
// it), in the enum's order: read from the sources, so that a test need not
// copy them.
const TOP = path.join(__dirname, '..', '..');
const EVENT_HEADERS = ['game/events.h', 'opponent/move_reason.h', 'board/board.h'];
function eventNames(enumName) {
  const pattern = new RegExp(`enum class ${enumName}(?:\\s*:\\s*[\\w:]+)?\\s*\\{([^}]*)\\}`);
  const declared = EVENT_HEADERS.map((header) => pattern.exec(fs.readFileSync(path.join(TOP, header), 'utf8')))
    .find((found) => found);
  if (!declared) throw new Error(`no enum class ${enumName} in ${EVENT_HEADERS.join(', ')}`);
  const members = declared[1].replace(/\/\/[^\n]*/g, '').split(',').map((member) => member.trim()).filter(Boolean);
  const program = fs.readFileSync(path.join(TOP, 'web', 'main.cpp'), 'utf8');
  return members.map((member) => {
    const named = new RegExp(`case ${enumName}::${member}: return "([^"]+)";`).exec(program);
    if (!named) throw new Error(`web/main.cpp gives ${enumName}::${member} no name`);
    return named[1];
  });
}

module.exports = { NATIVE_MS, asStored, compareRun, cp437, eventNames, runResult, runsFrom };

// The board in a real browser: drawn from the game's events, played by
// tapping it, heard by a screen reader, and laid out on every screen size.
// Every game played is compared with the native program on the same lines.
//
//   node web/test/board-test.js SITE_DIR TRANSCRIPTS_DIR ARTIFACTS_DIR NATIVE_PROGRAM SCREENS_DIR
//
// SCREENS_DIR receives pictures of the title, the middle of a game and its
// end at each size. Prints one line per test and a closing
// "N passed, N failed, N skipped"; exits 1 when any test failed.
'use strict';

const fs = require('fs');
const path = require('path');
const { BOARD_SIZES, recordLiveRegions, runTestsOrSay, testArguments, testList, typeKeys, withPage } = require('./driver.js');
const { asStored, compareRun, cp437, runResult, runsFrom } = require('./runs.js');
const { SEED_FILE_NAME } = require('../tools/seed-file-name.js');

const [siteDir, transcriptsDir, artifactsDir, nativeProgram, screensDir] =
  testArguments(__filename, ['SITE_DIR', 'TRANSCRIPTS_DIR', 'ARTIFACTS_DIR', 'NATIVE_PROGRAM', 'SCREENS_DIR']);
const WHOLE_RUN_MS = 900000;
const AXE = require.resolve('axe-core/axe.min.js');

const { loadTranscript, runNative } = runsFrom({ transcriptsDir, scratchDir: artifactsDir, nativeProgram });

const SIZES = BOARD_SIZES;
const PHONE = SIZES[0];
const DESKTOP = SIZES[5];



// ---- the native game's boards, read from its output ----

// Every board the text screen drew, each as rows from the top, each row a
// string of 7 characters: "O" the human's, "X" the computer's, " " empty.
function textBoards(output) {
  const lines = Buffer.from(output).toString('latin1').split('\r\n');
  const boards = [];
  let rows = [];
  for (const line of lines) {
    if (/^ {5}\|(?:.{3}\|){7}$/.test(line)) {
      rows.push(line.slice(5).split('|').slice(1, 8).map((cell) => cell.trim() || ' ').join(''));
      if (rows.length === 6) {
        boards.push(rows);
        rows = [];
      }
    }
  }
  return boards;
}

// The pieces each board has that the one before had not, in the order they
// were played: within one turn the human's move comes before the answer.
function movesBetween(boards) {
  const moves = [];
  let before = ['       ', '       ', '       ', '       ', '       ', '       '];
  for (const board of boards) {
    const added = [];
    for (let top = 0; top < 6; ++top) {
      for (let c = 0; c < 7; ++c) {
        if (board[top][c] !== before[top][c]) added.push({ side: board[top][c] === 'O' ? 'human' : 'computer', column: c + 1, row: 6 - top });
      }
    }
    added.sort((a, b) => (a.side === b.side ? 0 : a.side === 'human' ? -1 : 1));
    moves.push(...added);
    before = board;
  }
  return moves;
}

// The lines of four of one piece on a board: each as its cells, left to
// right and then bottom to top.
function fours(board, piece) {
  const at = (column, row) => (column >= 1 && column <= 7 && row >= 1 && row <= 6 ? board[6 - row][column - 1] : null);
  const found = [];
  for (let column = 1; column <= 7; ++column) {
    for (let row = 1; row <= 6; ++row) {
      for (const [dc, dr] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
        const cells = [0, 1, 2, 3].map((i) => ({ column: column + i * dc, row: row + i * dr }));
        if (cells.every((cell) => at(cell.column, cell.row) === piece)) {
          found.push(cells.sort((a, b) => a.column - b.column || a.row - b.row));
        }
      }
    }
  }
  return found;
}

// What the page must say in each language: the yes button, each move, a
// winning line by its direction, the end; and how the game's own end lines
// begin.
const SAYS = {
  ca: {
    yes: 'sí',
    move: (m) => `${m.side === 'human' ? 'Tires' : "L'ordinador tira"} a la columna ${m.column}, fila ${m.row}.`,
    isMove: /^(Tires|L'ordinador tira) a la columna/,
    row: (r, from, to) => `a la fila ${r}, de la columna ${from} a la ${to}`,
    column: (c, from, to) => `a la columna ${c}, de la fila ${from} a la ${to}`,
    diagonal: (a, b) => `en diagonal, de la columna ${a.column}, fila ${a.row}, a la columna ${b.column}, fila ${b.row}`,
    humanWon: (where) => `Has guanyat: quatre en ratlla ${where}.`,
    computerWon: (where) => `Has perdut: l'ordinador fa quatre en ratlla ${where}.`,
    draw: 'Taules: el tauler és ple.',
    isEnd: /^(Has guanyat|Has perdut|Taules):/,
    plain: { humanWon: 'Has guanyat!', computerWon: 'Has perdut', draw: 'Taules' },
    game: { humanWon: 'Tu has guanyat', computerWon: 'Has perdut misserablement!', draw: 'Empat!' },
  },
  en: {
    yes: 'yes',
    move: (m) => `${m.side === 'human' ? 'You play' : 'The computer plays'} column ${m.column}, row ${m.row}.`,
    isMove: /^(You play|The computer plays) column/,
    row: (r, from, to) => `in row ${r}, from column ${from} to ${to}`,
    column: (c, from, to) => `in column ${c}, from row ${from} to ${to}`,
    diagonal: (a, b) => `on a diagonal, from column ${a.column}, row ${a.row}, to column ${b.column}, row ${b.row}`,
    humanWon: (where) => `You won: four in a row ${where}.`,
    computerWon: (where) => `You lost: the computer has four in a row ${where}.`,
    draw: 'Draw: the board is full.',
    isEnd: /^(You won|You lost|Draw):/,
    plain: { humanWon: 'You won!', computerWon: 'You lost', draw: 'Draw' },
    game: { humanWon: 'You have won', computerWon: 'You have lost miserably!', draw: 'Draw!' },
  },
};

// Where a winning line lies, in words, by its direction.
function lineWords(says, cells) {
  const [first, , , last] = cells;
  if (first.row === last.row) return says.row(first.row, first.column, last.column);
  if (first.column === last.column) return says.column(first.column, first.row, last.row);
  return says.diagonal(first, last);
}

// ---- driving the page ----

// Opens the page at `viewport` in a fresh context whose storage holds
// `stored` (key to value) before its first load; `init` runs before the
// page's scripts. The game waits at the title.
function withBoardPage(env, { viewport = PHONE, stored = {}, init = null, scheme = 'light' } = {}, body) {
  return withPage(env, async (page) => {
    await page.setViewport(viewport);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.evaluateOnNewDocument((values) => {
      if (sessionStorage.getItem('stored') !== null) return;
      sessionStorage.setItem('stored', '1');
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    }, stored);
    if (init !== null) await page.evaluateOnNewDocument(init);
  }, async (page) => {
    await page.waitForFunction(() => window.vintorla.reading());
    return body(page);
  });
}

const waitForTaps = (page) => page.waitForFunction(() => window.vintorla.takesTaps() || window.vintorla.status() !== null);

// The board as drawn: rows from the top, "O" the human's circles, "X" the
// computer's diamonds; the lit cells; the marked cell; the full columns.
async function drawnBoard(page) {
  return page.evaluate(() => {
    const rows = [];
    for (let row = 6; row >= 1; --row) {
      let line = '';
      for (let column = 1; column <= 7; ++column) {
        const cell = document.getElementById(`cell-${column}-${row}`);
        line += cell.classList.contains('human') ? 'O' : cell.classList.contains('computer') ? 'X' : ' ';
      }
      rows.push(line);
    }
    const cellsWith = (name) => Array.from(document.querySelectorAll(`#board .cell.${name}`))
      .map((cell) => ({ column: Number(cell.dataset.column), row: Number(cell.dataset.row) }))
      .sort((a, b) => a.column - b.column || a.row - b.row);
    const shape = (name) => {
      const cell = document.querySelector(`#board .cell.${name}`);
      return cell ? getComputedStyle(cell, '::before').borderRadius + ' ' + getComputedStyle(cell, '::before').transform : null;
    };
    return {
      rows,
      won: cellsWith('won'),
      last: cellsWith('last'),
      full: Array.from(document.querySelectorAll('#board .head.full')).map((head) => Number(head.dataset.column)),
      shapes: { human: shape('human'), computer: shape('computer') },
    };
  });
}

// Taps a column of the board in its middle, as a finger would.
async function tapColumn(page, column) {
  const box = await page.$eval(`#cell-${column}-3`, (cell) => cell.getBoundingClientRect().toJSON());
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

async function confirmDialog(page, yes) {
  await page.waitForSelector('#confirm[open]');
  await page.click(`#confirm button:nth-of-type(${yes ? 1 : 2})`);
  await page.waitForFunction(() => !document.getElementById('confirm').open);
}

// One line answered with a tap: the title's Enter, a level, yes or no, a
// column on the board, or "0" (and yes when the page asks).
async function tapLine(page, line) {
  await waitForTaps(page);
  if (await page.evaluate(() => window.vintorla.status() !== null)) return false;
  const question = await page.evaluate(() => window.vintorla.question());
  if (question === 'columns' && /^[1-7]$/.test(line)) {
    await tapColumn(page, Number(line));
  } else {
    await page.click(`#columns button[data-line="${line}"]`);
    if (line === '0') await confirmDialog(page, true);
  }
  return true;
}

const spokenLines = (page) => page.$$eval('#spoken p', (all) => all.map((p) => p.textContent));

// ---- the tests ----

const { tests, test } = testList();

// A transcript's lines tapped on the board: the first-move answer by its
// button ("no" lets the computer open, anything else is "sí"), the columns
// on the board (those the board shows full are refused there, as the game
// refuses them, and so are left out). The page's run is the native
// program's on the lines tapped, and the board ends as the transcript's
// last text board, with the winning four lit and the computer's last move
// marked; what is said is every move in order and the end.
const GAMES = [
  { name: 'human-wins', viewport: PHONE },
  { name: 'computer-wins', viewport: SIZES[3] },
  { name: 'level-4-draw', viewport: DESKTOP, view: 'both' },
  { name: 'human-wins-computer-first', viewport: SIZES[2] },
  { name: 'computer-wins-with-last-piece', viewport: PHONE },
  { name: 'en-human-wins', viewport: SIZES[4], lang: 'en' },
];

for (const game of GAMES) {
  test(`transcript ${game.name} tapped on the board at ${game.viewport.name}`, async (env) => {
    const transcript = loadTranscript(game.name);
    const lines = transcript.input.toString('latin1').split('\n').slice(0, -1);
    const expectedBoards = textBoards(transcript.output);
    const finalBoard = expectedBoards[expectedBoards.length - 1];
    const lang = game.lang || 'ca';
    const says = SAYS[lang];
    const outputText = transcript.output.toString('latin1');
    const result = Object.keys(says.game).find((each) => outputText.includes(`\r\n${says.game[each]}\r\n`)) || null;
    const stored = transcript.seedBefore === null ? {} : { [SEED_FILE_NAME]: asStored(transcript.seedBefore) };
    if (game.lang) stored['vintorla.lang'] = game.lang;
    return {
      faults: await withBoardPage(env, { viewport: game.viewport, stored }, async (page) => {
        const faults = [];
        if (result === null) faults.push('the transcript ends in no win and no draw: the case shows less');
        const tapped = [];
        for (const [i, line] of lines.entries()) {
          let answer = line;
          if (i === 2) answer = line === 'no' ? 'no' : says.yes;
          if (i > 2) {
            const { full } = await drawnBoard(page);
            if (full.includes(Number(line))) continue;
          }
          if (!await tapLine(page, answer)) break;
          tapped.push(answer);
        }
        await page.waitForFunction(() => window.vintorla.status() !== null);
        await page.screenshot({ path: path.join(screensDir, `board-${game.viewport.name}-${game.name}.png`) });
        const native = runNative(cp437(`${tapped.join('\n')}\n`), transcript.seedBefore, transcript.args);
        faults.push(...compareRun(await runResult(page), native).map((f) => `against native on the lines tapped: ${f}`));
        const drawn = await drawnBoard(page);
        if (JSON.stringify(drawn.rows) !== JSON.stringify(finalBoard)) {
          faults.push(`the board is ${JSON.stringify(drawn.rows)}, the text screen's last ${JSON.stringify(finalBoard)}`);
        }
        if (drawn.shapes.human === drawn.shapes.computer) faults.push(`the pieces have one shape: ${drawn.shapes.human}`);
        const winner = { humanWon: 'O', computerWon: 'X' }[result];
        const lines4 = winner ? fours(finalBoard, winner) : [];
        if (winner && !lines4.some((cells) => JSON.stringify(cells) === JSON.stringify(drawn.won))) {
          faults.push(`lit ${JSON.stringify(drawn.won)}, not one of the lines of four ${JSON.stringify(lines4)}`);
        }
        if (!winner && drawn.won.length !== 0) faults.push(`a draw with cells lit: ${JSON.stringify(drawn.won)}`);
        const moves = movesBetween(expectedBoards);
        const lastComputer = moves.filter((move) => move.side === 'computer').pop();
        if (JSON.stringify(drawn.last) !== JSON.stringify([{ column: lastComputer.column, row: lastComputer.row }])) {
          faults.push(`marked ${JSON.stringify(drawn.last)}, the computer last played ${JSON.stringify(lastComputer)}`);
        }
        const said = await spokenLines(page);
        const saidMoves = said.filter((line) => says.isMove.test(line));
        const wantedMoves = moves.map(says.move);
        if (JSON.stringify(saidMoves) !== JSON.stringify(wantedMoves)) {
          faults.push(`said ${JSON.stringify(saidMoves)}, the moves were ${JSON.stringify(wantedMoves)}`);
        }
        const end = said.filter((line) => says.isEnd.test(line));
        const wantedEnd = [result === 'draw' ? says.draw : says[result](lineWords(says, drawn.won))];
        if (JSON.stringify(end) !== JSON.stringify(wantedEnd)) faults.push(`the end said ${JSON.stringify(end)}, not ${JSON.stringify(wantedEnd)}`);
        const drawing = said.filter((line) => /\||^-+$|^!$|^1 +2 +3/.test(line));
        if (drawing.length > 0) faults.push(`the text board is read out beside the board: ${JSON.stringify(drawing.slice(0, 3))}`);
        const plain = await page.$eval('#outcome-line', (p) => p.textContent);
        const wantedPlain = says.plain[result];
        if (plain !== wantedPlain) faults.push(`the end's line is ${JSON.stringify(plain)}, not ${JSON.stringify(wantedPlain)}`);
        return faults;
      }),
    };
  });
}

// Every name in the accessibility tree, its role before it.
function treeNames(node, into = []) {
  if (node.name) into.push(`${node.role} ${JSON.stringify(node.name)}`);
  for (const child of node.children || []) treeNames(child, into);
  return into;
}

// With the board shown, a screen reader finds its 42 cells, each with its
// column, row and content, the moves said in words, and no text board.
test('the accessibility tree holds the board\'s cells and the moves in words, not the text board', async (env) => {
  const native = runNative(cp437('\n1\nsí\n4\n0\n'), null);
  const [board] = textBoards(native.output).slice(-1);
  const [, computer] = movesBetween(textBoards(native.output));
  return {
    faults: await withBoardPage(env, {}, async (page) => {
      const faults = [];
      for (const line of ['', '1', 'sí', '4']) await tapLine(page, line);
      await waitForTaps(page);
      const names = treeNames(await page.accessibility.snapshot({ interestingOnly: false }));
      const cells = names.filter((name) => name.startsWith('gridcell '));
      if (cells.length !== 42) faults.push(`${cells.length} cells in the tree`);
      const content = (piece) => (piece === 'O' ? 'fitxa teua' : piece === 'X' ? "fitxa de l'ordinador" : 'buida');
      for (let row = 1; row <= 6; ++row) {
        for (let column = 1; column <= 7; ++column) {
          let wanted = `Columna ${column}, fila ${row}: ${content(board[6 - row][column - 1])}`;
          if (column === computer.column && row === computer.row) wanted += ", l'última tirada de l'ordinador";
          if (!cells.includes(`gridcell ${JSON.stringify(wanted)}`)) faults.push(`no cell ${JSON.stringify(wanted)}`);
        }
      }
      for (const said of ['Tires a la columna 4, fila 1.', `L'ordinador tira a la columna ${computer.column}, fila ${computer.row}.`, 'En quina columna tires?']) {
        if (!names.some((name) => name.includes(JSON.stringify(said)))) faults.push(`${JSON.stringify(said)} is not in the tree`);
      }
      const drawing = names.filter((name) => /\| \||-{10}/.test(name));
      if (drawing.length > 0) faults.push(`the text board is in the tree: ${drawing.slice(0, 2)}`);
      return faults;
    }),
  };
});

// The end of a won or drawn game is said once, in one sentence with the
// result and where the four lies: neither the game's own end line nor the
// line under the text screen is read out as well. Typed, with the board
// beside the text screen (its drawing left out) and with the text screen
// alone (its drawing read).
const ENDS_SAID = [
  { name: 'human-wins', viewport: DESKTOP, view: 'both' },
  { name: 'computer-wins', viewport: { name: '800x600', width: 800, height: 600 }, view: 'text' },
  { name: 'level-4-draw', viewport: DESKTOP, view: 'both' },
  { name: 'en-computer-wins', viewport: DESKTOP, lang: 'en', view: 'both' },
  { name: 'en-human-wins', viewport: { name: '800x600', width: 800, height: 600 }, view: 'text', lang: 'en' },
];

const DRAWING_SAID = /\||^-+$|^! \(|^1 +2 +3/;

for (const c of ENDS_SAID) {
  test(`the end of ${c.name} is said once, ${c.view === 'text' ? 'the text screen alone' : 'the board beside the text screen'}`, async (env) => {
    const transcript = loadTranscript(c.name);
    const says = SAYS[c.lang || 'ca'];
    const stored = transcript.seedBefore === null ? {} : { [SEED_FILE_NAME]: asStored(transcript.seedBefore) };
    if (c.lang) stored['vintorla.lang'] = c.lang;
    if (c.view) stored['vintorla.view'] = c.view;
    return {
      faults: await withBoardPage(env, { viewport: c.viewport, stored, init: recordLiveRegions }, async (page) => {
        const faults = [];
        await typeKeys(page, transcript.input.toString('latin1'));
        faults.push(...compareRun(await runResult(page), transcript));
        const said = await page.evaluate(() => window.saidLive.slice());
        const { won } = await drawnBoard(page);
        const outputText = transcript.output.toString('latin1');
        const result = Object.keys(says.game).find((each) => outputText.includes(`\r\n${says.game[each]}\r\n`));
        if (result === undefined) return [...faults, 'the transcript ends in no win and no draw'];
        const wanted = result === 'draw' ? says.draw : says[result](lineWords(says, won));
        const lastMove = said.map((line) => says.isMove.test(line)).lastIndexOf(true);
        const after = said.slice(lastMove + 1).filter((line) => !DRAWING_SAID.test(line));
        if (lastMove < 0) faults.push(`no move said: ${JSON.stringify(said.slice(-5))}`);
        if (JSON.stringify(after) !== JSON.stringify([wanted])) faults.push(`after the last move, said ${JSON.stringify(after)}, not only ${JSON.stringify(wanted)}`);
        return faults;
      }),
    };
  });
}

// What is said for each kind of end, in both languages: the line's
// direction in words, a loss, a draw, a game ended.
const SPOKEN_ENDS = [
  { lang: 'ca', result: 'humanWon', cells: [[2, 1], [3, 1], [4, 1], [5, 1]], said: 'Has guanyat: quatre en ratlla a la fila 1, de la columna 2 a la 5.' },
  { lang: 'ca', result: 'humanWon', cells: [[3, 2], [3, 3], [3, 4], [3, 5]], said: 'Has guanyat: quatre en ratlla a la columna 3, de la fila 2 a la 5.' },
  { lang: 'ca', result: 'computerWon', cells: [[1, 1], [2, 2], [3, 3], [4, 4]], said: "Has perdut: l'ordinador fa quatre en ratlla en diagonal, de la columna 1, fila 1, a la columna 4, fila 4." },
  { lang: 'ca', result: 'computerWon', cells: [[4, 6], [5, 5], [6, 4], [7, 3]], said: "Has perdut: l'ordinador fa quatre en ratlla en diagonal, de la columna 4, fila 6, a la columna 7, fila 3." },
  { lang: 'ca', result: 'draw', cells: [], said: 'Taules: el tauler és ple.' },
  { lang: 'ca', result: 'ended', cells: [], said: 'Partida acabada.' },
  { lang: 'en', result: 'humanWon', cells: [[2, 1], [3, 1], [4, 1], [5, 1]], said: 'You won: four in a row in row 1, from column 2 to 5.' },
  { lang: 'en', result: 'computerWon', cells: [[6, 1], [6, 2], [6, 3], [6, 4]], said: 'You lost: the computer has four in a row in column 6, from row 1 to 4.' },
  { lang: 'en', result: 'humanWon', cells: [[1, 4], [2, 3], [3, 2], [4, 1]], said: 'You won: four in a row on a diagonal, from column 1, row 4, to column 4, row 1.' },
  { lang: 'en', result: 'draw', cells: [], said: 'Draw: the board is full.' },
  { lang: 'en', result: 'endOfInput', cells: [], said: 'Game over.' },
];

test('what is said at the end, for each kind of line and end, in Catalan and English', async (env) => ({
  faults: await withBoardPage(env, {}, async (page) => {
    const said = await page.evaluate((cases) => cases.map((c) => {
      const { sentence, words } = window.vintorla;
      const cells = c.cells.map(([column, row]) => ({ column, row }));
      return sentence(words[c.lang], { type: 'end', result: c.result, cells });
    }), SPOKEN_ENDS);
    return SPOKEN_ENDS.map((c, i) => (said[i] === c.said ? null : `${c.lang} ${c.result}: said ${JSON.stringify(said[i])}, not ${JSON.stringify(c.said)}`))
      .filter((fault) => fault !== null);
  }),
}));

// A full column: shown full; a tap on it, and Enter on it from the board's
// keys, reach the game as the column typed would, and the game refuses it:
// its own line is shown under the board and said, and goes when the next
// piece drops. The run is the native game's on the same lines.
const FULL_COLUMNS = [
  { name: 'full-column', viewport: DESKTOP, yes: 'sí', full: (column) => `La columna ${column} és plena.` },
  { name: 'en-full-column', viewport: PHONE, lang: 'en', yes: 'yes', full: (column) => `Column ${column} is full.` },
];

const refusalShown = (page) => page.$eval('#board .refused', (note) => ({
  text: note.textContent, high: note.getBoundingClientRect().height, hidden: note.hidden,
}));

for (const c of FULL_COLUMNS) {
  test(`${c.name}: a full column tapped or chosen with the keys is refused in the game's words, shown and said`, async (env) => {
    const transcript = loadTranscript(c.name);
    const lines = transcript.input.toString('latin1').split('\n');
    const column = Number(lines[3]);
    const other = column % 7 + 1;
    const stored = c.lang ? { 'vintorla.lang': c.lang } : {};
    return {
      faults: await withBoardPage(env, { viewport: c.viewport, stored }, async (page) => {
        const faults = [];
        const played = ['', lines[1], c.yes];
        for (const line of played) await tapLine(page, line);
        for (let i = 0; i < 6; ++i) {
          const { full } = await drawnBoard(page);
          if (full.includes(column)) break;
          await tapLine(page, String(column));
          played.push(String(column));
        }
        await waitForTaps(page);
        const before = await drawnBoard(page);
        if (!before.full.includes(column)) return [`column ${column} is not shown full: ${JSON.stringify(before.rows)}`];
        if (before.full.includes(other)) return [`column ${other} is full too: the case shows less`];
        const bytes = await page.evaluate(() => window.vintorla.output().length);
        const saidBefore = (await spokenLines(page)).length;
        await tapColumn(page, column);
        played.push(String(column));
        await page.waitForFunction((at) => window.vintorla.output().length > at && window.vintorla.takesTaps(), {}, bytes);
        const written = await page.evaluate((at) => window.vintorla.decode(window.vintorla.output().slice(at)), bytes);
        const shown = await refusalShown(page);
        const said = (await spokenLines(page)).slice(saidBefore);
        const refusal = shown.text;
        if (shown.hidden || shown.high === 0 || refusal === '') faults.push(`no refusal shown under the board: ${JSON.stringify(shown)}`);
        if (!written.split('\r\n').includes(refusal)) faults.push(`the board shows ${JSON.stringify(refusal)}, not a line the game wrote: ${JSON.stringify(written)}`);
        if (!said.includes(refusal)) faults.push(`the game's refusal is not said: ${JSON.stringify(said)}`);
        if (!said.includes(c.full(column))) faults.push(`not said that column ${column} is full: ${JSON.stringify(said)}`);
        // The board's keys on the full column: refused again, by the game.
        await page.focus('#board');
        for (let i = 0; i < 7; ++i) await page.keyboard.press('ArrowLeft');
        for (let i = 1; i < column; ++i) await page.keyboard.press('ArrowRight');
        const again = await page.evaluate(() => window.vintorla.output().length);
        await page.keyboard.press('Enter');
        played.push(String(column));
        await page.waitForFunction((at) => window.vintorla.output().length > at && window.vintorla.takesTaps(), {}, again);
        if ((await refusalShown(page)).text !== refusal) faults.push('Enter on the full column shows no refusal');
        await tapLine(page, String(other));
        played.push(String(other));
        await waitForTaps(page);
        const gone = await refusalShown(page);
        if (!gone.hidden || gone.high !== 0) faults.push(`the refusal stays once a piece has dropped: ${JSON.stringify(gone)}`);
        await tapLine(page, '0');
        played.push('0');
        await page.waitForFunction(() => window.vintorla.status() !== null);
        const native = runNative(cp437(`${played.join('\n')}\n`), transcript.seedBefore, transcript.args);
        faults.push(...compareRun(await runResult(page), native).map((f) => `against native on the lines played: ${f}`));
        const nativeText = await page.evaluate((output) => window.vintorla.decode(new Uint8Array(output)), Array.from(native.output));
        if (!nativeText.split('\r\n').includes(refusal)) faults.push(`the native game never wrote ${JSON.stringify(refusal)}`);
        return faults;
      }),
    };
  });
}

// Two taps 80 ms apart at one place are one tap, whatever the place shows
// by the second: on an answer and on a column. The game then goes on as
// the native one on the lines with that tap once.
const DOUBLE_TAPS = [
  { name: 'a level', before: [''], at: '#columns button[data-line="1"]', after: ['sí', '0'], lines: ['', '1', 'sí', '0'] },
  { name: 'a column', before: ['', '1', 'sí'], at: '#cell-3-3', after: ['0'], lines: ['', '1', 'sí', '3', '0'] },
];

for (const c of DOUBLE_TAPS) {
  test(`a double tap on ${c.name} plays once`, async (env) => {
    const native = runNative(cp437(`${c.lines.join('\n')}\n`), null);
    return {
      faults: await withBoardPage(env, {}, async (page) => {
        for (const line of c.before) await tapLine(page, line);
        await waitForTaps(page);
        const box = await page.$eval(c.at, (element) => element.getBoundingClientRect().toJSON());
        const tap = () => page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await tap();
        await new Promise((resolve) => { setTimeout(resolve, 80); });
        await tap();
        for (const line of c.after) await tapLine(page, line);
        await page.waitForFunction(() => window.vintorla.status() !== null);
        return compareRun(await runResult(page), native);
      }),
    };
  });
}

// The keyboard on the board: arrows move the column, Enter and Space drop.
test('the arrows choose a column on the board, Enter and Space drop', async (env) => {
  const native = runNative(cp437('\n1\nsí\n6\n1\n0\n'), null);
  return {
    faults: await withBoardPage(env, { viewport: DESKTOP }, async (page) => {
      const faults = [];
      for (const line of ['', '1', 'sí']) await tapLine(page, line);
      await waitForTaps(page);
      await page.focus('#board');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Enter');
      await waitForTaps(page);
      // The keyboard's cell is where column 6's next piece would land.
      const active = await page.$eval('#board', (grid) => grid.getAttribute('aria-activedescendant'));
      const { rows } = await drawnBoard(page);
      const next = rows.filter((row) => row[5] !== ' ').length + 1;
      if (active !== `cell-6-${next}`) faults.push(`after playing 6 the keyboard's cell is ${active}, not cell-6-${next}`);
      await page.keyboard.press('Home');
      await page.keyboard.press('Space');
      await tapLine(page, '0');
      await page.waitForFunction(() => window.vintorla.status() !== null);
      faults.push(...compareRun(await runResult(page), native));
      return faults;
    }),
  };
});

// "0" and a new language in the middle of a game ask first: no keeps the
// game, yes ends it or starts the new one.
test('"0 acaba" and a language switch mid-game ask first, in the page\'s language', async (env) => {
  const native = runNative(cp437('\n1\nsí\n4\n0\n'), null);
  return {
    faults: await withBoardPage(env, {}, async (page) => {
      const faults = [];
      for (const line of ['', '1', 'sí', '4']) await tapLine(page, line);
      await waitForTaps(page);
      await page.click('#columns button[data-line="0"]');
      await page.waitForSelector('#confirm[open]');
      const asked = await page.$eval('#confirm p', (p) => p.textContent);
      if (asked !== 'Vols acabar aquesta partida?') faults.push(`"0" asked ${JSON.stringify(asked)}`);
      await confirmDialog(page, false);
      if (await page.evaluate(() => window.vintorla.status() !== null)) faults.push('no to "0" ended the game');
      await page.click('#language button[data-lang="en"]');
      await page.waitForSelector('#confirm[open]');
      const askedLanguage = await page.$eval('#confirm p', (p) => p.textContent);
      if (!/anglès/.test(askedLanguage)) faults.push(`the language switch asked ${JSON.stringify(askedLanguage)}`);
      await confirmDialog(page, false);
      if (await page.evaluate(() => window.vintorla.language()) !== 'ca') faults.push('no to the switch switched');
      await tapLine(page, '0');
      await page.waitForFunction(() => window.vintorla.status() !== null);
      faults.push(...compareRun(await runResult(page), native));
      const plain = await page.$eval('#outcome-line', (p) => p.textContent);
      if (plain !== 'Partida acabada') faults.push(`the end's line is ${JSON.stringify(plain)}`);
      // At the end a switch asks nothing.
      await page.click('#language button[data-lang="en"]');
      await page.waitForFunction(() => window.vintorla.language() === 'en' && window.vintorla.reading());
      return faults;
    }),
  };
});

// Where the window is narrow, the text screen is one tap away and the
// choice is kept; with storage refused it still works for the page.
const VIEW_CASES = [
  { name: 'storage working', init: null, kept: true },
  {
    name: 'storage refused',
    init: () => { Storage.prototype.setItem = () => { throw new DOMException('refused', 'SecurityError'); }; },
    kept: false,
  },
];

for (const c of VIEW_CASES) {
  test(`the view toggle on a phone, ${c.name}`, async (env) => ({
    faults: await withBoardPage(env, { init: c.init }, async (page) => {
      const faults = [];
      const seen = async () => page.evaluate(() => {
        const shown = (selector) => {
          const box = document.querySelector(selector).getBoundingClientRect();
          return box.width > 10 && box.height > 10;
        };
        return { view: window.vintorla.view(), board: shown('#board'), text: shown('#text'), toggle: document.getElementById('view').textContent };
      });
      const expect = (moment, now, wanted) => {
        if (JSON.stringify(now) !== JSON.stringify(wanted)) faults.push(`${moment}: ${JSON.stringify(now)}, not ${JSON.stringify(wanted)}`);
      };
      expect('at first', await seen(), { view: 'board', board: true, text: false, toggle: 'Pantalla de text' });
      await page.click('#view');
      expect('after the toggle', await seen(), { view: 'text', board: false, text: true, toggle: 'Tauler' });
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      expect('after a reload', await seen(), c.kept
        ? { view: 'text', board: false, text: true, toggle: 'Tauler' }
        : { view: 'board', board: true, text: false, toggle: 'Pantalla de text' });
      return faults;
    }),
  }));
}

// ---- falling pieces ----

// What the page's falling pieces do, watched from inside the page: each
// fall it tells of, with its animations on the cell's picture, a look at
// the picture a third of the way down (paused there, then let go) and
// where the picture is once the fall has finished.
function watchFalls() {
  window.falls = [];
  window.addEventListener('vintorla-fall', ({ detail }) => {
    const cell = document.getElementById(`cell-${detail.column}-${detail.row}`);
    const animations = document.getAnimations().filter((a) => a.effect.target === cell && a.id.startsWith('fall-'));
    const seen = { ...detail, count: animations.length, ids: animations.map((a) => a.id), midway: null, ended: null };
    window.falls.push(seen);
    const picture = animations.find((a) => a.effect.pseudoElement === '::before');
    if (!picture) return;
    const timing = picture.effect.getComputedTiming();
    picture.pause();
    picture.currentTime = timing.delay + timing.activeDuration / 3;
    seen.midway = { translate: getComputedStyle(cell, '::before').translate, opacity: getComputedStyle(cell, '::before').opacity };
    picture.currentTime = 0;
    picture.play();
    Promise.all(animations.map((a) => a.finished)).then(() => {
      seen.ended = {
        translate: getComputedStyle(cell, '::before').translate,
        opacity: getComputedStyle(cell, '::before').opacity,
        piece: cell.classList.contains(detail.side),
        running: document.getAnimations().filter((a) => a.effect.target === cell).length,
      };
    }, () => { seen.ended = 'cancelled'; });
  });
}

const fallsSeen = (page) => page.evaluate(() => window.falls);
const fallsEnded = (page) => page.waitForFunction(() => window.falls.every((fall) => fall.ended !== null));

// A tap on a column: the player's piece falls into its cell, then, after a
// beat, the computer's; each ends in its cell, unmoved. Played again by an
// undo, the moves are shown at once. Where less motion is asked for,
// nothing falls.
const FALL_CASES = [
  { name: 'the player\'s piece, then the computer\'s, fall into their cells; an undo shows its moves at once', reduce: false },
  { name: 'with prefers-reduced-motion: reduce nothing falls', reduce: true },
];

for (const c of FALL_CASES) {
  test(c.name, async (env) => ({
    faults: await withBoardPage(env, {
      init: watchFalls,
    }, async (page) => {
      if (c.reduce) {
        await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
        await page.reload();
        await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      }
      const faults = [];
      for (const line of ['', '1', 'sí', '4']) await tapLine(page, line);
      await waitForTaps(page);
      const { rows } = await drawnBoard(page);
      if (rows[5][3] !== 'O' || rows.join('').replace(/ /g, '').length !== 2) faults.push(`the board after one move: ${JSON.stringify(rows)}`);
      if (c.reduce) {
        const moving = await page.evaluate(() => document.getAnimations().map((a) => a.id));
        const falls = await fallsSeen(page);
        if (falls.length > 0 || moving.length > 0) faults.push(`under reduced motion: falls ${JSON.stringify(falls)}, animations ${JSON.stringify(moving)}`);
        return faults;
      }
      await fallsEnded(page);
      const falls = await fallsSeen(page);
      const sides = falls.map((fall) => fall.side);
      if (JSON.stringify(sides) !== '["human","computer"]') return [...faults, `falls: ${JSON.stringify(falls)}`];
      const [mine, answer] = falls;
      if (mine.column !== 4 || mine.row !== 1) faults.push(`the player's piece fell into ${mine.column},${mine.row}`);
      if (mine.count !== 1 || answer.count !== 2) faults.push(`animations: the player's ${mine.count}, the computer's ${answer.count} (its piece and its "!")`);
      if (!(answer.starts > mine.lands)) faults.push(`the computer's piece starts at ${answer.starts}, before the player's lands at ${mine.lands}`);
      for (const fall of falls) {
        const y = fall.midway && parseFloat(fall.midway.translate.split(' ')[1]);
        if (!(y < 0)) faults.push(`${fall.side}: a third of the way, the piece is at ${JSON.stringify(fall.midway)}, not over its cell`);
        const ended = fall.ended || {};
        if (!(ended.piece && ended.running === 0 && ['none', '0px', '0px 0px'].includes(ended.translate) && ended.opacity === '1')) {
          faults.push(`${fall.side}: at the end of its fall ${JSON.stringify(fall.ended)}`);
        }
      }
      // A second move, taken back: the game is played again to before it,
      // the first move and its answer shown at once.
      await tapLine(page, '3');
      await waitForTaps(page);
      await fallsEnded(page);
      const before = (await fallsSeen(page)).length;
      if (before !== 4) faults.push(`${before} falls after two moves`);
      await page.click('#undo');
      await waitForTaps(page);
      const after = await fallsSeen(page);
      if (after.length !== before) faults.push(`the undo made pieces fall: ${JSON.stringify(after.slice(before))}`);
      return faults;
    }),
  }));
}

// A wide window shows the board alone too, with one button for another
// game at the end; the text screen and both side by side are a tap away,
// the choice kept. No terminal is loaded until the text screen is shown.
for (const viewport of [DESKTOP, SIZES[6]]) {
  test(`${viewport.name}: the board alone at first, the text screen or both a tap away, kept`, async (env) => ({
    faults: await withBoardPage(env, { viewport }, async (page) => {
      const faults = [];
      const seen = async () => page.evaluate(() => {
        const shown = (element) => {
          const box = element.getBoundingClientRect();
          return box.width > 10 && box.height > 10 && !element.closest('[inert]');
        };
        const words = window.vintorla.words[window.vintorla.language()];
        const again = Array.from(document.querySelectorAll('button')).filter((button) => shown(button) &&
          [words.texts.again, words.enterAgain].includes(button.textContent.trim())).length;
        return {
          view: window.vintorla.view(),
          board: shown(document.getElementById('board')),
          text: shown(document.getElementById('text')),
          terminal: document.querySelector('.xterm-screen') !== null,
          again,
        };
      });
      const expect = (moment, now, wanted) => {
        if (JSON.stringify(now) !== JSON.stringify(wanted)) faults.push(`${moment}: ${JSON.stringify(now)}, not ${JSON.stringify(wanted)}`);
      };
      // From the title, or from the level question where another game
      // starts (the page answers the title itself).
      const ended = async (lines = ['', '1', 'sí', '0']) => {
        for (const line of lines) await tapLine(page, line);
        await page.waitForFunction(() => window.vintorla.status() !== null);
      };
      const again = async () => {
        await page.waitForFunction(() => window.vintorla.takesTaps());
        await page.click('#again');
        await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
      };
      const atTitle = { view: 'board', board: true, text: false, terminal: false, again: 0 };
      expect('at first', await seen(), atTitle);
      await ended();
      expect('at the end', await seen(), { ...atTitle, again: 1 });
      await again();
      await page.click('#view');
      await page.waitForSelector('.xterm-screen');
      expect('the text screen chosen', await seen(), { view: 'text', board: false, text: true, terminal: true, again: 0 });
      await page.click('#both');
      await ended(['1', 'sí', '0']);
      expect('both chosen, at the end', await seen(), { view: 'both', board: true, text: true, terminal: true, again: 1 });
      await page.reload();
      await page.waitForFunction(() => window.vintorla !== undefined && window.vintorla.reading());
      await page.waitForSelector('.xterm-screen');
      expect('after a reload', await seen(), { view: 'both', board: true, text: true, terminal: true, again: 0 });
      await page.click('#both');
      expect('both left', await seen(), { ...atTitle, terminal: true });
      return faults;
    }),
  }));
}

// The page starts without making the browser lay it out before its first
// frame: nothing it reads during start-up needs the layout (it is read
// once the browser has laid the page out), at every size.
function watchLayoutReads() {
  window.layoutReads = [];
  window.layoutShifts = [];
  new PerformanceObserver((list) => {
    for (const shift of list.getEntries()) {
      window.layoutShifts.push(`${shift.value.toFixed(3)}: ${shift.sources.map((source) => (source.node ? source.node.id || source.node.nodeName : '?')).join(', ')}`);
    }
  }).observe({ type: 'layout-shift', buffered: true });
  let framed = false;
  requestAnimationFrame(() => { framed = true; });
  const watch = (owner, name, kind) => {
    const described = Object.getOwnPropertyDescriptor(owner, name);
    const note = () => {
      if (!framed) window.layoutReads.push(`${name}: ${new Error().stack.split('\n')[3].trim()}`);
    };
    if (kind === 'get') {
      Object.defineProperty(owner, name, { ...described, get() { note(); return described.get.call(this); } });
    } else {
      Object.defineProperty(owner, name, { ...described, value(...args) { note(); return described.value.apply(this, args); } });
    }
  };
  for (const name of ['clientWidth', 'clientHeight', 'scrollWidth', 'scrollHeight', 'scrollTop']) watch(Element.prototype, name, 'get');
  for (const name of ['offsetWidth', 'offsetHeight', 'offsetTop', 'offsetLeft']) watch(HTMLElement.prototype, name, 'get');
  for (const name of ['getBoundingClientRect', 'getClientRects']) watch(Element.prototype, name, 'value');
  watch(window, 'getComputedStyle', 'value');
}

for (const viewport of [PHONE, DESKTOP]) {
  for (const view of ['board', 'text']) {
    test(`${viewport.name}, ${view} chosen: no layout read during start-up, nothing moves once shown`, async (env) => ({
      faults: await withBoardPage(env, { viewport, stored: { 'vintorla.view': view }, init: watchLayoutReads }, async (page) => {
        if (view === 'text') await page.waitForSelector('.xterm-screen');
        await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
        const { reads, shifts } = await page.evaluate(() => ({ reads: window.layoutReads, shifts: window.layoutShifts }));
        return [...reads.map((read) => `read before the first frame: ${read}`), ...shifts.map((shift) => `a layout shift: ${shift}`)];
      }),
    }));
  }
}

// The text screen shown only after two games played on the board holds
// what it holds when shown from the start, line for line.
test('the text screen shown late holds what it would have held from the start', async (env) => {
  const screens = {};
  const faults = [];
  for (const view of ['board', 'both']) {
    faults.push(...await withBoardPage(env, { viewport: DESKTOP, stored: { 'vintorla.view': view } }, async (page) => {
      for (const line of ['', '1', 'sí', '4', '4', '0']) await tapLine(page, line);
      await page.waitForFunction(() => window.vintorla.status() !== null && window.vintorla.takesTaps());
      await page.click(view === 'board' ? '#again' : '#columns button[data-line=""]');
      await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
      // "Una altra partida" answers the title itself; the text screen's
      // button leaves it to the player.
      for (const line of view === 'board' ? ['2', 'no', '3'] : ['', '2', 'no', '3']) await tapLine(page, line);
      await waitForTaps(page);
      const shownBefore = await page.evaluate(() => document.querySelector('.xterm-screen') !== null);
      if (view === 'board') {
        if (shownBefore) return ['the terminal is there before the text screen is shown'];
        await page.click('#both');
        await page.waitForSelector('.xterm-screen');
      }
      await page.evaluate(() => window.vintorla.screenSettled());
      await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
      screens[view] = await page.evaluate(() => ({
        lines: window.vintorla.screen(),
        // What xterm has drawn of the rows in view.
        drawn: Array.from(document.querySelectorAll('.xterm-rows > div'), (row) => row.textContent.trimEnd()),
      }));
      return [];
    }));
  }
  const late = screens.board;
  const early = screens.both;
  if (late && early) {
    if (JSON.stringify(late.lines) !== JSON.stringify(early.lines)) {
      faults.push(`the screen's lines differ: shown late ${JSON.stringify(late.lines.slice(-12))}, from the start ${JSON.stringify(early.lines.slice(-12))}`);
    }
    for (const [name, shown] of [['shown late', late], ['from the start', early]]) {
      const inView = shown.lines.slice(-shown.drawn.length).map((line) => line.trimEnd());
      if (JSON.stringify(shown.drawn) !== JSON.stringify(inView)) {
        faults.push(`${name}, xterm has drawn ${JSON.stringify(shown.drawn.slice(-6))}, not ${JSON.stringify(inView.slice(-6))}`);
      }
    }
    if (!late.lines.some((line) => line.includes('En quina columna tires?'))) faults.push(`no column question on the screen: ${JSON.stringify(late.lines.slice(-5))}`);
  }
  return { faults };
});

// What xterm has drawn in view against the last lines it holds.
const drawnIsLatest = (page) => page.evaluate(async () => {
  await window.vintorla.screenSettled();
  await new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); });
  const drawn = Array.from(document.querySelectorAll('.xterm-rows > div'), (row) => row.textContent.trimEnd());
  const latest = window.vintorla.screen().slice(-drawn.length).map((line) => line.trimEnd());
  const last = (lines) => JSON.stringify(lines.filter((line) => line !== '').slice(-2));
  return JSON.stringify(drawn) === JSON.stringify(latest) ? null : `drawn ends ${last(drawn)}, the latest lines ${last(latest)}`;
});

// The text screen follows the game after "Una altra partida". The new
// game's reset shrinks the terminal's scroll area, and the browser's scroll
// event from it may come only once the game has written more than a
// screen (a slow phone): played here by scrolling the terminal's box as
// the browser does, with no gesture of the player's, both at once and
// with the CPU six times slower. The player's own scroll back stays.
test('the text screen follows the game after another game, its own scroll back kept', async (env) => ({
  faults: await withBoardPage(env, { viewport: DESKTOP, stored: { 'vintorla.view': 'both' } }, async (page) => {
    const faults = [];
    await page.waitForSelector('.xterm-screen');
    await page.emulateCPUThrottling(6);
    for (const line of ['', '1', 'sí', '4']) await tapLine(page, line);
    for (let game = 1; game <= 3; ++game) {
      await tapLine(page, '0');
      await page.waitForFunction(() => window.vintorla.status() !== null && window.vintorla.takesTaps());
      await page.click('#columns button[data-line=""]');
      await page.waitForFunction(() => window.vintorla.status() === null && window.vintorla.reading());
      for (const line of ['', '1', 'sí', '4']) await tapLine(page, line);
      await waitForTaps(page);
      // The scroll event of the reset, late.
      await page.$eval('.xterm-viewport', (box) => { box.scrollTop = 0; });
      const scrolled = await drawnIsLatest(page);
      if (scrolled !== null) faults.push(`game ${game + 1}: the text screen left the game: ${scrolled}`);
      await tapLine(page, '3');
      await waitForTaps(page);
      const late = await drawnIsLatest(page);
      if (late !== null) faults.push(`game ${game + 1}: the text screen does not follow the game: ${late}`);
    }
    await page.emulateCPUThrottling(1);
    const box = await page.$eval('.xterm-screen', (screen) => screen.getBoundingClientRect().toJSON());
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: -2000 });
    await tapLine(page, '5');
    await waitForTaps(page);
    if (await drawnIsLatest(page) !== null) faults.push('a tap did not bring the text screen back to the game');
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: -2000 });
    if (await drawnIsLatest(page) === null) faults.push('the wheel did not scroll the text screen back');
    return faults;
  }),
}));

// Every size, in the light look and the dark: the board, its answers and
// its controls (the advice's and the record's) in view together, with no
// empty band between the rows under the board, nothing cut off, no
// sideways scroll, every control 44 by 44 pixels or more; axe finds
// nothing; pictures of the title, the middle of a game and its end.
const BAND_PX = 40;
for (const scheme of ['light', 'dark']) for (const viewport of SIZES) {
  const look = scheme === 'dark' ? '-dark' : '';
  test(`${viewport.name}${scheme === 'dark' ? ', dark' : ''}: layout, controls and axe at the title, mid-game and the end`, async (env) => ({
    faults: await withBoardPage(env, { viewport, scheme }, async (page) => {
      const faults = [];
      // The page's policy runs no script added to it: axe comes in through
      // the browser's own channel.
      await page.evaluate(fs.readFileSync(AXE, 'utf8'));
      const check = async (moment) => {
        // The pieces in their cells, not on their way.
        await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
        await page.screenshot({ path: path.join(screensDir, `board-${viewport.name}-${moment}${look}.png`) });
        const seen = await page.evaluate(() => {
          const visible = (element) => {
            const box = element.getBoundingClientRect();
            return box.width > 0 && box.height > 0 && !element.closest('[inert]') && getComputedStyle(element).visibility !== 'hidden';
          };
          const box = (element) => element.getBoundingClientRect().toJSON();
          const controls = Array.from(document.querySelectorAll('#play button, header button, #undo, #share'))
            .filter(visible).map((button) => ({ name: button.textContent.trim(), box: box(button) }));
          const columns = [];
          for (let column = 1; column <= 7; ++column) {
            const top = document.getElementById(`cell-${column}-6`).getBoundingClientRect();
            const bottom = document.getElementById(`cell-${column}-1`).getBoundingClientRect();
            columns.push({ name: `column ${column}`, box: { left: top.left, right: top.right, top: top.top, bottom: bottom.bottom, width: top.width, height: bottom.bottom - top.top } });
          }
          // The lines kept for the advice's words and the end's, rows of
          // their own under the board.
          const lines = ['advice-line', 'outcome-line'].map((id) => document.getElementById(id))
            .filter(visible).map((line) => box(line));
          return {
            controls,
            lines,
            columns,
            board: box(document.getElementById('board')),
            width: document.documentElement.clientWidth,
            scrollWidth: document.documentElement.scrollWidth,
            height: window.innerHeight,
            view: window.vintorla.view(),
          };
        });
        if (seen.view === 'text') faults.push(`${moment}: the board is not shown`);
        if (seen.scrollWidth > seen.width) faults.push(`${moment}: the page scrolls sideways (${seen.scrollWidth} > ${seen.width})`);
        const inView = (name, b) => {
          if (b.left < 0 || b.top < 0 || b.right > seen.width + 0.5 || b.bottom > seen.height + 0.5) {
            faults.push(`${moment}: ${name} is not all in view: ${JSON.stringify(b)}`);
          }
        };
        inView('the board', seen.board);
        // Under the board, row after row with no empty band between.
        const under = [...seen.controls.map((control) => control.box), ...seen.lines]
          .filter((b) => b.left < seen.board.right && b.right > seen.board.left && b.top >= seen.board.bottom - 1)
          .sort((a, b) => a.top - b.top);
        let reached = seen.board.bottom;
        for (const b of under) {
          if (b.top - reached > BAND_PX) faults.push(`${moment}: an empty band of ${(b.top - reached).toFixed(0)} px over ${JSON.stringify(b)}`);
          reached = Math.max(reached, b.bottom);
        }
        for (const control of [...seen.controls, ...seen.columns]) {
          if (control.box.width < 44 || control.box.height < 44) {
            faults.push(`${moment}: ${control.name} is ${control.box.width.toFixed(1)}x${control.box.height.toFixed(1)}`);
          }
          inView(control.name, control.box);
        }
        const found = await page.evaluate(async () => (await window.axe.run(document)).violations
          .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
        console.log(`     axe ${viewport.name}${look} ${moment}: ${found.length} violations`);
        faults.push(...found.map((v) => `${moment}: axe ${v}`));
      };
      await check('title');
      for (const line of ['', '2', 'no', '4', '4', '3']) await tapLine(page, line);
      await waitForTaps(page);
      await check('mid-game');
      await tapLine(page, '0');
      await page.waitForFunction(() => window.vintorla.status() !== null);
      await check('end');
      return faults;
    }),
  }));
}

// How the page's own words and its controls look, at a phone's size and a
// desktop's: an interface type that is not monospace (the text screen's
// is), a heading as large as the window allows, "0" a quiet control (no
// fill, no colour of its own) where the other answers are buttons, and
// nothing lit by a tap: no highlight box, no hover left on the answer
// tapped.
async function pageLook(page) {
  return page.evaluate(() => {
    const widths = (element) => {
      const style = getComputedStyle(element);
      const context = document.createElement('canvas').getContext('2d');
      context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      return { i: context.measureText('iiiiiiiiii').width, m: context.measureText('MMMMMMMMMM').width };
    };
    const heading = document.querySelector('h1');
    const end = document.querySelector('#columns button[data-line="0"]');
    const level = document.querySelector('#columns button[data-line="1"]');
    return {
      heading: { ...widths(heading), size: parseFloat(getComputedStyle(heading).fontSize) },
      screen: widths(document.querySelector('.xterm-rows') || document.getElementById('terminal')),
      screenFamily: getComputedStyle(document.querySelector('.xterm-rows')).fontFamily,
      end: { color: getComputedStyle(end).color, background: getComputedStyle(end).backgroundColor },
      level: { background: getComputedStyle(level).backgroundColor },
      highlight: [document.querySelector('#board .head'), document.querySelector('#board .cell'), level]
        .map((element) => getComputedStyle(element).webkitTapHighlightColor),
    };
  });
}

const LOOK_SIZES = [PHONE, SIZES[6]];
test('the page\'s words in an interface type, the heading sized to the window, "0" quiet, nothing lit by a tap', async (env) => {
  const faults = [];
  const sizes = [];
  for (const viewport of LOOK_SIZES) {
    faults.push(...await withBoardPage(env, { viewport, stored: { 'vintorla.view': 'text' } }, async (page) => {
      const found = [];
      const look = await pageLook(page);
      sizes.push(look.heading.size);
      if (look.heading.i > look.heading.m * 0.6) found.push(`${viewport.name}: the heading's type is monospace: ${JSON.stringify(look.heading)}`);
      if (!/monospace/.test(look.screenFamily)) found.push(`${viewport.name}: the text screen's type is ${look.screenFamily}`);
      if (look.highlight.some((color) => color !== 'rgba(0, 0, 0, 0)')) found.push(`${viewport.name}: a tap lights ${JSON.stringify(look.highlight)}`);
      for (const line of ['', '2', 'no']) await tapLine(page, line);
      await waitForTaps(page);
      const at = await pageLook(page);
      const [r, g, b, a = 1] = at.end.background.match(/[\d.]+/g).map(Number);
      const [cr, cg, cb] = at.end.color.match(/[\d.]+/g).map(Number);
      if (a !== 0 || at.level.background === at.end.background) found.push(`${viewport.name}: "0" is filled: ${at.end.background} (r ${r} g ${g} b ${b})`);
      if (cr !== cg || cg !== cb) found.push(`${viewport.name}: "0" is coloured ${at.end.color}`);
      if (viewport.hasTouch) {
        // A finger on the answer "4": once the game asks again, the button
        // under it looks as the others do.
        const box = await page.$eval('#columns button[data-line="4"]', (button) => button.getBoundingClientRect().toJSON());
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        await waitForTaps(page);
        const colours = await page.evaluate(() => ['3', '4'].map((line) => {
          const style = getComputedStyle(document.querySelector(`#columns button[data-line="${line}"]`));
          return `${style.color} on ${style.backgroundColor}`;
        }));
        if (colours[0] !== colours[1]) found.push(`${viewport.name}: the tapped answer stays lit: ${colours[1]}, the others ${colours[0]}`);
      }
      return found;
    }));
  }
  if (!(sizes[1] > sizes[0])) faults.push(`the heading is ${sizes[0]} px on a phone and ${sizes[1]} px on a wide screen`);
  return { faults };
});

// The look follows the system's: paper and dark words where it asks for
// light, black where it asks for dark; the text screen is black in both.
const SCHEMES = [{ scheme: 'light', light: true }, { scheme: 'dark', light: false }];
test('the page is light or dark as prefers-color-scheme asks, its text screen black in both', async (env) => {
  const faults = [];
  for (const c of SCHEMES) {
    faults.push(...await withBoardPage(env, { viewport: SIZES[5], scheme: c.scheme, stored: { 'vintorla.view': 'both' } }, async (page) => {
      await page.waitForSelector('.xterm-viewport');
      const colours = await page.evaluate(() => {
        const luminance = (colour) => {
          const [r, g, b] = colour.match(/[\d.]+/g).map(Number);
          return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
        };
        return {
          page: luminance(getComputedStyle(document.body).backgroundColor),
          words: luminance(getComputedStyle(document.querySelector('#how li')).color),
          screen: luminance(getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor),
        };
      });
      const looksLight = colours.page > 0.8 && colours.words < 0.3;
      const looksDark = colours.page < 0.1 && colours.words > 0.5;
      if (c.light ? !looksLight : !looksDark) return [`${c.scheme}: page ${colours.page.toFixed(2)}, words ${colours.words.toFixed(2)}`];
      return colours.screen === 0 ? [] : [`${c.scheme}: the text screen's background is ${colours.screen.toFixed(2)}`];
    }));
  }
  return { faults };
});

// ---- running ----

fs.mkdirSync(screensDir, { recursive: true });
runTestsOrSay('board tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

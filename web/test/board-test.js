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
const { BOARD_SIZES, runTestsOrSay, testArguments, testList, typeKeys, withPage } = require('./driver.js');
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
function withBoardPage(env, { viewport = PHONE, stored = {}, init = null } = {}, body) {
  return withPage(env, async (page) => {
    await page.setViewport(viewport);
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
  { name: 'level-4-draw', viewport: DESKTOP },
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

// A full column: shown full, and neither a tap nor Enter on it reaches the
// game; typed into the text screen, the game refuses it and that is said.
test('a full column is shown full and cannot be played from the board', async (env) => {
  const transcript = loadTranscript('full-column');
  const lines = transcript.input.toString('latin1').split('\n');
  const column = Number(lines[3]);
  return {
    faults: await withBoardPage(env, { viewport: DESKTOP, stored: { 'vintorla.view': 'both' } }, async (page) => {
      const faults = [];
      for (const line of ['', lines[1], 'sí']) await tapLine(page, line);
      for (let i = 0; i < 6; ++i) {
        const { full } = await drawnBoard(page);
        if (full.includes(column)) break;
        await tapLine(page, String(column));
      }
      await waitForTaps(page);
      const before = await drawnBoard(page);
      if (!before.full.includes(column)) return [`column ${column} is not shown full: ${JSON.stringify(before.rows)}`];
      const bytes = await page.evaluate(() => window.vintorla.output().length);
      await tapColumn(page, column);
      await page.focus('#board');
      for (let i = 0; i < 7; ++i) await page.keyboard.press('ArrowLeft');
      for (let i = 1; i < column; ++i) await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Space');
      await new Promise((resolve) => { setTimeout(resolve, 500); });
      const after = await page.evaluate(() => window.vintorla.output().length);
      if (after !== bytes) faults.push(`a tap or a key on the full column reached the game (${after - bytes} bytes more)`);
      await page.focus('.xterm-helper-textarea');
      await typeKeys(page, `${column}\n0\n`);
      const said = await spokenLines(page);
      if (!said.includes(`La columna ${column} és plena.`)) faults.push(`not said that the column is full: ${JSON.stringify(said.slice(-5))}`);
      return faults;
    }),
  };
});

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
      const ended = async () => {
        for (const line of ['', '1', 'sí', '0']) await tapLine(page, line);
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
      await ended();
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
      for (const line of ['', '2', 'no', '3']) await tapLine(page, line);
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

// Every size: the board and its answers in view together, nothing cut off,
// no sideways scroll, every control 44 by 44 pixels or more; axe finds
// nothing; pictures of the title, the middle of a game and its end.
for (const viewport of SIZES) {
  test(`${viewport.name}: layout, controls and axe at the title, mid-game and the end`, async (env) => ({
    faults: await withBoardPage(env, { viewport }, async (page) => {
      const faults = [];
      // The page's policy runs no script added to it: axe comes in through
      // the browser's own channel.
      await page.evaluate(fs.readFileSync(AXE, 'utf8'));
      const check = async (moment) => {
        await page.screenshot({ path: path.join(screensDir, `board-${viewport.name}-${moment}.png`) });
        const look = await page.evaluate(() => {
          const visible = (element) => {
            const box = element.getBoundingClientRect();
            return box.width > 0 && box.height > 0 && !element.closest('[inert]') && getComputedStyle(element).visibility !== 'hidden';
          };
          const box = (element) => element.getBoundingClientRect().toJSON();
          const controls = Array.from(document.querySelectorAll('#play button, header button'))
            .filter(visible).map((button) => ({ name: button.textContent.trim(), box: box(button) }));
          const columns = [];
          for (let column = 1; column <= 7; ++column) {
            const top = document.getElementById(`cell-${column}-6`).getBoundingClientRect();
            const bottom = document.getElementById(`cell-${column}-1`).getBoundingClientRect();
            columns.push({ name: `column ${column}`, box: { left: top.left, right: top.right, top: top.top, bottom: bottom.bottom, width: top.width, height: bottom.bottom - top.top } });
          }
          return {
            controls,
            columns,
            board: box(document.getElementById('board')),
            width: document.documentElement.clientWidth,
            scrollWidth: document.documentElement.scrollWidth,
            height: window.innerHeight,
            view: window.vintorla.view(),
          };
        });
        if (look.view === 'text') faults.push(`${moment}: the board is not shown`);
        if (look.scrollWidth > look.width) faults.push(`${moment}: the page scrolls sideways (${look.scrollWidth} > ${look.width})`);
        const inView = (name, b) => {
          if (b.left < 0 || b.top < 0 || b.right > look.width + 0.5 || b.bottom > look.height + 0.5) {
            faults.push(`${moment}: ${name} is not all in view: ${JSON.stringify(b)}`);
          }
        };
        inView('the board', look.board);
        for (const control of [...look.controls, ...look.columns]) {
          if (control.box.width < 44 || control.box.height < 44) {
            faults.push(`${moment}: ${control.name} is ${control.box.width.toFixed(1)}x${control.box.height.toFixed(1)}`);
          }
          inView(control.name, control.box);
        }
        const found = await page.evaluate(async () => (await window.axe.run(document)).violations
          .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
        console.log(`     axe ${viewport.name} ${moment}: ${found.length} violations`);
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

// ---- running ----

fs.mkdirSync(screensDir, { recursive: true });
runTestsOrSay('board tests', tests, { siteDir, artifactsDir, wholeRunMs: WHOLE_RUN_MS });

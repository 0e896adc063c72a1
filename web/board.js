// The board as the game's events leave it: 7 columns of 6 cells, drawn with
// the page's elements so that every cell can say what it holds. The human's
// pieces are circles, the computer's diamonds; the computer's last move
// carries a "!" as on the text screen, and the winning four a white centre.
// A tap or click anywhere in a column, or Enter or Space on the column that
// the arrow keys have chosen, asks to play it; a full column cannot be.
'use strict';

self.vintorlaPage = self.vintorlaPage || {};
self.vintorlaPage.board = (() => {
  const COLUMNS = 7;
  const ROWS = 6;

  function create(grid, { play }) {
    let words = null;
    let tappable = false;
    let cursor = 4;
    const pieces = [];  // pieces[column][row]: null, 'human' or 'computer'
    const won = new Set();
    let last = null;    // the computer's last move, as "column,row"
    let hinted = null;  // the column the hint marks, its landing cell a ghost
    const cells = [];   // cells[column][row]
    const heads = [];

    // The column numbers stand over the board, out of the grid's rows: each
    // cell says its own column.
    const headRow = document.createElement('div');
    headRow.className = 'heads';
    headRow.setAttribute('aria-hidden', 'true');
    for (let column = 1; column <= COLUMNS; ++column) {
      const head = document.createElement('div');
      head.className = 'head';
      head.dataset.column = String(column);
      head.textContent = String(column);
      headRow.appendChild(head);
      heads[column] = head;
      pieces[column] = [];
      cells[column] = [];
    }
    grid.appendChild(headRow);
    for (let row = ROWS; row >= 1; --row) {
      const line = document.createElement('div');
      line.setAttribute('role', 'row');
      line.className = 'row';
      for (let column = 1; column <= COLUMNS; ++column) {
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.className = 'cell';
        cell.id = `cell-${column}-${row}`;
        cell.dataset.column = String(column);
        cell.dataset.row = String(row);
        line.appendChild(cell);
        cells[column][row] = cell;
        pieces[column][row] = null;
      }
      grid.appendChild(line);
    }

    const height = (column) => pieces[column].filter((piece) => piece !== null).length;
    const isFull = (column) => height(column) === ROWS;

    function label(column, row) {
      const piece = pieces[column][row];
      const parts = [piece === null ? words.empty : words[piece]];
      const at = `${column},${row}`;
      if (at === last) parts.push(words.lastMove);
      if (won.has(at)) parts.push(words.winning);
      if (column === hinted && row === height(column) + 1) parts.push(words.hintHere);
      return words.cell(column, row, parts.join(', '));
    }

    function drawCell(column, row) {
      const cell = cells[column][row];
      const piece = pieces[column][row];
      const at = `${column},${row}`;
      cell.classList.toggle('human', piece === 'human');
      cell.classList.toggle('computer', piece === 'computer');
      cell.classList.toggle('last', at === last);
      cell.classList.toggle('won', won.has(at));
      cell.classList.toggle('hinted', column === hinted);
      cell.classList.toggle('ghost', column === hinted && row === height(column) + 1);
      if (words) cell.setAttribute('aria-label', label(column, row));
    }

    function drawColumn(column) {
      for (let row = 1; row <= ROWS; ++row) drawCell(column, row);
      const full = isFull(column);
      heads[column].classList.toggle('full', full);
      heads[column].classList.toggle('hinted', column === hinted);
      heads[column].classList.toggle('last', last !== null && last.startsWith(`${column},`));
      for (let row = 1; row <= ROWS; ++row) cells[column][row].classList.toggle('full', full);
    }

    // The keyboard's cell: where the column's next piece would land, or its
    // top when it is full.
    function showCursor() {
      for (let column = 1; column <= COLUMNS; ++column) {
        for (let row = 1; row <= ROWS; ++row) cells[column][row].classList.toggle('cursor', column === cursor);
      }
      const row = Math.min(height(cursor) + 1, ROWS);
      grid.setAttribute('aria-activedescendant', cells[cursor][row].id);
    }

    function drawAll() {
      for (let column = 1; column <= COLUMNS; ++column) drawColumn(column);
      showCursor();
    }

    function ask(column, pointer) {
      if (!tappable || isFull(column)) return;
      play(column, pointer);
    }

    grid.addEventListener('click', (event) => {
      const target = event.target.closest('[data-column]');
      if (!target) return;
      cursor = Number(target.dataset.column);
      showCursor();
      // The second click of a double click is the same tap.
      if (event.detail > 1) return;
      ask(cursor, event.detail > 0);
    });

    grid.addEventListener('keydown', (event) => {
      const moves = { ArrowLeft: cursor - 1, ArrowRight: cursor + 1, Home: 1, End: COLUMNS };
      if (event.key in moves) {
        cursor = Math.min(COLUMNS, Math.max(1, moves[event.key]));
        showCursor();
      } else if (event.key === 'Enter' || event.key === ' ') {
        if (!event.repeat) ask(cursor, false);
      } else {
        return;
      }
      event.preventDefault();
    });

    return {
      setWords(next) {
        words = next;
        drawAll();
      },
      // Only at the column question.
      setTappable(on) {
        tappable = on;
        grid.classList.toggle('tappable', on);
      },
      clear() {
        for (let column = 1; column <= COLUMNS; ++column) pieces[column].fill(null);
        won.clear();
        last = null;
        hinted = null;
        cursor = 4;
        drawAll();
      },
      drop({ side, column, row }) {
        pieces[column][row] = side;
        if (side === 'computer') {
          const before = last;
          last = `${column},${row}`;
          if (before !== null) drawColumn(Number(before.split(',')[0]));
        }
        drawColumn(column);
        showCursor();
      },
      win(winning) {
        for (const { column, row } of winning) won.add(`${column},${row}`);
        for (const { column } of winning) drawColumn(column);
      },
      // The hint's column marked (null: none).
      hint(column) {
        const before = hinted;
        hinted = column;
        if (before !== null) drawColumn(before);
        if (column !== null) drawColumn(column);
      },
      isFull,
    };
  }

  return { create, COLUMNS, ROWS };
})();

// What a screen reader hears: the game's lines as it writes them, in a log,
// and sentences saying what happened, from the game's events. While the
// board is on the screen its cells say the position, so the text board's
// drawing (its bars, dashes, column numbers and "!") is left out of the log.
const SPOKEN_LINES = 120;

// Where a winning line lies, from its four cells (left to right, then
// bottom to top): in one row, in one column, or on a diagonal.
function whereLine(words, cells) {
  const first = cells[0];
  const lastCell = cells[cells.length - 1];
  if (first.row === lastCell.row) return words.inRow(first.row, first.column, lastCell.column);
  if (first.column === lastCell.column) return words.inColumn(first.column, first.row, lastCell.row);
  return words.inDiagonal(first, lastCell);
}

// The sentence for an event, or null for one that says nothing.
export function sentence(words, event) {
  switch (event.type) {
    case 'drop':
      return (event.side === 'human' ? words.humanDrop : words.computerDrop)(event.column, event.row);
    case 'full':
      return words.full(event.column);
    case 'end':
      if (event.result === 'humanWon') return words.humanWon(whereLine(words, event.cells));
      if (event.result === 'computerWon') return words.computerWon(whereLine(words, event.cells));
      if (event.result === 'draw') return words.draw;
      return words.gameEnded;
    default:
      return null;
  }
}

// The mark over the text board says its column by where it stands, which
// a screen reader does not tell: the column is said after it.
const MARK_ROW = /^ {7}(?: {4})*!$/;
// A line of the text board's drawing: only bars, dashes, pieces, the
// column numbers and the mark.
const DRAWING = /^[ |\-OX!1-7]*[|\-!][ |\-OX!1-7]*$|^ *1 {3}2 {3}3 {3}4 {3}5 {3}6 {3}7$/;

export function createLog(element, { boardShown }) {
  let partLine = '';

  function add(text) {
    const p = document.createElement('p');
    p.textContent = text;
    element.appendChild(p);
    while (element.childElementCount > SPOKEN_LINES) element.firstElementChild.remove();
  }

  function line(raw, words) {
    const untrimmed = raw.replace(/\r/g, '').trimEnd();
    const text = untrimmed.trim();
    if (text === '') return;
    if (boardShown()) {
      if (!DRAWING.test(untrimmed)) add(text);
    } else {
      add(MARK_ROW.test(untrimmed) ? `! (${words.markColumn} ${(untrimmed.length - 4) / 4})` : text);
    }
  }

  return {
    // The game's output, whole lines at a time.
    write(text, words) {
      const lines = (partLine + text).split('\n');
      partLine = lines.pop();
      for (const raw of lines) line(raw, words);
    },
    // What was written before the event is said before it.
    event(event, words) {
      const said = sentence(words, event);
      if (said === null) return;
      if (partLine !== '') {
        line(partLine, words);
        partLine = '';
      }
      add(said);
    },
    // The page's own words, after what the game wrote before them.
    say(text, words) {
      if (partLine !== '') {
        line(partLine, words);
        partLine = '';
      }
      add(text);
    },
    finish(words) { this.write('\n', words); },
    clear() {
      element.replaceChildren();
      partLine = '';
    },
  };
}


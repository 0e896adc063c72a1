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

// The game's lines are held until its next event, which comes before it
// waits for the player: an end's own lines (its words and last board) are
// then said as the end's one sentence. A re-run of a game (an undo, a
// shared game played on) is hushed: none of what it writes or tells is
// said, only the line it ends with.
export function createLog(element, { boardShown }) {
  let partLine = '';
  let held = [];
  let hushed = false;

  function add(text) {
    if (hushed) return;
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
      if (!DRAWING.test(untrimmed)) held.push({ text, drawing: false });
    } else if (MARK_ROW.test(untrimmed)) {
      held.push({ text: `! (${words.markColumn} ${(untrimmed.length - 4) / 4})`, drawing: true });
    } else {
      held.push({ text, drawing: DRAWING.test(untrimmed) });
    }
  }

  // What the game wrote so far said; at a won or drawn end, its own words
  // for it are left to the end's sentence.
  function flush(words, ending = false) {
    if (partLine !== '') {
      line(partLine, words);
      partLine = '';
    }
    for (const each of held) if (!ending || each.drawing) add(each.text);
    held = [];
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
      const ending = event.type === 'end' && ['humanWon', 'computerWon', 'draw'].includes(event.result);
      flush(words, ending);
      if (said !== null) add(said);
    },
    // The page's own words, after what the game wrote before them.
    say(text, words) {
      flush(words);
      add(text);
    },
    finish(words) { flush(words); },
    // The game waits for the player: its whole lines are all said.
    waiting() {
      for (const each of held) add(each.text);
      held = [];
    },
    clear() {
      element.replaceChildren();
      partLine = '';
      held = [];
      hushed = false;
    },
    // A re-run: what it says is dropped until resume(text) says its one line.
    hush() {
      partLine = '';
      held = [];
      hushed = true;
    },
    resume(text) {
      partLine = '';
      held = [];
      hushed = false;
      add(text);
    },
  };
}

// The answers a tap can give: the buttons of the question the game asks,
// placed under the text screen's columns or beside the board; a tap taken
// once per question; and the page's own question before a game is lost.
import { decode } from './line-discipline.js';

// A second tap this soon after one taken is the same tap (a double tap),
// even when the game has asked again in between. Keys are never doubled
// so: a player pressing Enter twice means it.
const DOUBLE_TAP_MS = 400;

// Taps are taken once per question: the first opens nothing more until
// the game asks again.
export function createGate() {
  let open = false;
  let lastTaken = -Infinity;
  return {
    open() { open = true; },
    close() { open = false; },
    ready: () => open && performance.now() - lastTaken >= DOUBLE_TAP_MS,
    take(pointer) {
      const now = performance.now();
      if (!open || (pointer && now - lastTaken < DOUBLE_TAP_MS)) return false;
      open = false;
      lastTaken = now;
      return true;
    },
  };
}

// Which buttons each question shows, by the line each one types.
const SHOWN = {
  enter: (line) => line === '',
  end: (line) => line === '',
  yesno: (line, yes) => line === yes || line === 'no',
  level: (line) => /^[1-4]$/.test(line),
  columns: (line) => /^[0-7]$/.test(line),
};

// Under the text screen: each column's button centred under its column
// of the board, in one row when they are 44 pixels wide with room
// between, else odd and even columns in two rows. "0" stands well to
// the right, away from "7". The levels share the board's width in one
// row. Beside the board the buttons flow in a row (the board takes the
// columns): the style sheet places them.
function placeUnder(pad, buttons, { question, words }, size) {
  const cell = size.width / size.cols;
  // What the page shows of the text screen: where it scrolls in its box
  // (a 320-pixel phone), the buttons keep to the part in view.
  const shown = Math.min(size.width, size.room);
  const pitch = 4 * cell;
  const oneRow = pitch >= 48;
  const width = Math.min(oneRow ? pitch - 4 : 2 * pitch - 8, 64);
  const high = 46;
  const rowStep = high + 6;
  const boardLeft = 5 * cell;
  const boardWidth = 29 * cell;
  const centre = (column) => (7.5 + 4 * (column - 1)) * cell;
  const place = (button, left, top, w) => {
    button.style.left = `${left}px`;
    button.style.top = `${top}px`;
    button.style.width = `${w}px`;
    button.style.height = `${high}px`;
  };
  for (const button of buttons) {
    const line = button.dataset.line;
    if (line === '') {
      place(button, boardLeft, 0, Math.max(boardWidth, shown - boardLeft - cell));
    } else if (line === words.yes || line === 'no') {
      const half = (boardWidth - 8) / 2;
      place(button, line === words.yes ? boardLeft : boardLeft + half + 8, 0, half);
    } else if (line === '0') {
      const w = 64;
      const left = Math.min(shown - w, centre(7) + width / 2 + 16);
      place(button, left, oneRow ? 0 : rowStep, w);
    } else if (question === 'level') {
      const w = (boardWidth - 3 * 8) / 4;
      place(button, boardLeft + (Number(line) - 1) * (w + 8), 0, w);
    } else {
      const column = Number(line);
      const row = oneRow || column % 2 === 1 ? 0 : 1;
      place(button, centre(column) - width / 2, row * rowStep, width);
    }
  }
  const rows = question === 'columns' && !oneRow ? 2 : 1;
  pad.style.width = `${shown}px`;
  pad.style.height = `${rows * rowStep}px`;
}

// A text of the game's event, one character per code page 437 byte, as
// the page shows it.
const shownText = (text) => decode(Array.from(text, (ch) => ch.charCodeAt(0)));

// What the game said when it asked (web/main.cpp): its question and, at
// the level menu, the levels' names; null when it said nothing.
function askedWords(event) {
  if (!event || event.text === undefined) return null;
  return { text: shownText(event.text), choices: (event.choices || []).map(shownText) };
}

// Where the keyboard goes once the question has changed, when it was on
// the answers: beside the board the board takes the columns and the end
// has its own button; else the first answer shown.
function nextFocus(question, besideBoard, buttons, { board, again }) {
  const shown = (element) => element && !element.hidden && !element.closest('[hidden], [inert]');
  if (besideBoard && question === 'columns' && shown(board)) return board;
  if (besideBoard && question === 'end' && shown(again)) return again;
  return buttons.find((button) => !button.hidden) || null;
}

// `elements`: the board and the end's button, where the keyboard goes
// beside the board.
export function createPad(pad, elements = {}) {
  const buttons = Array.from(pad.querySelectorAll('button'));
  const enterButton = buttons.find((button) => button.dataset.line === '');
  const yesButton = buttons.find((button) => button.dataset.answer === 'yes');
  const levelButtons = buttons.filter((button) => /^[1-4]$/.test(button.dataset.line));
  const askedLine = pad.querySelector('#asked');
  let question = 'enter';
  let words = null;
  let asked = null;

  function placeBeside() {
    for (const button of buttons) button.removeAttribute('style');
    pad.removeAttribute('style');
  }

  let placing = null;

  return {
    question: () => question,
    setWords(next) {
      words = next;
      yesButton.textContent = words.yes;
      yesButton.dataset.line = words.yes;
    },
    // size: the text screen's, to stand under it; null: beside the board.
    place(size) {
      placing = size;
      pad.classList.toggle('under', size !== null);
      if (size === null) placeBeside();
      else placeUnder(pad, buttons, { question, words }, size);
    },
    // `event`: the game's ask event, whose words are shown beside the
    // board; none given keeps those of the question shown.
    set(next, { besideBoard, event }) {
      if (event !== undefined) asked = askedWords(event);
      const changed = next !== question;
      question = next;
      const active = document.activeElement;
      const focusedButton = buttons.find((button) => button === active);
      const onAnswers = focusedButton !== undefined || (active !== null && [elements.board, elements.again].includes(active));
      enterButton.textContent = next === 'end' ? words.enterAgain : words.enterStart;
      // The question in the game's words, and the levels by their names,
      // where the text screen that writes them is not in view.
      const said = besideBoard ? asked : null;
      askedLine.textContent = said ? said.text : '';
      askedLine.hidden = !said;
      for (const [i, button] of levelButtons.entries()) {
        button.textContent = said && said.choices[i] ? said.choices[i] : button.dataset.line;
      }
      pad.dataset.question = next;
      for (const button of buttons) {
        const line = button.dataset.line;
        // Beside the board the board takes the columns, and the end has
        // its own button.
        const boardHas = besideBoard && ((next === 'columns' && /^[1-7]$/.test(line)) || next === 'end');
        button.hidden = !SHOWN[next](line, words.yes) || boardHas;
      }
      this.place(placing);
      // A keyboard user on the answers stays on them when the one they
      // were on has gone; beside the board each new question takes them to
      // where it is answered, the board itself at the column question.
      const gone = focusedButton ? focusedButton.hidden : active === elements.again;
      if (onAnswers && (gone || (besideBoard && changed))) {
        const target = nextFocus(next, besideBoard, buttons, elements);
        if (target && target !== active) target.focus();
      }
    },
    onTap(send) {
      for (const button of buttons) button.addEventListener('click', (event) => send(button.dataset.line, event));
    },
  };
}

// The page's own question, in a dialog of the page: resolves true when
// the player says yes. Escape or the no button say no.
export function confirmInPage(dialog, { question, yes, no }) {
  const [text] = dialog.getElementsByTagName('p');
  const [yesButton, noButton] = dialog.getElementsByTagName('button');
  text.textContent = question;
  yesButton.textContent = yes;
  noButton.textContent = no;
  return new Promise((resolve) => {
    const answered = (answer) => () => {
      yesButton.onclick = null;
      noButton.onclick = null;
      dialog.onclose = null;
      dialog.close();
      resolve(answer);
    };
    yesButton.onclick = answered(true);
    noButton.onclick = answered(false);
    dialog.onclose = answered(false);
    dialog.showModal();
    yesButton.focus();
  });
}


// The page: runs the game compiled to WebAssembly, shows its code page 437
// output on an 80-column terminal (the text screen) and what its events say
// on a board, and passes the player's keys and taps to it. Each game is a
// fresh run of the program; only the seed file carries over, which the game
// reads and writes in the page's store (seed-store.js) as the native game
// does on its disk. This module puts the parts together.
import * as advicePart from './advice.js';
import { createLog, sentence } from './announce.js';
import { confirmInPage, createGate, createPad } from './answers.js';
import * as boardPart from './board.js';
import { createRecords } from './games.js';
import { createRunner } from './game-run.js';
import * as language from './language.js';
import { decode } from './line-discipline.js';
import { records as keptRecords } from './history.js';
import { parse, readerOpen } from './record.js';
import { gameKept } from './resume.js';
import { seedStore } from './seed-store.js';
import { createScreen } from './screen.js';
import { WORDS } from './words.js';

const byId = (id) => document.getElementById(id);
const coarsePointer = window.matchMedia('(pointer: coarse)').matches;
let code = language.stored();
language.makeToggles(byId('language'), chooseLanguage);
let words = language.show(code, { touch: coarsePointer });

const elements = { main: document.querySelector('main'), boardElement: byId('board'), adviceRow: byId('controls'), hintButton: byId('hint') };
const gate = createGate();
const pad = createPad(byId('columns'), { board: byId('board'), again: byId('again') });
const screen = createScreen(elements, { pad, words: () => words });
const { term } = screen;
const keysToTerminal = () => { if (!coarsePointer && screen.textShown()) screen.focusText(); };

const board = boardPart.create(elements.boardElement, { play: (column, pointer) => tap(String(column), pointer) });
const log = createLog(byId('spoken'), { boardShown: screen.boardShown });
const advice = advicePart.create({
  hintButton: elements.hintButton, whyToggle: byId('why'), line: byId('advice-line'), board, say: (text) => log.say(text, words),
  perfectToggle: byId('perfect'), progress: byId('solver-progress'), language: () => code,
});

// Leaving in the middle of a game that storage does not keep loses it:
// the browser asks first.
function askBeforeLeaving(event) {
  event.preventDefault();
  event.returnValue = '';
}

// `event`: the game's ask event, null for the page's own questions.
function setQuestion(next, event = null) {
  pad.set(next, { besideBoard: !screen.textShown(), event });
  board.setTappable(next === 'columns');
  if (next === 'enter' || next === 'end' || gameKept()) window.removeEventListener('beforeunload', askBeforeLeaving);
  else window.addEventListener('beforeunload', askBeforeLeaving);
}

const page = {
  term, log, board, advice, gate, setQuestion, keysToTerminal, screenReady: screen.ready,
  stateLine: byId('state'), outcome: byId('outcome'), outcomeLine: byId('outcome-line'),
  words: () => words,
  args: () => language.argsFor(code),
  language: () => code,
  question: () => pad.question(),
};
const runner = createRunner(page);
Object.assign(page, { start: runner.start, type: runner.type, current: runner.current });
page.showNothing = () => {
  runner.viewOnly();
  gate.close();
  setQuestion('end');
  gate.open();
  page.outcome.hidden = true;
};
const records = createRecords(page);
page.records = records;
const midGame = () => runner.current() !== null && runner.current().status === null && pad.question() !== 'enter';
// Leaving the game being played (for a link put into the address) asks first.
page.mayLeave = () => {
  if (!midGame()) return Promise.resolve(true);
  return confirmInPage(byId('confirm'), { question: words.confirmEnd, yes: words.confirmEndYes, no: words.confirmNo });
};

// The page in the chosen language: its words, its labels, the answers
// (`shown`: the words of a document already shown in it).
function showLanguage(shown = language.show(code, { touch: coarsePointer })) {
  words = shown;
  for (const part of [pad, board, advice]) part.setWords(words);
  records.showWords();
  screen.setPromptLabel(words.promptLabel);
  screen.show();
}

// A tap (or a button pressed from the keyboard) types its line and Enter,
// as the keys would; one per question. "0" and a new language mid-game ask
// first.
async function tap(line, pointer) {
  if (!gate.take(pointer)) return;
  const confirm = { question: words.confirmEnd, yes: words.confirmEndYes, no: words.confirmNo };
  if (line === '0' && !await confirmInPage(byId('confirm'), confirm)) {
    gate.open();
    return;
  }
  term.typed();
  runner.type(`${line}\r`);
}

// Another language starts a new game in it.
async function chooseLanguage(next) {
  if (next === code) return;
  const confirm = { question: words.confirmLanguage(words.languageNames[next]), yes: words.confirmLanguageYes, no: words.confirmNo };
  if (midGame() && !await confirmInPage(byId('confirm'), confirm)) return;
  code = next;
  language.keep(code);
  showLanguage();
  runner.start();
  keysToTerminal();
}

term.onData(runner.type);
// The second click of a double click is the same tap. After a mouse click
// the keys go to the terminal again; a button pressed from the keyboard
// keeps the focus, and a touch brings up no on-screen keyboard.
pad.onTap((line, event) => {
  if (event.detail > 1) return;
  tap(line, event.detail > 0);
  if (event.detail > 0) keysToTerminal();
});
// Chosen with a click, the text screen takes the keys.
for (const toggle of [byId('view'), byId('both')]) toggle.addEventListener('click', (event) => { if (event.detail > 0) keysToTerminal(); });
// Another game from the end's button answers the title itself: the text
// screen shows the title as always, and the player's first question is the
// level.
byId('again').addEventListener('click', (event) => {
  if (event.detail > 1 || (runner.current() !== null && runner.current().status === null)) return;
  if (!gate.take(event.detail > 0)) return;
  runner.start({ keys: [{ at: null, data: '\r' }] });
  if (event.detail > 0) keysToTerminal();
});

// For tests and for anyone curious, from the browser's console.
window.vintorla = {
  output: () => (runner.current() ? runner.current().output.view().slice() : new Uint8Array(0)),
  status: () => (runner.current() ? runner.current().status : null),
  reading: () => runner.current() !== null && runner.current().reading,
  question: () => pad.question(),
  takesTaps: () => gate.ready(),
  language: () => code,
  layout: () => screen.layout(),
  view: () => screen.shown(),
  seedFile: () => seedStore.seedFile(),
  record: () => (runner.current() ? runner.current().recordLine : null),
  records: () => keptRecords(),
  viewing: () => records.viewing(),
  review: () => records.review(),
  hintKind: () => (advice.perfect ? 'perfect' : 'computer'),
  // Resolves once the text screen has taken in everything written to it:
  // xterm takes the bytes in a moment after it is given them. Asked before
  // the text screen is shown, the terminal is made (not shown) to hold them.
  screenSettled: () => term.load().then((made) => new Promise((resolve) => made.write('', resolve))),
  // The terminal's lines; none until it is made (asking makes it).
  screen: () => {
    const made = term.made();
    if (made === null) {
      term.load();
      return [];
    }
    return Array.from({ length: made.buffer.active.length }, (_, i) => made.buffer.active.getLine(i).translateToString(true));
  },
  // The page's own pieces the tests check against the game.
  words: WORDS,
  decode: (bytes) => decode(bytes),
  sentence,
  readRecord: (line) => readerOpen.then(() => parse(line)),
};

window.addEventListener('resize', screen.fit);
showLanguage(words);
records.begin();
keysToTerminal();

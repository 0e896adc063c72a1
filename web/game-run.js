// The runs of the game: each game is a fresh instance of the program with
// its own memory, its output shown on the text screen and said in the log,
// its events passed to the board, the advice and the record, its reads
// waiting for the player's keys, which go through the line discipline.
import { Bytes, TypedInput, decode, keysInto } from './line-discipline.js';
import { instantiate } from './program.js';

// Enough of the output's end to hold the game's longest line.
const TAIL_KEPT = 160;

// The game's questions as the answers know them.
const ASKED = { pause: 'enter', level: 'level', firstMove: 'yesno', column: 'columns' };

// What a run does at each kind of event the game tells (web/main.cpp
// writes them), after the log and the record have had it; the advice has
// every one after. A kind or a question not here is an error: the page
// would go on showing a game that is not the one played.
const ON_EVENT = {
  ask(page, run, event) {
    if (!Object.hasOwn(ASKED, event.question)) throw new Error(`the game asks a question the page does not know: ${event.question}`);
    page.setQuestion(ASKED[event.question], event);
    page.gate.open();
  },
  // A move played again (an undo, a game played on) is shown at once.
  drop: (page, run, event) => page.board.drop(event, { fall: !run.replaying }),
  // The game's refusal is the last line it wrote.
  full(page, run) {
    const lines = run.tail.split('\n').map((line) => line.replace(/\r/g, '').trim()).filter((line) => line !== '');
    page.board.refuse(lines.length > 0 ? lines[lines.length - 1] : null);
  },
  hint() {},
  reason() {},
  end(page, run, event) {
    run.result = event.result;
    page.board.win(event.cells);
  },
};

// What the page does with what a run tells, while it is the current one.
function runCalls(page, thisRun, isCurrent) {
  function show(bytes) {
    thisRun.output.add(bytes);
    const text = decode(bytes);
    thisRun.tail = (thisRun.tail + text).slice(-TAIL_KEPT);
    page.term.write(text);
    page.log.write(text, page.words());
  }

  // What the game says has happened, in order with the bytes it wrote.
  function happened(event) {
    if (!Object.hasOwn(ON_EVENT, event.type)) throw new Error(`the game tells an event the page does not know: ${event.type}`);
    if (!isCurrent()) return;
    page.log.event(event, page.words());
    page.records.happened(thisRun, event);
    ON_EVENT[event.type](page, thisRun, event);
    page.advice.event(event);
  }

  async function typedBytes(capacity) {
    if (thisRun.typed.empty && page.records.giveKeys(thisRun)) thisRun.replaying = true;
    if (thisRun.typed.empty) {
      page.log.waiting();
      page.records.waiting(thisRun);
      // The game waits: its output is all written.
      thisRun.reading = true;
      window.dispatchEvent(new CustomEvent('vintorla-reading'));
      await new Promise((resolve) => { thisRun.wake = resolve; });
      thisRun.wake = null;
      thisRun.reading = false;
      thisRun.replaying = false;
    }
    return thisRun.typed.take(capacity);
  }

  function ended(status) {
    const words = page.words();
    thisRun.status = status;
    page.log.finish(words);
    page.stateLine.textContent = words.ended;
    page.outcomeLine.textContent = words.outcome[thisRun.result || 'ended'];
    page.outcome.hidden = false;
    page.setQuestion('end');
    page.gate.open();
    page.records.waiting(thisRun);
    window.dispatchEvent(new CustomEvent('vintorla-ended'));
  }

  return { vintorlaShow: show, vintorlaTypedBytes: typedBytes, vintorlaEnded: ended, vintorlaEvent: happened };
}

// `page`: term, log, board, advice, gate, records, setQuestion(question),
// words(), args() (the game's options), stateLine, outcome, outcomeLine,
// screenReady() (a promise: the text screen takes keys, or is not shown).
export function createRunner(page) {
  let run = null;

  // A fresh run; `again` plays a game again (games.js).
  function start(again = {}) {
    page.records.leave();
    // The terminal's reset (RIS) goes in order with the bytes written
    // before it: a screen still taking in the last run's output keeps none
    // of it.
    page.term.write('\x1bc');
    page.stateLine.textContent = '';
    // A game played again to a point says nothing on its way there.
    // A game played again (an undo, a shared game played on, a game resumed)
    // is hushed until its one line; another game whose title the page
    // answers is said as any new game is.
    if (again.said !== undefined && again.said !== null) page.log.hush();
    else page.log.clear();
    page.board.clear();
    page.advice.clear();
    page.outcome.hidden = true;
    page.gate.close();
    page.setQuestion('enter');
    const thisRun = {
      output: new Bytes(),
      status: null,
      reading: false,
      typed: new TypedInput(),
      line: new Bytes(),  // the line being edited
      wake: null,
      result: null,
      replaying: false,  // the keys read are given again, not the player's
      tail: '',  // the end of the output, for the line before an event
      ...page.records.fresh(again),
    };
    run = thisRun;
    // The game starts once the text screen, where it is shown, can take
    // the keys: none typed at its first question is lost.
    page.screenReady()
      .then(() => {
        if (run !== thisRun) return null;
        return instantiate({
          arguments: page.args(),
          ...runCalls(page, thisRun, () => run === thisRun),
          vintorlaSeedStore: page.records.storeAtStart(thisRun),
        });
      })
      .catch((error) => {
        // Said as well: the line under the text screen is not a live region,
        // so that a game's end is said once, by the log.
        page.stateLine.textContent = `${page.words().notLoaded}${error.message}`;
        page.log.resume(page.stateLine.textContent);
      });
  }

  // Keys, as a terminal's line discipline takes them; after the end, a line
  // end starts the next game.
  function type(data) {
    if (run === null || run.status !== null) {
      if (data.includes('\r') || data.includes('\n')) start();
      return;
    }
    const current = run;
    page.records.typed(current, data);
    page.term.write(keysInto(data, current.line, current.typed));
    if (!current.typed.empty && current.wake) current.wake();
  }

  return { start, type, current: () => run, viewOnly: () => { run = null; } };
}

// The computer's advice, from the game's events: the hint it would play in
// the human's place (told before each column question, shown only when the
// player presses "Consell") and the reason for each of its own moves (shown
// and said after each move while "Per què?" is on, a choice kept for the
// next visit). The game is told both whatever the page shows, so pressing
// either changes nothing the game writes, draws or stores. "Consell" gives
// instead, when the player chooses it (a choice kept), the exact solver's
// advice, in the words of --hint=best: the solver runs in its own worker,
// fetched the first time it is asked.
import { decode } from './line-discipline.js';
import * as solver from './solver-client.js';
import { keep, kept } from './storage.js';

const KEY = 'vintorla.why';
const PERFECT_KEY = 'vintorla.advice';  // 'perfect', else the computer's own

class Advice {
  // `hintButton`, `whyToggle` and `line` are the page's elements; `board`
  // marks the hinted column, `say(text)` announces; `perfectToggle` chooses
  // the perfect advice, `progress` shows the solver's, `language()` the
  // game's language.
  constructor({ hintButton, whyToggle, line, board, say, perfectToggle, progress, language }) {
    Object.assign(this, { hintButton, whyToggle, line, board, say, perfectToggle, progress, language });
    this.words = null;
    this.why = kept(KEY) === 'on';  // no storage: off
    this.perfect = kept(PERFECT_KEY) === 'perfect';
    this.moves = '';  // the columns played in this run, for the solver
    this.hinted = null;   // this turn's hint: a column, 0 (none stands out) or null
    this.asking = false;  // the game waits for the human's column
    this.reason = null;   // the reason for the computer's last move, this turn
    hintButton.addEventListener('click', () => this.giveHint());
    whyToggle.addEventListener('click', () => {
      this.why = !this.why;
      keep(KEY, this.why ? 'on' : 'off');  // refused: kept for this page only
      this.showWhy();
      this.show(this.reasonShown());
    });
    perfectToggle.addEventListener('click', () => {
      this.perfect = !this.perfect;
      keep(PERFECT_KEY, this.perfect ? 'perfect' : 'computer');
      this.showWhy();
      this.offerHint(this.asking);
    });
    this.showWhy();
  }

  showWhy() {
    this.whyToggle.setAttribute('aria-pressed', String(this.why));
    this.perfectToggle.setAttribute('aria-pressed', String(this.perfect));
  }

  show(text) { this.line.textContent = text; }

  reasonShown() { return this.why && this.reason !== null ? this.words.reasons[this.reason] : ''; }

  offerHint(on) {
    this.asking = on;
    this.hintButton.disabled = !(on && (this.perfect || this.hinted !== null));
  }

  giveHint() {
    if (this.perfect) {
      this.givePerfectHint();
      return;
    }
    if (!this.asking || this.hinted === null || this.words === null) return;
    const text = this.hinted === 0 ? this.words.noHint : this.words.hint(this.hinted);
    this.board.hint(this.hinted === 0 ? null : this.hinted);
    this.show(text);
    this.say(text);
  }

  // The solver's hint for this turn, shown only if the turn is still the
  // one it was asked for.
  givePerfectHint() {
    if (!this.asking || this.words === null) return;
    const moves = this.moves;
    this.show(this.words.solving);
    this.showProgress(0);
    solver.hint(moves, this.language(), { progress: ({ done, total }) => this.showProgress(done / total) }).then((answer) => {
      if (!this.asking || this.moves !== moves) return;
      this.progress.hidden = true;
      const text = decode(answer.bytes);
      this.board.hint(answer.column);
      this.show(text);
      this.say(text);
    }, () => {
      if (!this.asking || this.moves !== moves) return;
      this.progress.hidden = true;
      this.show(this.words.solverFailed);
    });
  }

  showProgress(part) {
    this.progress.hidden = false;
    this.progress.value = part;
  }

  setWords(next) { this.words = next; }

  // A new run: nothing played yet.
  clear() {
    this.moves = '';
    this.turnOver();
  }

  // Nothing told yet this turn.
  turnOver() {
    this.progress.hidden = true;
    this.hinted = null;
    this.reason = null;
    this.board.hint(null);
    this.show('');
    this.offerHint(false);
  }

  // Every event of the game, after the board and the log have had it.
  event(event) {
    if (event.type === 'hint') {
      this.hinted = event.column;
    } else if (event.type === 'ask') {
      this.offerHint(event.question === 'column');
    } else if (event.type === 'drop' && event.side === 'human') {
      // The hint is for this move only; the reason shown was for the
      // computer's move before it.
      this.moves += String(event.column);
      this.turnOver();
    } else if (event.type === 'drop') {
      this.moves += String(event.column);
      this.offerHint(false);
    } else if (event.type === 'reason') {
      this.reason = event.reason;
      if (this.why) {
        this.show(this.words.reasons[this.reason]);
        this.say(this.words.reasons[this.reason]);
      }
    } else if (event.type === 'end') {
      // A hint for a move never played goes; the reason for the
      // computer's last move stays.
      this.hinted = null;
      this.progress.hidden = true;
      this.board.hint(null);
      this.show(this.reasonShown());
      this.offerHint(false);
    }
  }

  whyOn() { return this.why; }
}

export const create = (elements) => new Advice(elements);

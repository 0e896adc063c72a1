// The computer's advice, from the game's events: the hint it would play in
// the human's place (told before each column question, shown only when the
// player presses "Consell") and the reason for each of its own moves (shown
// and said after each move while "Per què?" is on, a choice kept for the
// next visit). The game is told both whatever the page shows, so pressing
// either changes nothing the game writes, draws or stores.
import { keep, kept } from './storage.js';

const KEY = 'vintorla.why';

class Advice {
  // `hintButton`, `whyToggle` and `line` are the page's elements; `board`
  // marks the hinted column, `say(text)` announces.
  constructor({ hintButton, whyToggle, line, board, say }) {
    Object.assign(this, { hintButton, whyToggle, line, board, say });
    this.words = null;
    this.why = kept(KEY) === 'on';  // no storage: off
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
    this.showWhy();
  }

  showWhy() { this.whyToggle.setAttribute('aria-pressed', String(this.why)); }

  show(text) { this.line.textContent = text; }

  reasonShown() { return this.why && this.reason !== null ? this.words.reasons[this.reason] : ''; }

  offerHint(on) {
    this.asking = on;
    this.hintButton.disabled = !(on && this.hinted !== null);
  }

  giveHint() {
    if (!this.asking || this.hinted === null || this.words === null) return;
    const text = this.hinted === 0 ? this.words.noHint : this.words.hint(this.hinted);
    this.board.hint(this.hinted === 0 ? null : this.hinted);
    this.show(text);
    this.say(text);
  }

  setWords(next) { this.words = next; }

  // A new run: nothing told yet.
  clear() {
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
      this.clear();
    } else if (event.type === 'drop') {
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
      this.board.hint(null);
      this.show(this.reasonShown());
      this.offerHint(false);
    }
  }

  whyOn() { return this.why; }
}

export const create = (elements) => new Advice(elements);

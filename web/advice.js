// The computer's advice, from the game's events: the hint it would play in
// the human's place (told before each column question, shown only when the
// player presses "Consell") and the reason for each of its own moves (shown
// and said after each move while "Per què?" is on, a choice kept for the
// next visit). The game is told both whatever the page shows, so pressing
// either changes nothing the game writes, draws or stores.
'use strict';

self.vintorlaPage = self.vintorlaPage || {};
self.vintorlaPage.advice = (() => {
  const KEY = 'vintorla.why';

  function storedWhy() {
    try {
      return window.localStorage.getItem(KEY) === 'on';
    } catch (e) {
      return false;  // no storage: off
    }
  }

  function keepWhy(on) {
    try {
      window.localStorage.setItem(KEY, on ? 'on' : 'off');
    } catch (e) { /* kept for this page only */ }
  }

  // `hintButton`, `whyToggle` and `line` are the page's elements; `board`
  // marks the hinted column, `say(text)` announces.
  function create({ hintButton, whyToggle, line, board, say }) {
    let words = null;
    let why = storedWhy();
    let hinted = null;     // this turn's hint: a column, 0 (none stands out) or null
    let asking = false;    // the game waits for the human's column
    let reason = null;     // the reason for the computer's last move, this turn

    function showWhy() {
      whyToggle.setAttribute('aria-pressed', String(why));
    }

    function show(text) {
      line.textContent = text;
    }

    function offerHint(on) {
      asking = on;
      hintButton.disabled = !(on && hinted !== null);
    }

    function giveHint() {
      if (!asking || hinted === null || words === null) return;
      const text = hinted === 0 ? words.noHint : words.hint(hinted);
      board.hint(hinted === 0 ? null : hinted);
      show(text);
      say(text);
    }

    hintButton.addEventListener('click', giveHint);
    whyToggle.addEventListener('click', () => {
      why = !why;
      keepWhy(why);
      showWhy();
      show(why && reason !== null ? words.reasons[reason] : '');
    });
    showWhy();

    return {
      setWords(next) {
        words = next;
      },
      // A new run: nothing told yet.
      clear() {
        hinted = null;
        reason = null;
        board.hint(null);
        show('');
        offerHint(false);
      },
      // Every event of the game, after the board and the log have had it.
      event(event) {
        if (event.type === 'hint') {
          hinted = event.column;
        } else if (event.type === 'ask') {
          offerHint(event.question === 'column');
        } else if (event.type === 'drop' && event.side === 'human') {
          // The hint is for this move only; the reason shown was for the
          // computer's move before it.
          hinted = null;
          reason = null;
          board.hint(null);
          show('');
          offerHint(false);
        } else if (event.type === 'drop') {
          offerHint(false);
        } else if (event.type === 'reason') {
          reason = event.reason;
          if (why) {
            show(words.reasons[reason]);
            say(words.reasons[reason]);
          }
        } else if (event.type === 'end') {
          // A hint for a move never played goes; the reason for the
          // computer's last move stays.
          hinted = null;
          board.hint(null);
          show(why && reason !== null ? words.reasons[reason] : '');
          offerHint(false);
        }
      },
      whyOn: () => why,
    };
  }

  return { create };
})();

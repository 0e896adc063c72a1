// The games kept, taken back and shared: what a run keeps for its record,
// its undo and its link, and their controls. The record's line is in
// record.js, the games kept in history.js, the keys of an undo in undo.js,
// the links and the viewer in share.js.
import * as history from './history.js';
import { RESULT_OF, holdsLink, lineInFragment, readerOpen } from './record.js';
import { createReview } from './review.js';
import { seedStore } from './seed-store.js';
import { createViewer, fromAddress, offer } from './share.js';
import { keysBefore } from './undo.js';

// The run's own part: its seed file's store and content at the start, the
// pieces dropped, the keys given (with the output's length before each),
// the column questions, the keys still to give, its record. `again` plays
// a game again: its seed file, where it lives, and the keys to give it.
function fresh({ seed, inMemory = false, keys = [] }) {
  if (seed !== undefined && !inMemory) seedStore.putSeedFile(seed);
  return {
    store: inMemory ? seedStore.inMemoryWith(seed) : seedStore,
    inMemory,
    startSeed: null,
    drops: [],
    keys: [],
    columnAsks: [],
    toGive: keys.slice(),
    recordLine: null,
  };
}

// Read just before the instance starts: what its first draw will find.
function storeAtStart(game) {
  game.startSeed = game.store.seedFile();
  return game.store;
}

// What the record takes of an event of `game`; a finished game is kept and
// the table of counts shown again.
function happened(game, event, tally, words) {
  if (event.type === 'drop') {
    game.drops.push(event);
  } else if (event.type === 'ask' && event.question === 'column') {
    game.columnAsks.push({ drops: game.drops.length, keys: game.keys.length });
  } else if (event.type === 'end' && event.record !== undefined) {
    // The game's own line, as --record writes it.
    game.recordLine = event.record;
    history.keep({ level: event.level, result: RESULT_OF[event.result] }, game.recordLine);
    history.show(tally, words);
  }
}

// Keys played again: those given at this point of the output (or, with
// no point, the next one), through the same path as the player's.
function giveKeys(game, page) {
  let given = false;
  while (game.toGive.length > 0 && page.current() === game) {
    const next = game.toGive[0];
    if (next.at === null ? given : next.at > game.output.length) break;
    game.toGive.shift();
    page.type(next.data);
    given = true;
  }
}

// The undo and share buttons: shown when what they do can be done.
function createControls(page, { undoButton, shareButton, reviewButton, linkField }) {
  function typed(game, data) {
    game.keys.push({ at: game.output.length, data });
    // A line given: the game goes on.
    if (/[\r\n\x04\x1a]/.test(data)) undoButton.hidden = true;
  }

  const undoable = (game) => game.toGive.length === 0 &&
    (game.status === null ? page.question() === 'columns' : game.recordLine !== null) &&
    keysBefore(game) !== null;

  // The game waits for the player, or has ended: what can be done now.
  function waiting(game) {
    if (page.current() !== game) return;
    undoButton.hidden = !undoable(game);
    shareButton.hidden = game.status === null || game.recordLine === null;
    reviewButton.hidden = shareButton.hidden;
  }

  undoButton.addEventListener('click', () => {
    const game = page.current();
    if (game === null || !undoable(game)) return;
    page.start({ seed: game.startSeed, inMemory: game.inMemory, keys: keysBefore(game) });
    page.keysToTerminal();
  });
  shareButton.addEventListener('click', () => {
    const game = page.current();
    if (game !== null && game.recordLine !== null) offer(game.recordLine, linkField, page.words());
  });

  return { typed, waiting };
}

// The viewer of a shared game, whose "continue" plays it on from the move
// shown with the record's seed file, in memory only.
function sharedGameViewer(page, note) {
  const byId = (id) => document.getElementById(id);
  return createViewer({
    board: page.board, panel: byId('viewer'), previous: byId('previous'), next: byId('next'), goOn: byId('continue'), note,
  }, {
    words: page.words,
    playOn: (game, answers) => {
      page.start({ seed: game.seed, inMemory: true, keys: answers.map((data) => ({ at: null, data })) });
      page.keysToTerminal();
    },
  });
}

// `page`: board, words(), question(), current() (the run), start(again),
// type(data), keysToTerminal(), showNothing() (a shared game is viewed).
export function createRecords(page) {
  const byId = (id) => document.getElementById(id);
  const tally = byId('tally');
  const undoButton = byId('undo');
  const shareButton = byId('share');
  const note = byId('record-note');
  const linkField = { note, field: byId('share-field'), input: byId('share-link') };
  const reviewButton = byId('review');
  const controls = createControls(page, { undoButton, shareButton, reviewButton, linkField });
  const viewer = sharedGameViewer(page, note);
  const review = createReview(page.board, {
    panel: byId('review-panel'), progress: byId('review-progress'), strip: byId('review-strip'),
    previous: byId('review-previous'), next: byId('review-next'), close: byId('review-close'),
    line: byId('review-line'), summary: byId('review-summary'),
  }, { words: page.words, language: page.language });
  // The game just ended, or the shared game viewed.
  reviewButton.addEventListener('click', () => {
    const line = viewer.shown() !== null ? lineInFragment(window.location.hash)
      : page.current() !== null ? page.current().recordLine : null;
    if (line) review.open(line);
  });

  function leave() {
    review.close();
    reviewButton.hidden = true;
    viewer.close();
    undoButton.hidden = true;
    shareButton.hidden = true;
    linkField.field.hidden = true;
    note.textContent = '';
  }

  // The page opened: a shared game to view, else a new game (after
  // saying what is wrong with a link that holds none). A link waits for
  // the record's reader.
  function begin() {
    history.show(tally, page.words());
    if (!holdsLink(window.location.hash)) {
      page.start();
      return;
    }
    readerOpen.then(openLink, () => page.start());
  }

  function openLink() {
    const opened = fromAddress(page.words());
    if (!opened.game) {
      page.start();
      if (opened.message) note.textContent = opened.message;
      return;
    }
    page.showNothing();
    viewer.open(opened.game);
    reviewButton.hidden = false;
  }

  return {
    fresh,
    storeAtStart,
    happened: (game, event) => happened(game, event, tally, page.words()),
    giveKeys: (game) => giveKeys(game, page),
    typed: controls.typed,
    waiting: controls.waiting,
    leave,
    begin,
    showWords: () => { history.show(tally, page.words()); viewer.showWords(); review.showWords(); },
    viewing: () => viewer.shown(),
    review: () => review.state(),
  };
}

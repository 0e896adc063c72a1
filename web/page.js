// The page: runs the game compiled to WebAssembly, shows its code page 437
// output on an 80-column terminal (the text screen) and what its events say
// on a board, and passes the player's keys and taps to it. Each game is a
// fresh run of the program; only the seed file carries over, which the game
// reads and writes in the page's store (seed-store.js) as the native game
// does on its disk. The parts it puts together are in the other scripts.
'use strict';

(() => {
  const parts = self.vintorlaPage;
  const { Bytes, TypedInput, decode, keysInto } = parts.lineDiscipline;

  const stateLine = document.getElementById('state');

  // ---- the language ----

  let language = parts.language.stored();
  parts.language.makeToggles(document.getElementById('language'), chooseLanguage);
  let words = parts.language.show(language);

  // ---- the views: the board, the text screen, or both ----

  // Where the window is wide the board and the text screen stand side by
  // side; else one of them, the player's choice (kept), the board unless
  // chosen otherwise. Beside the board the answers stand under it, or to
  // its right in a landscape window.
  const VIEW_KEY = 'vintorla.view';
  let view = 'board';
  try {
    if (window.localStorage.getItem(VIEW_KEY) === 'text') view = 'text';
  } catch (e) { /* no storage: the board */ }
  const play = document.getElementById('play');
  const main = document.querySelector('main');
  const textPane = document.getElementById('text');
  const boardElement = document.getElementById('board');
  const outcome = document.getElementById('outcome');
  const outcomeLine = document.getElementById('outcome-line');
  const viewToggle = document.getElementById('view');
  const adviceRow = document.getElementById('advice');
  const hintButton = document.getElementById('hint');

  function layoutFor() {
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight;
    if (width >= 1000 && height >= 560) return 'wide';
    return width > height * 1.3 ? 'side' : 'tall';
  }
  let layout = layoutFor();
  const boardShown = () => layout === 'wide' || view === 'board';
  const textShown = () => layout === 'wide' || view === 'text';

  // ---- the terminal and its size ----

  const WIDE_COLUMNS = 80;
  const NARROW_COLUMNS = 48;  // the longest line the game writes
  const ROWS = 25;
  const SMALLEST_FONT = 12;
  const WIDE_FONT = 16;
  const NARROW_FONT = 22;
  const ROOM_UNDER = 170;  // for the heading, the state line and the buttons
  const TEXT_SHARE = 0.62;  // of a wide window, beside the board

  // The size xterm gives the terminal at a font size: the advance and the
  // height of "W", measured as xterm measures them (on a canvas where the
  // browser has one, else on a hidden line of W's), times the columns and
  // rows, in device pixels. Sizing from this costs no layout, where each
  // change of the terminal's font makes xterm measure and draw again.
  const glyphAt = (() => {
    try {
      const context = new OffscreenCanvas(1, 1).getContext('2d');
      if ('fontBoundingBoxAscent' in context.measureText('W')) {
        return (font) => {
          context.font = `${font}px monospace`;
          const metrics = context.measureText('W');
          return { width: metrics.width, height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent };
        };
      }
    } catch (e) { /* measured on the page instead */ }
    const line = document.createElement('span');
    line.className = 'xterm-char-measure-element';
    line.textContent = 'W'.repeat(32);
    line.style.whiteSpace = 'pre';
    line.style.fontKerning = 'none';
    line.style.fontFamily = 'monospace';
    document.body.appendChild(line);
    return (font) => {
      line.style.fontSize = `${font}px`;
      return { width: line.offsetWidth / 32, height: line.offsetHeight };
    };
  })();

  function screenSizeAt(font, cols) {
    const dpr = window.devicePixelRatio;
    const glyph = glyphAt(font);
    return {
      width: Math.round(glyph.width * dpr * cols / dpr),
      height: Math.round(Math.ceil(glyph.height * dpr) * ROWS / dpr),
    };
  }

  // The terminal takes 80 columns where they fit in readable type, else only
  // as many as the game's longest line; then the largest type that fits the
  // width (and, at 80 columns or beside the board, the height), never below
  // 12 pixels. Beside the board it has its share of the width.
  const mainWidth = () => {
    const style = getComputedStyle(main);
    return main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const roomWide = () => (layout === 'wide' ? Math.floor(mainWidth() * TEXT_SHARE) : mainWidth());
  function fittingScreen() {
    const room = roomWide();
    const roomHigh = window.innerHeight - ROOM_UNDER;
    const wide = screenSizeAt(WIDE_FONT, WIDE_COLUMNS);
    const perFontWidth = wide.width / (WIDE_COLUMNS * WIDE_FONT);
    const perFontHeight = wide.height / (ROWS * WIDE_FONT);
    const cols = room >= WIDE_COLUMNS * WIDE_FONT * perFontWidth ? WIDE_COLUMNS : NARROW_COLUMNS;
    let font = Math.min(cols === WIDE_COLUMNS ? WIDE_FONT : NARROW_FONT, room / (cols * perFontWidth));
    if (cols === WIDE_COLUMNS || layout === 'wide') font = Math.min(font, roomHigh / (ROWS * perFontHeight));
    font = Math.max(SMALLEST_FONT, Math.floor(font * 2) / 2);
    while (font > SMALLEST_FONT && screenSizeAt(font, cols).width > room) font -= 0.5;
    return { room, cols, font, width: screenSizeAt(font, cols).width };
  }

  // Sized before it is opened: xterm measures and draws once.
  let fitted = fittingScreen();
  document.documentElement.style.setProperty('--cell-font', `${fitted.font}px`);
  Terminal.strings.promptLabel = words.promptLabel;
  const term = new Terminal({
    cols: fitted.cols,
    rows: ROWS,
    fontFamily: 'monospace',
    fontSize: fitted.font,
    scrollback: 1000,
    convertEol: false,
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
  });
  // The text screen is drawn once it is shown: a phone showing the board
  // spends nothing on it, and xterm keeps what the game writes meanwhile.
  let opened = false;
  function openWhenShown() {
    if (opened || !textShown()) return;
    opened = true;
    term.open(document.getElementById('terminal'));
  }
  // Tab moves between the terminal and the buttons, as anywhere on a page;
  // the game never sees it.
  term.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

  // ---- the answers, the board and what is said ----

  const gate = parts.answers.createGate();
  const pad = parts.answers.createPad(document.getElementById('columns'));
  pad.setWords(words);
  const board = parts.board.create(boardElement, { play: (column, pointer) => tap(String(column), pointer) });
  board.setWords(words);
  const log = parts.announce.createLog(document.getElementById('spoken'), { boardShown });
  const advice = parts.advice.create({
    hintButton,
    whyToggle: document.getElementById('why'),
    line: document.getElementById('advice-line'),
    board,
    say: (text) => log.say(text, words),
  });
  advice.setWords(words);
  const confirmDialog = document.getElementById('confirm');
  const coarsePointer = window.matchMedia('(pointer: coarse)').matches;

  // The page in the chosen language: its words, its labels, the answers.
  function showLanguage() {
    words = parts.language.show(language);
    pad.setWords(words);
    board.setWords(words);
    advice.setWords(words);
    records.showWords();
    Terminal.strings.promptLabel = words.promptLabel;
    if (term.textarea) term.textarea.setAttribute('aria-label', words.promptLabel);
    showView();
  }

  // Where the answers stand beside the board, the board's cell is as large
  // as the room left by the heading, the answers (or the text screen) and
  // the end's line allows.
  const ANSWERS_HIGH = 76;
  const ANSWERS_WIDE = 230;
  const GAP = 24;
  function fitBoard() {
    if (!boardShown()) return;
    const top = boardElement.getBoundingClientRect().top + window.scrollY;
    let width = mainWidth();
    let height = window.innerHeight - top - 8;
    // The advice's row: beside the text screen's answers where the window
    // is wide, under the board's answers where it is tall, its buttons
    // then counted and its line left the room that the answers need only
    // at the end.
    const adviceHigh = layout === 'wide' ? adviceRow.getBoundingClientRect().height + 8
      : layout === 'tall' ? hintButton.getBoundingClientRect().height + 8 : 0;
    if (layout === 'wide') {
      width -= fitted.width + GAP;
      height -= ANSWERS_HIGH + adviceHigh;
    } else if (layout === 'side') {
      width -= ANSWERS_WIDE + GAP;
    } else {
      height -= ANSWERS_HIGH + 8 + adviceHigh;
    }
    const cell = Math.max(20, Math.floor(Math.min(width / 7, height / 6.5)));
    document.documentElement.style.setProperty('--board-cell', `${cell}px`);
  }

  function showView() {
    play.dataset.layout = layout;
    play.dataset.view = layout === 'wide' ? 'both' : view;
    viewToggle.hidden = layout === 'wide';
    viewToggle.textContent = view === 'board' ? words.showText : words.showBoard;
    // What is not shown takes no focus and says nothing; the text screen
    // keeps its size, so that xterm need not measure again.
    textPane.inert = !textShown();
    boardElement.inert = !boardShown();
    outcome.inert = !boardShown();
    openWhenShown();
    pad.place(textShown() ? fitted : null);
    pad.set(pad.question(), { besideBoard: !textShown() });
    fitBoard();
  }

  // A new size of the window: the layout chosen again, the terminal and the
  // board fitted to it, the buttons placed.
  function fitScreen() {
    layout = layoutFor();
    fitted = fittingScreen();
    if (term.cols !== fitted.cols) term.resize(fitted.cols, ROWS);
    if (term.options.fontSize !== fitted.font) term.options.fontSize = fitted.font;
    document.documentElement.style.setProperty('--cell-font', `${fitted.font}px`);
    showView();
  }

  viewToggle.addEventListener('click', () => {
    view = view === 'board' ? 'text' : 'board';
    try {
      window.localStorage.setItem(VIEW_KEY, view);
    } catch (e) { /* kept for this page only */ }
    showView();
    if (view === 'text') term.refresh(0, ROWS - 1);
  });

  // Leaving in the middle of a game loses it: the browser asks first.
  function askBeforeLeaving(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  const midGame = () => run !== null && run.status === null && pad.question() !== 'enter';

  function setQuestion(next) {
    pad.set(next, { besideBoard: !textShown() });
    board.setTappable(next === 'columns');
    if (next === 'enter' || next === 'end') window.removeEventListener('beforeunload', askBeforeLeaving);
    else window.addEventListener('beforeunload', askBeforeLeaving);
  }

  // ---- the games kept, taken back, shared ----

  // What a run keeps for its record, its undo and its link, and the
  // controls; the rest is in record.js, history.js, undo.js and share.js.
  const records = (() => {
    const { record, history, undo, share } = parts;
    const byId = (id) => document.getElementById(id);
    const tally = byId('tally');
    const undoButton = byId('undo');
    const shareButton = byId('share');
    const note = byId('record-note');
    const linkField = { note, field: byId('share-field'), input: byId('share-link') };
    const viewer = share.createViewer({
      board, panel: byId('viewer'), previous: byId('previous'), next: byId('next'), goOn: byId('continue'), note,
    }, {
      words: () => words,
      playOn: (game, answers) => {
        startRun({ seed: game.seed, inMemory: true, keys: answers.map((data) => ({ at: null, data })) });
        keysToTerminal();
      },
    });
    // After a click the keys go to the terminal again, as after an answer's.
    const keysToTerminal = () => { if (!coarsePointer && textShown()) term.focus(); };

    // The run's own part: its seed file's store and content at the start,
    // the pieces dropped, the keys given (with the output's length before
    // each), the column questions, the keys still to give, its record.
    function fresh({ seed, inMemory = false, keys = [] }) {
      if (seed !== undefined && !inMemory) vintorlaSeedStore.putSeedFile(seed);
      return {
        store: inMemory ? vintorlaSeedStore.inMemoryWith(seed) : vintorlaSeedStore,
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

    function happened(game, event) {
      if (event.type === 'drop') {
        game.drops.push(event);
      } else if (event.type === 'ask' && event.question === 'column') {
        game.columnAsks.push({ drops: game.drops.length, keys: game.keys.length });
      } else if (event.type === 'end' && record.RESULT_OF[event.result] && game.drops.length > 0) {
        const finished = {
          level: event.level,
          first: game.drops[0].side,
          seed: game.startSeed,
          moves: game.drops.map((drop) => drop.column),
          result: record.RESULT_OF[event.result],
        };
        game.recordLine = record.write(finished);
        history.keep(finished, game.recordLine);
        history.show(tally, words);
      }
    }

    // Keys played again: those given at this point of the output (or, with
    // no point, the next one), through the same path as the player's.
    function giveKeys(game) {
      let given = false;
      while (game.toGive.length > 0 && run === game) {
        const next = game.toGive[0];
        if (next.at === null ? given : next.at > game.output.length) break;
        game.toGive.shift();
        type(next.data);
        given = true;
      }
    }

    function typed(game, data) {
      game.keys.push({ at: game.output.length, data });
      // A line given: the game goes on.
      if (/[\r\n\x04\x1a]/.test(data)) undoButton.hidden = true;
    }

    const undoable = (game) => game.toGive.length === 0 &&
      (game.status === null ? pad.question() === 'columns' : game.recordLine !== null) &&
      undo.keysBefore(game) !== null;

    // The game waits for the player, or has ended: what can be done now.
    function waiting(game) {
      if (run !== game) return;
      undoButton.hidden = !undoable(game);
      shareButton.hidden = game.status === null || game.recordLine === null;
    }

    undoButton.addEventListener('click', () => {
      const game = run;
      if (game === null || !undoable(game)) return;
      startRun({ seed: game.startSeed, inMemory: game.inMemory, keys: undo.keysBefore(game) });
      keysToTerminal();
    });
    shareButton.addEventListener('click', () => {
      if (run !== null && run.recordLine !== null) share.offer(run.recordLine, linkField, words);
    });

    function leave() {
      viewer.close();
      undoButton.hidden = true;
      shareButton.hidden = true;
      linkField.field.hidden = true;
      note.textContent = '';
    }

    // The page opened: a shared game to view, else a new game (after
    // saying what is wrong with a link that holds none).
    function begin() {
      history.show(tally, words);
      const opened = share.fromAddress(words);
      if (!opened.game) {
        startRun();
        if (opened.message) note.textContent = opened.message;
        return;
      }
      run = null;
      gate.close();
      setQuestion('end');
      gate.open();
      outcome.hidden = true;
      viewer.open(opened.game);
    }

    return {
      fresh, storeAtStart, happened, giveKeys, typed, waiting, leave, begin,
      showWords: () => { history.show(tally, words); viewer.showWords(); },
      viewing: () => viewer.shown(),
    };
  })();

  // ---- the runs of the game ----

  const compiled = fetch('vintorla.wasm')
    .then((response) => {
      if (!response.ok) throw new Error(`vintorla.wasm: ${response.status}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));

  let run = null;

  // The game's questions as the answers know them.
  const ASKED = { pause: 'enter', level: 'level', firstMove: 'yesno', column: 'columns' };

  // A fresh run: a new instance of the program with its own memory; its
  // file calls go to the seed store. `again` plays a game again (records.js
  // below): its seed file, where it lives, and the keys to give it.
  function startRun(again = {}) {
    records.leave();
    // The terminal's reset (RIS) goes in order with the bytes written
    // before it: a screen still taking in the last run's output keeps none
    // of it.
    term.write('\x1bc');
    stateLine.textContent = '';
    log.clear();
    board.clear();
    advice.clear();
    outcome.hidden = true;
    gate.close();
    setQuestion('enter');
    const thisRun = {
      output: new Bytes(),
      status: null,
      reading: false,
      typed: new TypedInput(),
      line: new Bytes(),  // the line being edited
      wake: null,
      result: null,
      ...records.fresh(again),
    };
    run = thisRun;

    function show(bytes) {
      thisRun.output.add(bytes);
      const text = decode(bytes);
      term.write(text);
      log.write(text, words);
    }

    // What the game says has happened, in order with the bytes it wrote.
    function happened(event) {
      if (run !== thisRun) return;
      log.event(event, words);
      records.happened(thisRun, event);
      if (event.type === 'ask') {
        setQuestion(ASKED[event.question]);
        gate.open();
      } else if (event.type === 'drop') {
        board.drop(event);
      } else if (event.type === 'end') {
        thisRun.result = event.result;
        board.win(event.cells);
      }
      advice.event(event);
    }

    async function typedBytes(capacity) {
      if (thisRun.typed.empty) records.giveKeys(thisRun);
      if (thisRun.typed.empty) {
        records.waiting(thisRun);
        // The game waits: its output is all written.
        thisRun.reading = true;
        window.dispatchEvent(new CustomEvent('vintorla-reading'));
        await new Promise((resolve) => { thisRun.wake = resolve; });
        thisRun.wake = null;
        thisRun.reading = false;
      }
      return thisRun.typed.take(capacity);
    }

    function ended(status) {
      thisRun.status = status;
      log.finish(words);
      stateLine.textContent = words.ended;
      outcomeLine.textContent = words.outcome[thisRun.result || 'ended'];
      outcome.hidden = false;
      setQuestion('end');
      gate.open();
      records.waiting(thisRun);
      window.dispatchEvent(new CustomEvent('vintorla-ended'));
    }

    compiled
      .then((wasm) => createVintorla({
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
          return {};
        },
        arguments: parts.language.argsFor(language),
        vintorlaShow: show,
        vintorlaTypedBytes: typedBytes,
        vintorlaEnded: ended,
        vintorlaEvent: happened,
        vintorlaSeedStore: records.storeAtStart(thisRun),
      }))
      .catch((error) => {
        stateLine.textContent = `${words.notLoaded}${error.message}`;
      });
  }

  // Keys, as a terminal's line discipline takes them; after the end, a line
  // end starts the next game.
  function type(data) {
    if (run === null || run.status !== null) {
      if (data.includes('\r') || data.includes('\n')) startRun();
      return;
    }
    const current = run;
    records.typed(current, data);
    term.write(keysInto(data, current.line, current.typed));
    if (!current.typed.empty && current.wake) current.wake();
  }
  term.onData(type);

  // A tap (or a button pressed from the keyboard) types its line and
  // Enter, as the keys would; one per question. "0" and a new language
  // mid-game ask first.
  async function tap(line, pointer) {
    if (!gate.take(pointer)) return;
    if (line === '0' && !await parts.answers.confirmInPage(confirmDialog, {
      question: words.confirmEnd, yes: words.confirmEndYes, no: words.confirmNo,
    })) {
      gate.open();
      return;
    }
    type(`${line}\r`);
  }

  pad.onTap((line, event) => {
    // The second click of a double click is the same tap.
    if (event.detail > 1) return;
    tap(line, event.detail > 0);
    // After a mouse click the keys go to the terminal again; a button
    // pressed from the keyboard keeps the focus, and a touch brings up no
    // on-screen keyboard.
    if (event.detail > 0 && !coarsePointer && textShown()) term.focus();
  });
  document.getElementById('again').addEventListener('click', (event) => {
    if (event.detail <= 1) tap('', event.detail > 0);
  });

  // Another language starts a new game in it.
  async function chooseLanguage(code) {
    if (code === language) return;
    if (midGame() && !await parts.answers.confirmInPage(confirmDialog, {
      question: words.confirmLanguage(words.languageNames[code]), yes: words.confirmLanguageYes, no: words.confirmNo,
    })) return;
    language = code;
    parts.language.keep(language);
    showLanguage();
    startRun();
    if (!coarsePointer && textShown()) term.focus();
  }

  // For tests and for anyone curious, from the browser's console.
  window.vintorla = {
    output: () => (run ? run.output.view().slice() : new Uint8Array(0)),
    status: () => (run ? run.status : null),
    reading: () => run !== null && run.reading,
    question: () => pad.question(),
    takesTaps: () => gate.ready(),
    language: () => language,
    layout: () => layout,
    view: () => (layout === 'wide' ? 'both' : view),
    seedFile: () => vintorlaSeedStore.seedFile(),
    record: () => (run ? run.recordLine : null),
    records: () => parts.history.records(),
    viewing: () => records.viewing(),
    // Resolves once the text screen has taken in everything written to it:
    // xterm takes the bytes in a moment after it is given them.
    screenSettled: () => new Promise((resolve) => term.write('', resolve)),
    screen: () => {
      const buffer = term.buffer.active;
      const lines = [];
      for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
      return lines;
    },
  };

  window.addEventListener('resize', fitScreen);
  showLanguage();
  // Opening the terminal laid the page out; should it have brought a scroll
  // bar, the terminal takes the width left.
  if (roomWide() !== fitted.room) fitScreen();
  records.begin();
  if (!coarsePointer && textShown()) term.focus();
})();

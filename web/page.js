// The terminal page: runs the game compiled to WebAssembly, shows its code
// page 437 output on an 80-column terminal, and does what a terminal's line
// discipline does for its input. Each game is a fresh run of the program;
// only the seed file carries over, which the game reads and writes in the
// page's store (seed-store.js) as the native game does on its disk.
'use strict';

(() => {
  const LINE_END = 0x0a;
  const END_OF_INPUT = -1;  // in the typed queue: Ctrl-D or Ctrl-Z on an empty line

  // Code page 437 as the text screen shows it: glyphs for the control bytes
  // too, except CR and LF, which act as a terminal's.
  const LOW = ' \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c' +
              '\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc';
  const HIGH = '\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5' +
               '\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192' +
               '\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb' +
               '\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510' +
               '\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567' +
               '\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580' +
               '\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229' +
               '\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0';
  const GLYPHS = [];
  for (let b = 0; b < 256; ++b) {
    if (b < 0x20) GLYPHS.push(LOW[b]);
    else if (b < 0x7f) GLYPHS.push(String.fromCharCode(b));
    else if (b === 0x7f) GLYPHS.push('\u2302');
    else GLYPHS.push(HIGH[b - 0x80]);
  }
  GLYPHS[0x0d] = '\r';
  GLYPHS[0x0a] = '\n';
  // What a typed character becomes: its code page 437 byte, printable ones only.
  const TYPED_BYTE = new Map();
  for (let b = 0x20; b < 256; ++b) TYPED_BYTE.set(GLYPHS[b], b);

  function decode(bytes) {
    let text = '';
    for (const b of bytes) text += GLYPHS[b];
    return text;
  }

  // A run of bytes that grows as needed: the game's output, the line being
  // edited, the typed input. A paste of any size goes in without recursion
  // or spreading into arguments.
  class Bytes {
    constructor() {
      this.data = new Uint8Array(256);
      this.length = 0;
    }

    reserve(count) {
      if (this.length + count <= this.data.length) return;
      const bigger = new Uint8Array(Math.max(this.data.length * 2, this.length + count));
      bigger.set(this.data.subarray(0, this.length));
      this.data = bigger;
    }

    add(bytes) {
      this.reserve(bytes.length);
      this.data.set(bytes, this.length);
      this.length += bytes.length;
    }

    addByte(byte) {
      this.reserve(1);
      this.data[this.length++] = byte;
    }

    view() { return this.data.subarray(0, this.length); }
  }

  // The bytes typed and not yet read, in order, with the places where Ctrl-D
  // or Ctrl-Z ended the input. The game never reads past such a place: from
  // there on every read is the end of input.
  class TypedInput {
    constructor() {
      this.bytes = new Bytes();
      this.next = 0;
      this.ends = [];
    }

    get empty() { return this.next === this.bytes.length && this.ends.length === 0; }

    add(bytes) { this.bytes.add(bytes); }
    addByte(byte) { this.bytes.addByte(byte); }
    addEnd() { this.ends.push(this.bytes.length); }

    take(capacity) {
      const limit = this.ends.length > 0 ? this.ends[0] : this.bytes.length;
      const count = Math.min(capacity, limit - this.next);
      const taken = this.bytes.data.slice(this.next, this.next + count);
      this.next += count;
      if (this.next === this.bytes.length) {
        this.ends = this.ends.map((at) => at - this.next);
        this.bytes.length = 0;
        this.next = 0;
      }
      return taken;
    }
  }

  const stateLine = document.getElementById('state');

  // ---- the language ----

  // The player's choice, kept in localStorage: English is the game run with
  // --lang=en, Catalan (the default) the game with no option. The page's own
  // words follow it; the Catalan ones of the document are those of the HTML.
  const LANGUAGE_KEY = 'vintorla.lang';
  const PAGE_WORDS = {
    ca: {
      // What the game writes at its questions, as the page recognises them.
      firstMove: 'Traus tu',
      columnPrompt: 'En quina columna tires?',
      fullColumn: 'No \u00e9s possible',
      yes: 'sí',
      enterStart: 'Retorn: comença',
      enterAgain: 'Retorn: una altra partida',
      ended: "La partida s'ha acabat. Prem Retorn o el botó per començar-ne una altra.",
      notLoaded: "No s'ha pogut carregar el joc: ",
      markColumn: 'columna',
      promptLabel: 'Resposta al joc: escriu-la i prem Retorn',
      texts: {},
      labels: {},
    },
    en: {
      firstMove: 'Do you go first',
      columnPrompt: 'Which column do you play?',
      fullColumn: 'You cannot ',
      yes: 'yes',
      enterStart: 'Enter: start',
      enterAgain: 'Enter: another game',
      ended: 'The game is over. Press Enter or the button to start another.',
      notLoaded: 'The game could not be loaded: ',
      markColumn: 'column',
      promptLabel: 'Answer to the game: type it and press Enter',
      texts: {
        subtitle: '· four in a row against the computer',
        end: 'end',
        storageNote: 'This browser does not let the page keep data: the random sequence will be lost when you close the page.',
        howTitle: 'How to play',
        howStart: 'At the title, press Enter to begin.',
        howLevel: 'Choose the difficulty level with a number from 1 (the easiest) to 4.',
        howFirstMove: 'At “Do you go first (yes/no)?”, answer “no” to let the computer begin; with any other answer you begin.',
        howColumn: 'Play with the number of a column from 1 to 7, or 0 to end the game. Your pieces are the O; the “!” over the board marks the last column the computer played.',
      },
      labels: { language: 'Language', answers: 'Answers', spoken: "The game's text" },
    },
  };
  const wordElements = Array.from(document.querySelectorAll('[data-words]'));
  const labelElements = Array.from(document.querySelectorAll('[data-words-label]'));
  for (const element of wordElements) PAGE_WORDS.ca.texts[element.dataset.words] = element.textContent;
  for (const element of labelElements) {
    PAGE_WORDS.ca.labels[element.dataset.wordsLabel] = element.getAttribute('aria-label');
  }
  const languageButtons = Array.from(document.querySelectorAll('#language button'));

  let language = 'ca';
  try {
    if (window.localStorage.getItem(LANGUAGE_KEY) === 'en') language = 'en';
  } catch (e) { /* no storage: Catalan */ }
  let words = PAGE_WORDS[language];

  // ---- the terminal and its size ----

  const WIDE_COLUMNS = 80;
  const NARROW_COLUMNS = 48;  // the longest line the game writes
  const ROWS = 25;
  const SMALLEST_FONT = 12;
  const WIDE_FONT = 16;
  const NARROW_FONT = 22;
  const ROOM_UNDER = 170;  // for the heading, the state line and the buttons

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
  // width (and, at 80 columns, the height), never below 12 pixels.
  const roomWide = () => document.querySelector('main').clientWidth - 16;
  function fittingScreen() {
    const room = roomWide();
    const roomHigh = window.innerHeight - ROOM_UNDER;
    const wide = screenSizeAt(WIDE_FONT, WIDE_COLUMNS);
    const perFontWidth = wide.width / (WIDE_COLUMNS * WIDE_FONT);
    const perFontHeight = wide.height / (ROWS * WIDE_FONT);
    const cols = room >= WIDE_COLUMNS * WIDE_FONT * perFontWidth ? WIDE_COLUMNS : NARROW_COLUMNS;
    let font = Math.min(cols === WIDE_COLUMNS ? WIDE_FONT : NARROW_FONT, room / (cols * perFontWidth));
    if (cols === WIDE_COLUMNS) font = Math.min(font, roomHigh / (ROWS * perFontHeight));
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
  term.open(document.getElementById('terminal'));
  // Tab moves between the terminal and the buttons, as anywhere on a page;
  // the game never sees it.
  term.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
  const pad = document.getElementById('columns');
  const buttons = Array.from(pad.querySelectorAll('button'));
  const enterButton = buttons.find((button) => button.dataset.line === '');
  const yesButton = buttons.find((button) => button.dataset.answer === 'yes');

  // The page in the chosen language: its words, its labels, the yes button.
  function showLanguage() {
    words = PAGE_WORDS[language];
    document.documentElement.lang = language;
    for (const element of wordElements) element.textContent = words.texts[element.dataset.words];
    for (const element of labelElements) {
      element.setAttribute('aria-label', words.labels[element.dataset.wordsLabel]);
    }
    yesButton.textContent = words.yes;
    yesButton.dataset.line = words.yes;
    term.textarea.setAttribute('aria-label', words.promptLabel);
    for (const button of languageButtons) button.setAttribute('aria-pressed', String(button.dataset.lang === language));
  }

  // A new size of the window: the terminal fitted again, the buttons placed
  // under its columns.
  function fitScreen() {
    fitted = fittingScreen();
    if (term.cols !== fitted.cols) term.resize(fitted.cols, ROWS);
    if (term.options.fontSize !== fitted.font) term.options.fontSize = fitted.font;
    document.documentElement.style.setProperty('--cell-font', `${fitted.font}px`);
    placeButtons();
  }

  // ---- the buttons ----

  // Which answers the game is waiting for, from the last line it wrote.
  let question = 'enter';
  const SHOWN = {
    enter: (line) => line === '',
    end: (line) => line === '',
    yesno: (line) => line === words.yes || line === 'no',
    level: (line) => /^[1-4]$/.test(line),
    columns: (line) => /^[0-7]$/.test(line),
  };

  function questionAfter(line) {
    if (line.startsWith(words.firstMove)) return 'yesno';
    if (line.trim() === ':') return 'level';
    if (line === words.columnPrompt || line.startsWith(words.fullColumn)) return 'columns';
    return 'enter';
  }

  // Each column's button centred under its column of the board, in one row
  // when they are 44 pixels wide with room between, else odd and even
  // columns in two rows. "0" stands well to the right, away from "7". The
  // levels share the board's width in one row.
  function placeButtons() {
    const size = fitted;
    const cell = size.width / size.cols;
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
        place(button, boardLeft, 0, Math.max(boardWidth, size.width - boardLeft - cell));
      } else if (line === words.yes || line === 'no') {
        const half = (boardWidth - 8) / 2;
        place(button, line === words.yes ? boardLeft : boardLeft + half + 8, 0, half);
      } else if (line === '0') {
        const w = 64;
        const left = Math.min(size.width - w, centre(7) + width / 2 + 16);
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
    pad.style.width = `${size.width}px`;
    pad.style.height = `${rows * rowStep}px`;
  }

  // Leaving in the middle of a game loses it: the browser asks first.
  function askBeforeLeaving(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  function setQuestion(next) {
    question = next;
    const focusedButton = buttons.find((button) => button === document.activeElement);
    enterButton.textContent = next === 'end' ? words.enterAgain : words.enterStart;
    for (const button of buttons) button.hidden = !SHOWN[next](button.dataset.line);
    placeButtons();
    // A keyboard user on a button that has gone stays among the buttons.
    if (focusedButton && focusedButton.hidden) {
      buttons.find((button) => !button.hidden).focus();
    }
    if (next === 'enter' || next === 'end') window.removeEventListener('beforeunload', askBeforeLeaving);
    else window.addEventListener('beforeunload', askBeforeLeaving);
  }

  // ---- what the game writes, for screen readers ----

  const spoken = document.getElementById('spoken');
  const SPOKEN_LINES = 120;
  let partLine = '';
  let lastLine = '';

  // The mark over the board says its column by where it stands, which a
  // screen reader does not tell: the column is said after it.
  const MARK_ROW = /^ {7}(?: {4})*!$/;

  function speak(text) {
    const lines = (partLine + text).split('\n');
    partLine = lines.pop();
    for (const raw of lines) {
      const untrimmed = raw.replace(/\r/g, '').trimEnd();
      const line = untrimmed.trim();
      if (line === '') continue;
      lastLine = line;
      const p = document.createElement('p');
      p.textContent = MARK_ROW.test(untrimmed) ? `! (${words.markColumn} ${(untrimmed.length - 4) / 4})` : line;
      spoken.appendChild(p);
    }
    while (spoken.childElementCount > SPOKEN_LINES) spoken.firstElementChild.remove();
  }

  // ---- the runs of the game ----

  const compiled = fetch('vintorla.wasm')
    .then((response) => {
      if (!response.ok) throw new Error(`vintorla.wasm: ${response.status}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));

  let run = null;

  // A fresh run: a new instance of the program with its own memory; its
  // file calls go to the seed store.
  function startRun() {
    term.reset();
    stateLine.textContent = '';
    spoken.replaceChildren();
    partLine = '';
    lastLine = '';
    setQuestion('enter');
    const thisRun = {
      output: new Bytes(),
      status: null,
      reading: false,
      typed: new TypedInput(),
      line: new Bytes(),  // the line being edited
      wake: null,
    };
    run = thisRun;

    function show(bytes) {
      thisRun.output.add(bytes);
      const text = decode(bytes);
      term.write(text);
      speak(text);
    }

    async function typedBytes(capacity) {
      if (thisRun.typed.empty) {
        // The game waits: its output is all written.
        setQuestion(questionAfter(lastLine));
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
      speak('\n');
      stateLine.textContent = words.ended;
      setQuestion('end');
      window.dispatchEvent(new CustomEvent('vintorla-ended'));
    }

    compiled
      .then((wasm) => createVintorla({
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
          return {};
        },
        arguments: language === 'en' ? ['--lang=en'] : [],
        vintorlaShow: show,
        vintorlaTypedBytes: typedBytes,
        vintorlaEnded: ended,
        vintorlaSeedStore,
      }))
      .catch((error) => {
        stateLine.textContent = `${words.notLoaded}${error.message}`;
      });
  }

  // What a character typed into the line shows; the end-of-file mark shows
  // as ^Z, so Backspace takes two places away for it.
  const shownWidth = (byte) => (byte === 0x1a ? 2 : 1);

  // The line discipline: echo, Backspace, Enter, and the end of input.
  function type(data) {
    if (run === null || run.status !== null) {
      if (data.includes('\r') || data.includes('\n')) startRun();
      return;
    }
    if (data.startsWith('\x1b')) return;  // cursor and function keys
    const current = run;
    const { line, typed } = current;
    let echo = '';
    let lastWasCr = false;
    for (const ch of data) {
      if (ch === '\n' && lastWasCr) { lastWasCr = false; continue; }  // a pasted CR LF
      lastWasCr = ch === '\r';
      if (ch === '\r' || ch === '\n') {
        echo += '\r\n';
        typed.add(line.view());
        typed.addByte(LINE_END);
        line.length = 0;
      } else if (ch === '\x7f' || ch === '\b') {
        if (line.length > 0) echo += '\b \b'.repeat(shownWidth(line.data[--line.length]));
      } else if (ch === '\x04') {
        // As on a terminal: on an empty line the end of input, else the
        // line so far is sent without a line end.
        if (line.length === 0) typed.addEnd();
        typed.add(line.view());
        line.length = 0;
      } else if (ch === '\x1a') {
        // The end-of-file mark: alone it ends the input; after other
        // characters it goes into the line, and the game stops there.
        if (line.length === 0) {
          typed.addEnd();
        } else {
          line.addByte(0x1a);
          echo += '^Z';
        }
      } else if (ch === '\t') {
        // Only a paste brings one (the Tab key leaves the terminal): a blank
        // to the game's readers, shown as one blank here.
        line.addByte(0x09);
        echo += ' ';
      } else {
        const byte = TYPED_BYTE.get(ch);
        if (byte === undefined) continue;
        line.addByte(byte);
        echo += ch;
      }
    }
    term.write(echo);
    if (!typed.empty && current.wake) current.wake();
  }
  term.onData(type);

  const coarsePointer = window.matchMedia('(pointer: coarse)').matches;
  for (const button of buttons) {
    button.addEventListener('click', (event) => {
      type(`${button.dataset.line}\r`);
      // After a mouse click the keys go to the terminal again; a button
      // pressed from the keyboard keeps the focus, and a touch brings up no
      // on-screen keyboard.
      if (event.detail > 0 && !coarsePointer) term.focus();
    });
  }

  // Another language starts a new game in it.
  for (const button of languageButtons) {
    button.addEventListener('click', () => {
      if (button.dataset.lang === language) return;
      language = button.dataset.lang;
      try {
        window.localStorage.setItem(LANGUAGE_KEY, language);
      } catch (e) { /* kept for this page only */ }
      showLanguage();
      startRun();
      if (!coarsePointer) term.focus();
    });
  }

  // For tests and for anyone curious, from the browser's console.
  window.vintorla = {
    output: () => (run ? run.output.view().slice() : new Uint8Array(0)),
    status: () => (run ? run.status : null),
    reading: () => run !== null && run.reading,
    question: () => question,
    language: () => language,
    seedFile: () => vintorlaSeedStore.seedFile(),
    screen: () => {
      const buffer = term.buffer.active;
      const lines = [];
      for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
      return lines;
    },
  };

  window.addEventListener('resize', fitScreen);
  if (language !== 'ca') showLanguage();
  // Opening the terminal laid the page out; should it have brought a scroll
  // bar, the terminal takes the width left.
  if (roomWide() !== fitted.room) fitScreen();
  startRun();
  if (!coarsePointer) term.focus();
})();

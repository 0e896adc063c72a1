// The terminal page: runs the game compiled to WebAssembly, shows its code
// page 437 output on an 80-column terminal, and does what a terminal's line
// discipline does for its input. Each game is a fresh run of the program;
// only the seed file, kept in localStorage, carries over.
'use strict';

(() => {
  const SEED_FILE = 'vintorla.num';
  const SEED_KEY = 'vintorla.num';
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

  // The seed file as a string of one character per byte; null: no file.
  // Without localStorage (some private windows) it lasts as long as the page.
  let seedInMemory = null;
  const storage = {
    get() {
      try { return window.localStorage.getItem(SEED_KEY); } catch (e) { return seedInMemory; }
    },
    set(text) {
      seedInMemory = text;
      try { window.localStorage.setItem(SEED_KEY, text); } catch (e) { /* kept in memory */ }
    },
  };

  function loadSeedFile(fs) {
    const text = storage.get();
    if (text === null) return;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    fs.writeFile(SEED_FILE, bytes);
  }

  function saveSeedFile(fs) {
    let bytes;
    try { bytes = fs.readFile(SEED_FILE); } catch (e) { return; }  // the game has not made it yet
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    storage.set(text);
  }

  const stateLine = document.getElementById('state');
  const screen = document.getElementById('screen');
  const term = new Terminal({
    cols: 80,
    rows: 25,
    fontFamily: 'monospace',
    fontSize: 16,
    scrollback: 1000,
    convertEol: false,
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
  });
  term.open(document.getElementById('terminal'));

  // On a narrow or low window the whole 80 by 25 screen is scaled down.
  function fitScreen() {
    const box = document.getElementById('terminal');
    const width = box.offsetWidth;
    const height = box.offsetHeight;
    const room = document.documentElement.clientWidth - 16;
    const roomHigh = window.innerHeight - 140;
    const scale = Math.min(1, room / width, Math.max(roomHigh, 120) / height);
    box.style.transform = scale < 1 ? `scale(${scale})` : '';
    screen.style.width = `${Math.floor(width * scale)}px`;
    screen.style.height = `${Math.floor(height * scale)}px`;
  }
  window.addEventListener('resize', fitScreen);
  fitScreen();

  const compiled = fetch('vintorla.wasm')
    .then((response) => {
      if (!response.ok) throw new Error(`vintorla.wasm: ${response.status}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));

  let run = null;

  // A fresh run: a new instance of the program with its own memory and
  // file system; the seed file comes in from storage before main starts.
  function startRun() {
    term.reset();
    stateLine.textContent = '';
    const thisRun = {
      output: new Uint8Array(4096),
      length: 0,
      status: null,
      reading: false,
      typed: [],      // bytes typed and not yet read, END_OF_INPUT marks
      line: [],       // the line being edited: {byte, width}
      wake: null,
      fs: null,
    };
    run = thisRun;

    function show(bytes) {
      if (thisRun.length + bytes.length > thisRun.output.length) {
        const bigger = new Uint8Array(Math.max(thisRun.output.length * 2, thisRun.length + bytes.length));
        bigger.set(thisRun.output.subarray(0, thisRun.length));
        thisRun.output = bigger;
      }
      thisRun.output.set(bytes, thisRun.length);
      thisRun.length += bytes.length;
      term.write(decode(bytes));
    }

    async function typedBytes(capacity) {
      if (thisRun.typed.length === 0) {
        // The game waits: its output is all written; the seed file as the
        // game last wrote it goes to storage.
        saveSeedFile(thisRun.fs);
        thisRun.reading = true;
        window.dispatchEvent(new CustomEvent('vintorla-reading'));
        await new Promise((resolve) => { thisRun.wake = resolve; });
        thisRun.wake = null;
        thisRun.reading = false;
      }
      const count = Math.min(capacity, thisRun.typed.indexOf(END_OF_INPUT) >>> 0, thisRun.typed.length);
      return Uint8Array.from(thisRun.typed.splice(0, count));
    }

    function ended(status) {
      saveSeedFile(thisRun.fs);
      thisRun.status = status;
      stateLine.textContent = "La partida s'ha acabat. Prem Retorn o un dels botons per començar-ne una altra.";
      window.dispatchEvent(new CustomEvent('vintorla-ended'));
    }

    compiled
      .then((wasm) => createVintorla({
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
          return {};
        },
        preRun: [(module) => {
          thisRun.fs = module.FS;
          loadSeedFile(module.FS);
        }],
        vintorlaShow: show,
        vintorlaTypedBytes: typedBytes,
        vintorlaEnded: ended,
      }))
      .catch((error) => {
        stateLine.textContent = `No s'ha pogut carregar el joc: ${error.message}`;
      });
  }

  function echo(text) { term.write(text); }

  // The line discipline: echo, Backspace, Enter, and the end of input.
  function type(data) {
    if (run === null || run.status !== null) {
      if (data.includes('\r') || data.includes('\n')) startRun();
      return;
    }
    if (data.startsWith('\x1b')) return;  // cursor and function keys
    const current = run;
    let lastWasCr = false;
    for (const ch of data) {
      if (ch === '\n' && lastWasCr) { lastWasCr = false; continue; }  // a pasted CR LF
      lastWasCr = ch === '\r';
      if (ch === '\r' || ch === '\n') {
        echo('\r\n');
        current.typed.push(...current.line.map((c) => c.byte), LINE_END);
        current.line = [];
      } else if (ch === '\x7f' || ch === '\b') {
        const gone = current.line.pop();
        if (gone) echo('\b \b'.repeat(gone.width));
      } else if (ch === '\x04') {
        // As on a terminal: on an empty line the end of input, else the
        // line so far is sent without a line end.
        if (current.line.length === 0) current.typed.push(END_OF_INPUT);
        current.typed.push(...current.line.map((c) => c.byte));
        current.line = [];
      } else if (ch === '\x1a') {
        // The end-of-file mark: alone it ends the input; after other
        // characters it goes into the line, and the game stops there.
        if (current.line.length === 0) {
          current.typed.push(END_OF_INPUT);
        } else {
          current.line.push({ byte: 0x1a, width: 2 });
          echo('^Z');
        }
      } else if (ch === '\t') {
        // A blank to the game's readers; shown as one blank here.
        current.line.push({ byte: 0x09, width: 1 });
        echo(' ');
      } else {
        const byte = TYPED_BYTE.get(ch);
        if (byte === undefined) continue;
        current.line.push({ byte, width: 1 });
        echo(ch);
      }
    }
    if (current.typed.length > 0 && current.wake) current.wake();
  }
  term.onData(type);

  const coarsePointer = window.matchMedia('(pointer: coarse)').matches;
  for (const button of document.querySelectorAll('#columns button')) {
    button.addEventListener('click', () => {
      if (run === null || run.status !== null) startRun();
      else type(`${button.dataset.column}\r`);
      if (!coarsePointer) term.focus();
    });
  }

  // For tests and for anyone curious, from the browser's console.
  window.vintorla = {
    output: () => (run ? run.output.slice(0, run.length) : new Uint8Array(0)),
    status: () => (run ? run.status : null),
    reading: () => run !== null && run.reading,
    seedFile: () => storage.get(),
    screen: () => {
      const buffer = term.buffer.active;
      const lines = [];
      for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
      return lines;
    },
  };

  startRun();
  term.focus();
})();

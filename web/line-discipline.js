// What a terminal does between the player's keys and the game: code page 437
// both ways, and the line discipline (echo, Backspace, Enter, the end of
// input) that turns keys into the bytes the game reads.
const LINE_END = 0x0a;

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

export function decode(bytes) {
  let text = '';
  for (const b of bytes) text += GLYPHS[b];
  return text;
}

// A run of bytes that grows as needed: the game's output, the line being
// edited, the typed input. A paste of any size goes in without recursion
// or spreading into arguments.
export class Bytes {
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
export class TypedInput {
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

// What a character typed into the line shows; the end-of-file mark shows
// as ^Z, so Backspace takes two places away for it.
const shownWidth = (byte) => (byte === 0x1a ? 2 : 1);

// Keys into `line` (the line being edited) and `typed` (the lines sent to
// the game); gives what the terminal echoes.
export function keysInto(data, line, typed) {
  if (data.startsWith('\x1b')) return '';  // cursor and function keys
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
  return echo;
}


// The page's layout and its text screen's size. The board alone unless the
// player chooses the text screen, or, where the window is wide, both side
// by side (the choice kept). Beside the board the answers stand under it,
// or to its right in a landscape window. The terminal (xterm.js, a script
// of its own) is loaded only once the text screen is shown, sized before
// it opens, so that xterm measures and draws once: a phone on the board
// spends nothing on it, nor on measuring its font until the page is idle
// (or a note in its type is shown). Sizes are read from the laid-out page
// only once the browser has laid it out (a resize observer), never forced
// during start-up.
import { keep, kept } from './storage.js';

const VIEW_KEY = 'vintorla.view';
const WIDE_COLUMNS = 80;
const NARROW_COLUMNS = 48;  // the longest line the game writes
export const ROWS = 25;
const SMALLEST_FONT = 12;
const WIDE_FONT = 16;
const NARROW_FONT = 22;
const ROOM_UNDER = 170;  // for the heading, the state line and the buttons
const TEXT_SHARE = 0.62;  // of a wide window, beside the board
// Where the answers stand beside the board, the board's cell is as large
// as the room left by the heading, the answers (or the text screen) and
// the end's line allows.
const ANSWERS_HIGH = 76;
// Wide, the answers under the text screen: the columns' buttons in two
// rows, which stand under the board's controls where the board is the
// taller.
const ANSWERS_UNDER_TEXT = 112;
const ANSWERS_WIDE = 230;
const GAP = 24;

// Whether the board and the text screen fit side by side in a window
// `width` wide (without its scroll bar once the page is laid out); the
// layout of one view alone: 'side' (the answers beside the board) in a
// landscape window, else 'tall'.
const fitsBoth = (width) => width >= 1000 && window.innerHeight >= 560;
const aloneLayout = (width) => (width > window.innerHeight * 1.3 ? 'side' : 'tall');
// The same two choices from the window's media queries, which the browser
// answers without laying the page out (its size, asked in a script,
// makes it lay the page out at once).
const WIDE_WINDOW = '(min-width: 1000px) and (min-height: 560px)';
const LANDSCAPE = 'not all and (max-aspect-ratio: 13/10)';

// The advance and the height of "W" at a font size, measured as xterm
// measures them (on a canvas where the browser has one, else on a hidden
// line of W's). Sizing from this costs no layout, where each change of the
// terminal's font makes xterm measure and draw again.
function glyphMeasure() {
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
}
// Made when the text screen is first fitted: a page on the board alone
// measures no font while it starts.
let glyphMeasured = null;
const glyphAt = (font) => {
  if (glyphMeasured === null) glyphMeasured = glyphMeasure();
  return glyphMeasured(font);
};

// The size xterm gives the terminal at a font size, in device pixels.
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
// 12 pixels. Beside the board it has its share of the width, `room`.
function fittingScreen(room, layout) {
  const roomHigh = window.innerHeight - ROOM_UNDER;
  const wide = screenSizeAt(WIDE_FONT, WIDE_COLUMNS);
  const perFontWidth = wide.width / (WIDE_COLUMNS * WIDE_FONT);
  const perFontHeight = wide.height / (ROWS * WIDE_FONT);
  const cols = room >= WIDE_COLUMNS * WIDE_FONT * perFontWidth ? WIDE_COLUMNS : NARROW_COLUMNS;
  let font = Math.min(cols === WIDE_COLUMNS ? WIDE_FONT : NARROW_FONT, room / (cols * perFontWidth));
  if (cols === WIDE_COLUMNS || layout === 'wide') font = Math.min(font, roomHigh / (ROWS * perFontHeight));
  font = Math.max(SMALLEST_FONT, Math.floor(font * 2) / 2);
  while (font > SMALLEST_FONT && screenSizeAt(font, cols).width > room) font -= 0.5;
  const size = screenSizeAt(font, cols);
  return { room, cols, font, width: size.width, height: size.height };
}

// The board's cell from the room left beside or under the rest; the
// advice's row stands beside the text screen's answers where the window is
// wide, under the board's answers where it is tall, its buttons then
// counted and its line left the room that the answers need only at the end.
function boardCell({ main, boardElement, adviceRow, hintButton }, layout, fitted, width) {
  const top = boardElement.getBoundingClientRect().top + window.scrollY;
  let room = width;
  let height = window.innerHeight - top - 8;
  const adviceHigh = layout === 'wide' ? adviceRow.getBoundingClientRect().height + 8
    : layout === 'tall' ? hintButton.getBoundingClientRect().height + 8 : 0;
  if (layout === 'wide') {
    room -= fitted.width + GAP;
    height -= ANSWERS_UNDER_TEXT + adviceHigh;
  } else if (layout === 'side') {
    room -= ANSWERS_WIDE + GAP;
  } else {
    height -= ANSWERS_HIGH + 8 + adviceHigh;
  }
  return Math.max(20, Math.floor(Math.min(room / 7, height / 6.5)));
}

// The terminal, sized to `fitted` before it is opened.
function createTerminal(fitted, words) {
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
  // Tab moves between the terminal and the buttons, as anywhere on a page;
  // the game never sees it.
  term.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
  return term;
}

// What is not shown takes no focus and says nothing; the text screen keeps
// its size, so that xterm need not measure again.
function showParts(screen, { pad, words }) {
  const byId = (id) => document.getElementById(id);
  const play = byId('play');
  play.dataset.layout = screen.layout();
  play.dataset.view = screen.shown();
  const viewToggle = byId('view');
  viewToggle.hidden = screen.shown() === 'both';
  viewToggle.textContent = screen.shown() === 'board' ? words().showText : words().showBoard;
  const bothToggle = byId('both');
  bothToggle.hidden = !screen.wideWindow();
  bothToggle.textContent = words().showBoth;
  bothToggle.setAttribute('aria-pressed', String(screen.shown() === 'both'));
  byId('text').inert = !screen.textShown();
  byId('board').inert = !screen.boardShown();
  byId('outcome').inert = !screen.boardShown();
  pad.place(screen.textShown() ? screen.fitted() : null);
  pad.set(pad.question(), { besideBoard: !screen.textShown() });
  screen.fitBoard();
}

const RESET = '\x1bc';

// The terminal as the page uses it, before xterm.js is there as after:
// what is written waits, in order, until the terminal is made (from a
// reset on, since a reset leaves nothing of what came before it), then goes
// in at once, so that it holds exactly what it would have held. `made(term)`
// runs once the terminal is made.
//
// The text screen follows what the game writes unless the player scrolls it
// back (the wheel, a touch, the scroll bar, a key). A reset shrinks the
// terminal's scroll area; the browser's scroll event from that shrinking
// can come once the new game has written more than a screen, and xterm
// would take it for the player's scroll to the top and stop following: the
// screen would stay on the title while the game goes on.
function lateTerminal(make, made) {
  let term = null;
  let loading = null;
  let waiting = [];
  const dataHandlers = [];
  let following = true;
  const follow = () => {
    if (following && term !== null) term.scrollToBottom();
  };
  const scrolledByPlayer = () => { following = false; };
  const late = {
    made: () => term,
    // The terminal, made on the first call (xterm.js loaded then).
    load() {
      if (loading === null) {
        loading = new Promise((resolve, reject) => {
          const script = document.createElement('script');
          script.src = 'xterm.js';
          script.onload = resolve;
          script.onerror = () => {
            script.remove();
            loading = null;
            reject(new Error('xterm.js did not load'));
          };
          document.head.appendChild(script);
        }).then(() => {
          term = make();
          for (const handler of dataHandlers) term.onData(handler);
          term.onData(() => { following = true; });
          if (waiting.length > 0) term.write(waiting.join(''));
          waiting = null;
          made(term);
          return term;
        });
      }
      return loading;
    },
    // The player's gestures that scroll the text screen, on its element
    // (open). Back at the bottom the player follows again; a scroll of the
    // terminal's box that no gesture of the player's made is undone (xterm
    // has taken it in first: its listener came first).
    watchScrolling(element) {
      for (const type of ['wheel', 'touchstart', 'mousedown', 'keydown']) {
        element.addEventListener(type, scrolledByPlayer, { capture: true, passive: true });
      }
      element.querySelector('.xterm-viewport').addEventListener('scroll', () => {
        const buffer = term.buffer.active;
        if (buffer.viewportY === buffer.baseY) following = true;
        else follow();
      });
    },
    // What the page types for the player (a tap) follows as a key does.
    typed() {
      following = true;
      follow();
    },
    write(data, done) {
      if (data.startsWith(RESET)) following = true;
      if (term !== null) {
        term.write(data, () => {
          follow();
          if (done) done();
        });
        return;
      }
      if (data.startsWith(RESET)) waiting = [];
      waiting.push(data);
      if (done) done();
    },
    onData(handler) {
      dataHandlers.push(handler);
      if (term !== null) term.onData(handler);
    },
  };
  return late;
}

// Whether a note of the page's is shown: the storage note, or the offline
// and update notes, empty until they have something to say.
const NOTES = ['offline-note', 'update-note'];
function noteShown() {
  const storageNote = document.getElementById('storage-note');
  return (storageNote !== null && !storageNote.hidden)
    || NOTES.some((id) => { const note = document.getElementById(id); return note !== null && note.hasChildNodes(); });
}

// Runs `shown` as soon as a note is shown, before the browser draws it,
// for as long as `waiting()` holds.
function watchNotes(waiting, shown) {
  const watcher = new MutationObserver(() => {
    if (!waiting()) watcher.disconnect();
    else if (noteShown()) {
      watcher.disconnect();
      shown();
    }
  });
  watcher.observe(document.querySelector('main'), { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['hidden'] });
}

// Once the page has nothing more pressing to do (within a second at most).
function whenIdle(run) {
  if ('requestIdleCallback' in window) window.requestIdleCallback(run, { timeout: 1000 });
  else setTimeout(run, 200);
}

// `elements`: main, boardElement, adviceRow, hintButton; `parts`: pad and
// words(). The layout, the view and the terminal's fitted size, kept here
// and fitted again on fit(); show() puts the parts in view.
export function createScreen(elements, parts) {
  const { main } = elements;
  const keptView = kept(VIEW_KEY);
  let view = keptView === 'text' || keptView === 'both' ? keptView : 'board';
  // Null until the window is first fitted: its media queries answer.
  let windowWidth = null;
  // Until the page is laid out, its width is the window's less the main
  // box's padding (page.css): nothing is read from the layout.
  let measured = false;
  const mainWidth = () => {
    if (!measured) return window.innerWidth - (window.innerWidth <= 400 ? 8 : 16);
    const style = getComputedStyle(main);
    return main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const wideWindow = () => (windowWidth === null ? window.matchMedia(WIDE_WINDOW).matches : fitsBoth(windowWidth));
  const shown = () => (view === 'both' && !wideWindow() ? 'board' : view);
  const alone = () => {
    if (windowWidth !== null) return aloneLayout(windowWidth);
    return window.matchMedia(LANDSCAPE).matches ? 'side' : 'tall';
  };
  const layout = () => (shown() === 'both' ? 'wide' : alone());
  const roomWide = () => (layout() === 'wide' ? Math.floor(mainWidth() * TEXT_SHARE) : mainWidth());
  // The text screen's size; null until it is first needed: the text screen
  // shown, a note shown (the notes take its type size), the terminal made,
  // or the page idle after its start. The board alone needs none of it.
  let fitted = null;
  // The terminal's box holds its size before xterm is there to fill it:
  // nothing moves when it opens.
  const setFont = () => {
    document.documentElement.style.setProperty('--cell-font', `${fitted.font}px`);
    const box = document.getElementById('terminal').style;
    box.minWidth = `${fitted.width}px`;
    box.minHeight = `${fitted.height}px`;
  };
  const fitText = () => {
    fitted = fittingScreen(roomWide(), layout());
    setFont();
  };
  const fittedNow = () => {
    if (fitted === null) fitText();
    return fitted;
  };
  if (shown() !== 'board' || noteShown()) fitText();
  else watchNotes(() => fitted === null, fittedNow);
  let opened = false;
  let opening = Promise.resolve();
  let shownFirst = null;
  const firstFit = new Promise((resolve) => { shownFirst = resolve; });
  const fitting = () => 'fitting' in document.documentElement.dataset;
  let wantsFocus = false;
  const term = lateTerminal(() => createTerminal(fittedNow(), parts.words()), (made) => {
    if (made.cols !== fitted.cols) made.resize(fitted.cols, ROWS);
    if (made.options.fontSize !== fitted.font) made.options.fontSize = fitted.font;
  });
  function openTerminal() {
    if (opened) return;
    opened = true;
    opening = term.load().then((made) => {
      made.open(document.getElementById('terminal'));
      term.watchScrolling(document.getElementById('terminal'));
      if (made.textarea) made.textarea.setAttribute('aria-label', parts.words().promptLabel);
      screen.show();
      if (wantsFocus && screen.textShown()) screen.focusText();
    }, () => {
      // Not loaded (offline before the site was kept): tried again the next
      // time the text screen is shown.
      opened = false;
    });
  }
  const screen = {
    ROWS,
    term,
    layout,
    view: () => view,
    shown,
    wideWindow,
    fitted: fittedNow,
    boardShown: () => shown() !== 'text',
    textShown: () => shown() !== 'board',
    // Resolves once the text screen, where it is shown, is open (or could
    // not be loaded) and shown, with the keys where the page gave them.
    ready: () => (screen.textShown() ? Promise.all([opening, firstFit]) : Promise.resolve()),
    // The keys go to the text screen where it is shown: at once where the
    // terminal is open and shown, else once it is (nothing hidden takes
    // the focus).
    focusText() {
      const made = term.made();
      if (opened && made !== null && made.element && !fitting()) {
        wantsFocus = false;
        made.focus();
      } else {
        wantsFocus = true;
      }
    },
    // The label a screen reader gives the terminal's input.
    setPromptLabel(label) {
      if (typeof Terminal !== 'undefined') Terminal.strings.promptLabel = label;
      const made = term.made();
      if (made !== null && made.textarea) made.textarea.setAttribute('aria-label', label);
    },
    show() {
      if (screen.textShown()) openTerminal();
      showParts(screen, parts);
    },
    // A new size of the window: the layout chosen again, the terminal and
    // the board fitted to it, the buttons placed.
    fit() {
      windowWidth = measured ? document.documentElement.clientWidth : window.innerWidth;
      if (fitted === null && !screen.textShown()) {
        screen.show();
        return;
      }
      fitText();
      const made = term.made();
      if (made !== null) {
        if (made.cols !== fitted.cols) made.resize(fitted.cols, ROWS);
        if (made.options.fontSize !== fitted.font) made.options.fontSize = fitted.font;
      }
      screen.show();
    },
    fitBoard() {
      if (!screen.boardShown() || !measured) return;
      const cell = boardCell(elements, layout(), fitted, mainWidth());
      document.documentElement.style.setProperty('--board-cell', `${cell}px`);
    },
  };
  // The first fit from the page as laid out, and again whenever its width
  // changes (a scroll bar come or gone, a wider window): the observer is
  // told after the browser lays the page out, so reading it costs nothing.
  // A fit that brings or takes a scroll bar is fitted again at once. Until
  // the first fit the page is laid out but not shown (page.css), so that
  // nothing moves once shown.
  let lastWidth = null;
  document.documentElement.dataset.fitting = '';
  new ResizeObserver(() => {
    for (let tries = 0; tries < 3 && document.documentElement.clientWidth !== lastWidth; ++tries) {
      lastWidth = document.documentElement.clientWidth;
      measured = true;
      screen.fit();
    }
    if (fitting()) {
      delete document.documentElement.dataset.fitting;
      if (wantsFocus && screen.textShown()) screen.focusText();
      shownFirst();
      if (fitted === null) whenIdle(fittedNow);
    }
  }).observe(document.documentElement);
  const choose = (next) => {
    view = next;
    keep(VIEW_KEY, view);  // refused: kept for this page only
    screen.fit();
    const made = term.made();
    if (screen.textShown() && made !== null) made.refresh(0, ROWS - 1);
  };
  document.getElementById('view').addEventListener('click', () => choose(shown() === 'board' ? 'text' : 'board'));
  document.getElementById('both').addEventListener('click', () => choose(shown() === 'both' ? 'board' : 'both'));
  return screen;
}

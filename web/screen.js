// The page's layout and its text screen's size. Where the window is wide
// the board and the text screen stand side by side; else one of them, the
// player's choice (kept), the board unless chosen otherwise. Beside the
// board the answers stand under it, or to its right in a landscape window.
// The terminal is sized before it opens, so that xterm measures and draws
// once, and drawn only once shown: a phone on the board spends nothing on it.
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

function layoutFor() {
  const width = document.documentElement.clientWidth;
  const height = window.innerHeight;
  if (width >= 1000 && height >= 560) return 'wide';
  return width > height * 1.3 ? 'side' : 'tall';
}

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
const glyphAt = glyphMeasure();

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
  return { room, cols, font, width: screenSizeAt(font, cols).width };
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
  const layout = screen.layout();
  const play = byId('play');
  play.dataset.layout = layout;
  play.dataset.view = layout === 'wide' ? 'both' : screen.view();
  const viewToggle = byId('view');
  viewToggle.hidden = layout === 'wide';
  viewToggle.textContent = screen.view() === 'board' ? words().showText : words().showBoard;
  byId('text').inert = !screen.textShown();
  byId('board').inert = !screen.boardShown();
  byId('outcome').inert = !screen.boardShown();
  pad.place(screen.textShown() ? screen.fitted() : null);
  pad.set(pad.question(), { besideBoard: !screen.textShown() });
  screen.fitBoard();
}

// `elements`: main, boardElement, adviceRow, hintButton; `parts`: pad and
// words(). The layout, the view and the terminal's fitted size, kept here
// and fitted again on fit(); show() puts the parts in view.
export function createScreen(elements, parts) {
  const { main } = elements;
  let view = kept(VIEW_KEY) === 'text' ? 'text' : 'board';
  let layout = layoutFor();
  const mainWidth = () => {
    const style = getComputedStyle(main);
    return main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const roomWide = () => (layout === 'wide' ? Math.floor(mainWidth() * TEXT_SHARE) : mainWidth());
  let fitted = fittingScreen(roomWide(), layout);
  const setFont = () => document.documentElement.style.setProperty('--cell-font', `${fitted.font}px`);
  setFont();
  const term = createTerminal(fitted, parts.words());
  let opened = false;
  const screen = {
    ROWS,
    term,
    layout: () => layout,
    view: () => view,
    fitted: () => fitted,
    boardShown: () => layout === 'wide' || view === 'board',
    textShown: () => layout === 'wide' || view === 'text',
    // Should laying the page out have brought a scroll bar, the terminal
    // takes the width left.
    stale: () => roomWide() !== fitted.room,
    show() {
      if (!opened && screen.textShown()) {
        opened = true;
        term.open(document.getElementById('terminal'));
      }
      showParts(screen, parts);
    },
    // A new size of the window: the layout chosen again, the terminal and
    // the board fitted to it, the buttons placed.
    fit() {
      layout = layoutFor();
      fitted = fittingScreen(roomWide(), layout);
      setFont();
      if (term.cols !== fitted.cols) term.resize(fitted.cols, ROWS);
      if (term.options.fontSize !== fitted.font) term.options.fontSize = fitted.font;
      screen.show();
    },
    fitBoard() {
      if (!screen.boardShown()) return;
      const cell = boardCell(elements, layout, fitted, mainWidth());
      document.documentElement.style.setProperty('--board-cell', `${cell}px`);
    },
  };
  document.getElementById('view').addEventListener('click', () => {
    view = view === 'board' ? 'text' : 'board';
    keep(VIEW_KEY, view);  // refused: kept for this page only
    screen.show();
    if (view === 'text') term.refresh(0, ROWS - 1);
  });
  return screen;
}

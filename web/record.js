// A finished game as one line of text, the same line the native program's
// --record writes (game/record.h says the format): the seed file's content
// at the start, the level, who opened, the columns of both sides and the
// result. And the shared link: any address whose fragment is `#game=` and
// the line as encodeURIComponent encodes it.
export const VERSION = 'vintorla1';
const LINK_MARK = '#game=';
const COLUMNS = 7;
const ROWS = 6;
const LEVEL_LIMIT = 2147483647;
const SEED_LIMIT = 4096;
export const RESULTS = ['human', 'computer', 'draw'];

// A byte the seed field keeps as it is: printable, not a blank, not the
// escape, and not '#', so that no record line is taken for a link.
const kept = (code) => code >= 0x21 && code <= 0x7e && code !== 0x25 && code !== 0x23;

// `seed`: the file as one character per byte, or null when there was none.
export function write({ level, first, seed, moves, result }) {
  let seedField = 'noseed';
  if (seed !== null) {
    seedField = 'seed=';
    for (let i = 0; i < seed.length; ++i) {
      const code = seed.charCodeAt(i) & 0xff;
      seedField += kept(code) ? seed[i] : `%${code.toString(16).toUpperCase().padStart(2, '0')}`;
    }
  }
  return `${VERSION} level=${level} first=${first} ${seedField} moves=${moves.join('')} result=${result}`;
}

// Where each move comes to rest, and whether the moves make a whole game
// that ends as `result` says: {cells, winning} or {error}.
export function judge(first, moves, result) {
  const height = new Array(COLUMNS + 1).fill(0);
  const owner = new Map();
  const cells = [];
  const fourAt = (column, row, side) => {
    const at = (c, r) => owner.get(`${c},${r}`) === side;
    for (const [dc, dr] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
      const line = [{ column, row }];
      for (const sign of [1, -1]) {
        for (let c = column + sign * dc, r = row + sign * dr; at(c, r); c += sign * dc, r += sign * dr) {
          line.push({ column: c, row: r });
        }
      }
      if (line.length >= 4) return line.sort((a, b) => a.column - b.column || a.row - b.row).slice(0, 4);
    }
    return null;
  };
  const other = first === 'human' ? 'computer' : 'human';
  let winning = null;
  for (let i = 0; i < moves.length; ++i) {
    const column = moves[i];
    if (winning !== null) return { error: `four in a row before move ${i + 1}` };
    if (height[column] === ROWS) return { error: `column ${column} full at move ${i + 1}` };
    const side = i % 2 === 0 ? first : other;
    const row = ++height[column];
    owner.set(`${column},${row}`, side);
    cells.push({ side, column, row });
    const four = fourAt(column, row, side);
    if (four !== null) winning = { side, cells: four };
  }
  const ended = winning !== null ? winning.side : (moves.length === COLUMNS * ROWS ? 'draw' : null);
  if (ended === null) return { error: 'the moves do not end the game' };
  if (ended !== result) return { error: `the moves end in ${ended}, not ${result}` };
  return { cells, winning: winning === null ? [] : winning.cells };
}

// A line read back: {record} or {error} naming the field that is wrong.
export function parse(line) {
  const fields = line.split(' ');
  // Another version's word is said as such; anything else is damage.
  if (fields[0] !== VERSION) return { error: /^vintorla[0-9]+$/.test(fields[0]) ? 'version' : 'fields' };
  if (fields.length !== 6) return { error: 'fields' };
  const [, levelField, firstField, seedField, movesField, resultField] = fields;
  const level = /^level=([1-9][0-9]*)$/.exec(levelField);
  if (level === null || Number(level[1]) > LEVEL_LIMIT) return { error: 'level' };
  const first = /^first=(human|computer)$/.exec(firstField);
  if (first === null) return { error: 'first' };
  let seed = null;
  if (seedField !== 'noseed') {
    if (!seedField.startsWith('seed=')) return { error: 'seed' };
    const text = seedField.slice(5);
    seed = '';
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      if (code === 0x25) {
        const hex = text.slice(i + 1, i + 3);
        if (!/^[0-9A-Fa-f]{2}$/.test(hex)) return { error: 'seed' };
        seed += String.fromCharCode(parseInt(hex, 16));
        i += 2;
      } else if (kept(code)) {
        seed += text[i];
      } else {
        return { error: 'seed' };
      }
    }
    if (seed.length > SEED_LIMIT) return { error: 'seed' };
  }
  const moves = /^moves=([1-7]{1,42})$/.exec(movesField);
  if (moves === null) return { error: 'moves' };
  const result = /^result=(human|computer|draw)$/.exec(resultField);
  if (result === null) return { error: 'result' };
  const record = {
    level: Number(level[1]), first: first[1], seed, moves: Array.from(moves[1], Number), result: result[1],
  };
  const game = judge(record.first, record.moves, record.result);
  if (game.error) return { error: 'moves' };
  return { record, cells: game.cells, winning: game.winning };
}

export const linkFor = (line, address) => `${address.split('#')[0]}${LINK_MARK}${encodeURIComponent(line)}`;

// The record a fragment holds: null when it holds none, else what parse
// gives (a fragment that does not decode is a damaged link).
export function fromFragment(hash) {
  if (!hash.startsWith(LINK_MARK)) return null;
  let line;
  try {
    line = decodeURIComponent(hash.slice(LINK_MARK.length).split(/\s/)[0]);
  } catch (e) {
    return { error: 'link' };
  }
  return parse(line);
}

// The record's words for the game's endings.
export const RESULT_OF = { humanWon: 'human', computerWon: 'computer', draw: 'draw' };


// A finished game as one line of text, the same line the native program's
// --record writes (game/record.h says the format), read by the game's own
// reader: an instance of the program that plays no game (web/main.cpp).
// The page's run gets each finished game's line from the game itself. And
// the shared link: any address whose fragment is `#game=` and the line as
// encodeURIComponent encodes it.
import { compiled, instantiate } from './program.js';

const LINK_MARK = '#game=';

// The record's words for the results, and for the game's endings.
export const RESULTS = ['human', 'computer', 'draw'];
export const RESULT_OF = { humanWon: 'human', computerWon: 'computer', draw: 'draw' };

let reader = null;
// Resolves once the reader can be asked. Its instance starts a task after
// the program is compiled, after the game's run: the first question waits
// for one instance's start, not two.
export const readerOpen = compiled
  .then(() => new Promise((resolve) => { setTimeout(resolve); }))
  .then(() => instantiate({ noInitialRun: true }))
  .then((module) => { reader = module; });

// A line read back: {record, cells, winning} or {error}, 'version' for
// another version's line. `record.seed`: the seed file as one character
// per byte, or null when there was none; `cells`: where each move came to
// rest, in play order; `winning`: the winning four, none for a draw.
export function parse(line) {
  if (reader === null) throw new Error('the record reader is not open yet');
  reader.vintorlaRecordIn = new TextEncoder().encode(line);
  reader._vintorlaReadRecord();
  const answer = reader.vintorlaRecordOut;
  reader.vintorlaRecordOut = null;
  return answer;
}

export const linkFor = (line, address) => `${address.split('#')[0]}${LINK_MARK}${encodeURIComponent(line)}`;

export const holdsLink = (hash) => hash.startsWith(LINK_MARK);

// The record a fragment holds: null when it holds none, else what parse
// gives (a fragment that does not decode is a damaged link).
export function fromFragment(hash) {
  if (!holdsLink(hash)) return null;
  const line = lineInFragment(hash);
  return line === null ? { error: 'link' } : parse(line);
}

// The record line of a fragment that holds one, null when it does not decode.
export function lineInFragment(hash) {
  try {
    return decodeURIComponent(hash.slice(LINK_MARK.length).split(/\s/)[0]);
  } catch (e) {
    return null;
  }
}

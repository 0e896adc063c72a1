// The game in progress, kept in storage as an undo keeps what it plays
// again: the game's options, its starting seed file, where that lives, the
// moves of a shared game it was played on from, and every key given with
// the length of output before it. A page loaded again (a reload, the update
// notice's) plays it again from these, so that the text screen, the board,
// the seed file and the state are those of the game left. Where storage
// refuses it, nothing is kept, and leaving asks first.
import { forget, keep, kept } from './storage.js';

export const GAME_KEY = 'vintorla.game';

let keptNow = false;

// True while the game in progress is kept.
export const gameKept = () => keptNow;

// `game`: {args, seed, inMemory, sharedMoves, keys}.
export function keepGame(game) {
  keptNow = keep(GAME_KEY, JSON.stringify(game));
}

export function forgetGame() {
  keptNow = false;
  forget(GAME_KEY);
}

const isKey = (key) => key !== null && typeof key === 'object' && typeof key.data === 'string' &&
  (key.at === null || (Number.isSafeInteger(key.at) && key.at >= 0));

// The game kept for a page whose game runs with `args`, or null: none, one
// in another language, or one this page did not write.
export function keptGame(args) {
  let game = null;
  try { game = JSON.parse(kept(GAME_KEY)); } catch (e) { return null; }
  if (game === null || typeof game !== 'object' || JSON.stringify(game.args) !== JSON.stringify(args)) return null;
  if (!(game.seed === null || typeof game.seed === 'string') || typeof game.inMemory !== 'boolean' ||
      !(game.sharedMoves === null || Number.isSafeInteger(game.sharedMoves)) ||
      !Array.isArray(game.keys) || !game.keys.every(isKey)) return null;
  return { seed: game.seed, inMemory: game.inMemory, sharedMoves: game.sharedMoves, keys: game.keys };
}

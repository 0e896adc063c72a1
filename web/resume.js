// The game in progress, kept in storage as an undo keeps what it plays
// again: the game's options, its starting seed file, where that lives, the
// moves of a shared game it was played on from, and every key given with
// the length of output before it. A page loaded again (a reload, the update
// notice's) plays it again from these, so that the text screen, the board,
// the seed file and the state are those of the game left. Where storage
// refuses it, nothing is kept, and leaving asks first.
//
// Each of the site's pages keeps its own game, under a name that lives in
// its sessionStorage and so lasts across its reloads: a page reloaded gets
// its own game back, never another open page's. A page opened afresh takes
// the latest game of a page that was left (closed, or gone elsewhere).
import { forget, keep, keepForTab, kept, keptForTab } from './storage.js';

export const GAME_KEY = 'vintorla.game';
const NAME_KEY = 'vintorla.page';
// The games of pages left mid-game and never taken up go, oldest first,
// beyond this many.
const GAMES_KEPT = 8;

// Refused by the browser, the name lasts for this load only.
function pageName() {
  const name = keptForTab(NAME_KEY);
  if (name !== null) return name;
  const fresh = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  keepForTab(NAME_KEY, fresh);
  return fresh;
}

const name = pageName();
let keptNow = false;

// {name: game}; a game is {args, seed, inMemory, sharedMoves, keys, at,
// left}, `at` when it was kept, `left` once its page has gone.
function games() {
  let all = null;
  try { all = JSON.parse(kept(GAME_KEY)); } catch (e) { /* damaged: none kept */ }
  return all !== null && typeof all === 'object' && !Array.isArray(all) ? all : {};
}

function store(all) {
  return Object.keys(all).length === 0 ? forget(GAME_KEY) : keep(GAME_KEY, JSON.stringify(all));
}

// True while the game in progress is kept.
export const gameKept = () => keptNow;

// `game`: {args, seed, inMemory, sharedMoves, keys}.
export function keepGame(game) {
  const all = games();
  all[name] = { ...game, at: Date.now(), left: false };
  const newest = Object.keys(all).sort((a, b) => (Number(all[b]?.at) || 0) - (Number(all[a]?.at) || 0));
  for (const old of newest.slice(GAMES_KEPT)) delete all[old];
  keptNow = store(all);
}

export function forgetGame() {
  keptNow = false;
  const all = games();
  if (Object.hasOwn(all, name)) {
    delete all[name];
    store(all);
  }
}

// The page going (closed, reloaded, gone elsewhere): its game is one a page
// opened afresh may take.
window.addEventListener('pagehide', () => {
  const all = games();
  if (!Object.hasOwn(all, name) || all[name] === null || typeof all[name] !== 'object') return;
  all[name].left = true;
  store(all);
});

const isKey = (key) => key !== null && typeof key === 'object' && typeof key.data === 'string' &&
  (key.at === null || (Number.isSafeInteger(key.at) && key.at >= 0));

const isGame = (game) => game !== null && typeof game === 'object' &&
  (game.seed === null || typeof game.seed === 'string') && typeof game.inMemory === 'boolean' &&
  (game.sharedMoves === null || Number.isSafeInteger(game.sharedMoves)) &&
  Array.isArray(game.keys) && game.keys.every(isKey);

// The game this page plays again on load, with `args` as its options: its
// own, else the latest left by another page (taken over), else null (none,
// one in another language, one this page did not write).
export function keptGame(args) {
  const all = games();
  let from = Object.hasOwn(all, name) ? name : null;
  if (from === null) {
    const left = Object.keys(all).filter((each) => all[each]?.left === true);
    left.sort((a, b) => (Number(all[b].at) || 0) - (Number(all[a].at) || 0));
    from = left.length > 0 ? left[0] : null;
  }
  if (from === null) return null;
  const game = all[from];
  if (!isGame(game) || JSON.stringify(game.args) !== JSON.stringify(args)) return null;
  if (from !== name) {
    delete all[from];
    all[name] = game;
    store(all);
  }
  return { seed: game.seed, inMemory: game.inMemory, sharedMoves: game.sharedMoves, keys: game.keys, resumed: true };
}

// Taking back the player's last move and the computer's answer, exactly:
// the game is played again from its starting seed file with every key the
// player gave before that move, each at the point of the game's output
// where it was given, so that the text screen, the board, the seed file and
// every later draw are those of a game in which the move was never played.
// `game`: what the page keeps of a run (see games.js): its pieces dropped,
// the keys given, the column questions asked. The keys to give the game
// again, each with the length of output before which it came, or null
// when there is no move of the player's to take back.
export function keysBefore(game) {
  let last = -1;
  game.drops.forEach((drop, i) => { if (drop.side === 'human') last = i; });
  if (last < 0) return null;
  // The first time that move was asked for: a full column refused on the
  // way goes with the move taken back.
  const asked = game.columnAsks.find((ask) => ask.drops === last);
  return asked === undefined ? null : game.keys.slice(0, asked.keys);
}


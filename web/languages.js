// The languages the page offers, in the order of their toggles, the first
// the default: the build writes them here from the game's own table of
// languages (game/dialogue.cpp), each {code, toggle}.
const ROWS = '@LANGUAGES@';

// `args`: the options that run the game in it (none for the default).
export const LANGUAGES = ROWS.map((row, i) => ({ ...row, args: i === 0 ? [] : [`--lang=${row.code}`] }));

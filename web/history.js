// The games kept beside the seed file: the last 100 record lines, one a
// line as a record file holds them, and the count of games won, lost and
// drawn at each level, shown in a small table. Storage that is blocked or
// holds something this page did not write is taken as empty: the games are
// not kept, and the game plays on.
import { RESULTS, parse } from './record.js';
import { keep as keepText, kept } from './storage.js';

export const RECORDS_KEY = 'vintorla.records';
export const TALLY_KEY = 'vintorla.tally';
const KEPT = 100;
// Levels from 5 up play as 4: they count as 4.
const LEVELS = [1, 2, 3, 4];
const playedLevel = (level) => Math.min(level, 4);

export function records() {
  const text = kept(RECORDS_KEY);
  if (text === null) return [];
  return text.split('\n').filter((line) => line !== '' && !parse(line).error);
}

// {level: {human, computer, draw}}, each count a whole number.
export function tally() {
  const counts = {};
  for (const level of LEVELS) counts[level] = { human: 0, computer: 0, draw: 0 };
  let stored = null;
  try { stored = JSON.parse(kept(TALLY_KEY)); } catch (e) { /* damaged: counted afresh */ }
  if (stored === null || typeof stored !== 'object') return counts;
  for (const level of LEVELS) {
    for (const result of RESULTS) {
      const count = stored[level] && stored[level][result];
      if (Number.isSafeInteger(count) && count >= 0) counts[level][result] = count;
    }
  }
  return counts;
}

// A finished game's record and line (refused by the browser: not kept).
export function keep(record, line) {
  const lines = records();
  lines.push(line);
  keepText(RECORDS_KEY, `${lines.slice(-KEPT).join('\n')}\n`);
  const counts = tally();
  counts[playedLevel(record.level)][record.result] += 1;
  keepText(TALLY_KEY, JSON.stringify(counts));
}

// The table of counts in `table` (its head is in the page).
export function show(table, words) {
  const counts = tally();
  const body = table.tBodies[0];
  body.textContent = '';
  for (const level of LEVELS) {
    const row = body.insertRow();
    const head = document.createElement('th');
    head.scope = 'row';
    head.textContent = words.levelName(level);
    row.appendChild(head);
    for (const result of RESULTS) row.insertCell().textContent = String(counts[level][result]);
  }
}

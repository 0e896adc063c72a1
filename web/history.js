// The games kept beside the seed file: the last 100 record lines, one a
// line as a record file holds them, and the count of games won, lost and
// drawn at each level, shown in a small table with the last games under it.
// Storage that holds something this page did not write is taken as empty.
// Once the browser refuses to keep them (storage blocked, the quota full),
// the games and counts live in memory for the rest of the visit, and the
// page says they will not be kept.
import { RESULTS, parse, readerOpen } from './record.js';
import { keep as keepText, kept } from './storage.js';

export const RECORDS_KEY = 'vintorla.records';
export const TALLY_KEY = 'vintorla.tally';
// The record lines of the kept games that were played on from a shared
// game, so that the list can say so.
export const CONTINUED_KEY = 'vintorla.continued';
const KEPT = 100;
// The last games listed under the table.
const LISTED = 5;
// Levels from 5 up play as 4: they count as 4.
const LEVELS = [1, 2, 3, 4];
const playedLevel = (level) => Math.min(level, 4);

// {lines, counts, continued} once storage has refused them; null while it
// keeps them.
let memory = null;

const linesIn = (text) => (text === null ? [] : text.split('\n').filter((line) => line !== '' && !parse(line).error));

export function records() {
  return memory !== null ? memory.lines.slice() : linesIn(kept(RECORDS_KEY));
}

function continued() {
  return memory !== null ? memory.continued.slice() : linesIn(kept(CONTINUED_KEY));
}

// {level: {human, computer, draw}}, each count a whole number.
export function tally() {
  const counts = {};
  for (const level of LEVELS) counts[level] = { human: 0, computer: 0, draw: 0 };
  if (memory !== null) {
    for (const level of LEVELS) Object.assign(counts[level], memory.counts[level]);
    return counts;
  }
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

// True while the games are kept in storage.
export const inStorage = () => memory === null;

function store(lines, counts, shared) {
  const text = (each) => `${each.join('\n')}\n`;
  if (memory === null && keepText(RECORDS_KEY, text(lines)) && keepText(TALLY_KEY, JSON.stringify(counts)) &&
      keepText(CONTINUED_KEY, text(shared))) return;
  memory = { lines, counts, continued: shared };
  document.getElementById('records-kept-note').hidden = false;
}

// A finished game's record and line; `fromShared`: played on from a shared
// game.
export function keep(record, line, fromShared = false) {
  const lines = records();
  lines.push(line);
  const last = lines.slice(-KEPT);
  const counts = tally();
  counts[playedLevel(record.level)][record.result] += 1;
  const shared = continued().filter((each) => last.includes(each));
  if (fromShared) shared.push(line);
  store(last, counts, shared);
}

// A finished game taken back (undone): its line and its count go.
export function takeBack(record, line) {
  const lines = records();
  const at = lines.lastIndexOf(line);
  if (at >= 0) lines.splice(at, 1);
  const counts = tally();
  const level = playedLevel(record.level);
  counts[level][record.result] = Math.max(0, counts[level][record.result] - 1);
  const shared = continued();
  const sharedAt = shared.lastIndexOf(line);
  if (sharedAt >= 0) shared.splice(sharedAt, 1);
  store(lines, counts, shared);
}

// The table of counts in `table` (its head is in the page), and the last
// games, the latest first, in `list`.
export function show(table, list, words) {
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
  // The lines are read by the record's reader, once it is open.
  readerOpen.then(() => {
    const shared = continued();
    list.replaceChildren(...records().slice(-LISTED).reverse().map((line) => {
      const { record } = parse(line);
      const item = document.createElement('li');
      item.textContent = words.keptGame(playedLevel(record.level), record.result, shared.includes(line));
      return item;
    }));
  }, () => {});
}

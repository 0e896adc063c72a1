// The games kept beside the seed file: the last 100 record lines, one a
// line as a record file holds them, and the count of games won, lost and
// drawn at each level, shown in a small table. Storage that is blocked or
// holds something this page did not write is taken as empty: the games are
// not kept, and the game plays on.
'use strict';

self.vintorlaPage = self.vintorlaPage || {};
self.vintorlaPage.history = (() => {
  const RECORDS_KEY = 'vintorla.records';
  const TALLY_KEY = 'vintorla.tally';
  const KEPT = 100;
  // Levels from 5 up play as 4: they count as 4.
  const LEVELS = [1, 2, 3, 4];
  const playedLevel = (level) => Math.min(level, 4);

  function read(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }

  function store(key, text) {
    try { window.localStorage.setItem(key, text); } catch (e) { /* not kept */ }
  }

  function records() {
    const text = read(RECORDS_KEY);
    if (text === null) return [];
    const parse = self.vintorlaPage.record.parse;
    return text.split('\n').filter((line) => line !== '' && !parse(line).error);
  }

  // {level: {human, computer, draw}}, each count a whole number.
  function tally() {
    const counts = {};
    for (const level of LEVELS) counts[level] = { human: 0, computer: 0, draw: 0 };
    let stored = null;
    try { stored = JSON.parse(read(TALLY_KEY)); } catch (e) { /* damaged: counted afresh */ }
    if (stored === null || typeof stored !== 'object') return counts;
    for (const level of LEVELS) {
      for (const result of self.vintorlaPage.record.RESULTS) {
        const count = stored[level] && stored[level][result];
        if (Number.isSafeInteger(count) && count >= 0) counts[level][result] = count;
      }
    }
    return counts;
  }

  // A finished game's record and line.
  function keep(record, line) {
    const kept = records();
    kept.push(line);
    store(RECORDS_KEY, `${kept.slice(-KEPT).join('\n')}\n`);
    const counts = tally();
    counts[playedLevel(record.level)][record.result] += 1;
    store(TALLY_KEY, JSON.stringify(counts));
  }

  // The table of counts in `table` (its head is in the page).
  function show(table, words) {
    const counts = tally();
    const body = table.tBodies[0];
    body.textContent = '';
    for (const level of LEVELS) {
      const row = body.insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = words.levelName(level);
      row.appendChild(head);
      for (const result of ['human', 'computer', 'draw']) row.insertCell().textContent = String(counts[level][result]);
    }
  }

  return { records, tally, keep, show, RECORDS_KEY, TALLY_KEY };
})();

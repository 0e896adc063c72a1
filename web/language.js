// The page's language: the player's choice, kept for the next visit, its
// toggles, and the page's words put in its elements. The game itself runs
// in it with the options the list of languages gives.
import { LANGUAGES } from './languages.js';
import { wordsIn } from './words.js';
import { keep as keepText, kept } from './storage.js';

const KEY = 'vintorla.lang';

const rowOf = (code) => LANGUAGES.find((each) => each.code === code);

// The language kept, else the default (a kept code the page no longer
// offers included).
export function stored() {
  const code = kept(KEY);
  return rowOf(code) ? code : LANGUAGES[0].code;
}

export function keep(code) {
  keepText(KEY, code);  // refused: kept for this page only
}

// One toggle per language in `group`; choose(code) is called on a press.
export function makeToggles(group, choose) {
  return LANGUAGES.map((each) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'small';
    button.lang = each.code;
    button.dataset.lang = each.code;
    button.textContent = each.toggle;
    button.addEventListener('click', () => choose(each.code));
    group.appendChild(button);
    return button;
  });
}

// On a touch screen the page says "tap" where a keyboard's page says
// "press Enter": the language's touch words over its own.
function fitted(words, touch) {
  return touch ? { ...words, ...words.touch, texts: { ...words.texts, ...words.touch.texts } } : words;
}

// The document in `code`: its lang, the texts and labels marked for it,
// and which toggle is pressed; `touch`: the words for a touch screen.
export function show(code, { touch = false } = {}) {
  const words = fitted(wordsIn(code), touch);
  document.documentElement.lang = code;
  for (const element of document.querySelectorAll('[data-words]')) {
    element.textContent = words.texts[element.dataset.words];
  }
  for (const element of document.querySelectorAll('[data-words-label]')) {
    element.setAttribute('aria-label', words.labels[element.dataset.wordsLabel]);
  }
  for (const button of document.querySelectorAll('#language button')) {
    button.setAttribute('aria-pressed', String(button.dataset.lang === code));
  }
  return words;
}

// The game's options for `code`; a language the page does not offer is an
// error, never the default's game.
export function argsFor(code) {
  const row = rowOf(code);
  if (!row) throw new Error(`the page offers no language '${code}'`);
  return row.args;
}

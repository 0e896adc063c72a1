// The page's language: the player's choice, kept in localStorage for the
// next visit, its toggles, and the page's words put in its elements. The
// game itself runs in it with the options the list of languages gives.
'use strict';

self.vintorlaPage = self.vintorlaPage || {};
self.vintorlaPage.language = (() => {
  const KEY = 'vintorla.lang';
  const { languages, words: WORDS } = self.vintorlaPage;
  const known = (code) => languages.some((each) => each.code === code);

  function stored() {
    try {
      const code = window.localStorage.getItem(KEY);
      if (known(code)) return code;
    } catch (e) { /* no storage: the default */ }
    return languages[0].code;
  }

  function keep(code) {
    try {
      window.localStorage.setItem(KEY, code);
    } catch (e) { /* kept for this page only */ }
  }

  // One toggle per language in `group`; choose(code) is called on a press.
  function makeToggles(group, choose) {
    return languages.map((each) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.lang = each.code;
      button.dataset.lang = each.code;
      button.textContent = each.toggle;
      button.addEventListener('click', () => choose(each.code));
      group.appendChild(button);
      return button;
    });
  }

  // The document in `code`: its lang, the texts and labels marked for it,
  // and which toggle is pressed.
  function show(code) {
    const words = WORDS[code];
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

  const argsFor = (code) => languages.find((each) => each.code === code).args;

  return { stored, keep, makeToggles, show, argsFor };
})();

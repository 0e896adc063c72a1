// The page's side of the worker that keeps the site for offline play (sw.js,
// made by the build). Where the browser refuses the worker (storage
// blocked), the page says that there is no offline play. When a new version
// of the site has been fetched and waits, the page says so and offers a
// reload: it never reloads by itself, and in the middle of a game the reload
// asks first, as any reload does then.
'use strict';

(() => {
  // The page's language is the document's; the words follow it.
  const WORDS = {
    ca: {
      offline: 'En aquest navegador no es pot jugar sense xarxa.',
      update: 'Hi ha una versió nova.',
      reload: 'Torna a carregar',
    },
    en: {
      offline: 'Offline play is not available in this browser.',
      update: 'A new version is ready.',
      reload: 'Reload',
    },
  };

  // Opened as a file, no worker: the page says how to open it.
  if (location.protocol === 'file:') return;

  // The notes are live regions from the start, so that their words are
  // read out when they come; empty, they take no room.
  function note(id) {
    const element = document.createElement('p');
    element.id = id;
    element.setAttribute('role', 'status');
    return element;
  }
  const offlineNote = note('offline-note');
  const updateNote = note('update-note');
  const reloadButton = document.createElement('button');
  reloadButton.type = 'button';
  document.getElementById('storage-note').after(offlineNote);
  (document.getElementById('play') || document.querySelector('main')).prepend(updateNote);

  let offline = false;
  let updated = null;  // the registration whose new worker waits

  function show() {
    const words = WORDS[document.documentElement.lang] || WORDS.ca;
    offlineNote.textContent = offline ? words.offline : '';
    reloadButton.textContent = words.reload;
    if (updated === null) updateNote.replaceChildren();
    else updateNote.replaceChildren(`${words.update} `, reloadButton);
  }
  new MutationObserver(show).observe(document.documentElement, { attributes: true, attributeFilter: ['lang'] });

  if (!('serviceWorker' in navigator)) {
    offline = true;
    show();
    return;
  }
  const workers = navigator.serviceWorker;

  // The new worker takes over when asked (the build's worker waits for
  // that), then the page loads again from it.
  let reloadAsked = false;
  workers.addEventListener('controllerchange', () => {
    if (reloadAsked) location.reload();
  });
  reloadButton.addEventListener('click', () => {
    reloadAsked = true;
    if (updated.waiting) updated.waiting.postMessage({ type: 'SKIP_WAITING' });
    else location.reload();  // taken over already: another page asked, or a reload was refused
  });

  // A worker installed while another controls the page is a new version.
  function watch(registration, worker) {
    if (!worker) return;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && workers.controller) {
        updated = registration;
        show();
      }
    });
  }

  window.addEventListener('load', () => {
    workers.register('sw.js').then((registration) => {
      if (registration.waiting && workers.controller) {
        updated = registration;
        show();
      }
      watch(registration, registration.installing);
      registration.addEventListener('updatefound', () => watch(registration, registration.installing));
    }, () => {
      offline = true;
      show();
    });
  });
})();

// The page's side of the worker that keeps the site for offline play (sw.js,
// made by the build). Where the browser refuses the worker (storage
// blocked), the page says that there is no offline play. When a new version
// of the site has been fetched and waits, the page says so and offers a
// reload: it never reloads by itself, and in the middle of a game the reload
// asks first, as any reload does then.
import { wordsIn } from './words.js';

// The notes are live regions from the start, so that their words are read
// out when they come; empty, they take no room.
function note(id) {
  const element = document.createElement('p');
  element.id = id;
  element.setAttribute('role', 'status');
  return element;
}

// The notes, in the document's language (the words follow it).
function createNotes() {
  const offlineNote = note('offline-note');
  const updateNote = note('update-note');
  const reloadButton = document.createElement('button');
  reloadButton.type = 'button';
  reloadButton.className = 'small';
  document.getElementById('storage-note').after(offlineNote);
  (document.getElementById('play') || document.querySelector('main')).prepend(updateNote);
  const notes = {
    offline: false,
    updated: null,  // the registration whose new worker waits
    reloadButton,
    show() {
      const words = wordsIn(document.documentElement.lang);
      offlineNote.textContent = notes.offline ? words.offline : '';
      reloadButton.textContent = words.reload;
      if (notes.updated === null) updateNote.replaceChildren();
      else updateNote.replaceChildren(`${words.update} `, reloadButton);
    },
  };
  new MutationObserver(notes.show).observe(document.documentElement, { attributes: true, attributeFilter: ['lang'] });
  return notes;
}

function watchForUpdates(notes, workers) {
  const updated = (registration) => {
    notes.updated = registration;
    notes.show();
  };
  // The new worker takes over when asked (the build's worker waits for
  // that), then the page loads again from it.
  let reloadAsked = false;
  workers.addEventListener('controllerchange', () => {
    if (reloadAsked) location.reload();
  });
  notes.reloadButton.addEventListener('click', () => {
    reloadAsked = true;
    if (notes.updated.waiting) notes.updated.waiting.postMessage({ type: 'SKIP_WAITING' });
    else location.reload();  // taken over already: another page asked, or a reload was refused
  });

  // A worker installed while another controls the page is a new version.
  function watch(registration, worker) {
    if (!worker) return;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && workers.controller) updated(registration);
    });
  }

  // Once the page has loaded and the game's WebAssembly is in (or failed):
  // the worker's copies of the site take none of the line from the game's
  // first download.
  const register = () => {
    workers.register('sw.js').then((registration) => {
      if (registration.waiting && workers.controller) updated(registration);
      watch(registration, registration.installing);
      registration.addEventListener('updatefound', () => watch(registration, registration.installing));
    }, () => {
      notes.offline = true;
      notes.show();
    });
  };
  window.addEventListener('load', () => Promise.resolve(globalThis.vintorlaCompiled).then(register, register));
}

// Opened as a file, no worker: the page says how to open it.
if (location.protocol !== 'file:') {
  const notes = createNotes();
  if ('serviceWorker' in navigator) {
    watchForUpdates(notes, navigator.serviceWorker);
  } else {
    notes.offline = true;
    notes.show();
  }
}

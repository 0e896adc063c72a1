// The page's one door to localStorage (and to sessionStorage, for what
// lasts only as long as the page's tab). A browser may refuse any use of it
// (storage blocked, the quota full): each call says so by its answer and
// never throws, and the caller decides what a refusal means.

// The text kept under `key`: {value} (null when nothing is kept), or null
// when the browser refuses.
export function readKept(key) {
  try {
    return { value: window.localStorage.getItem(key) };
  } catch (e) {
    return null;
  }
}

// The text kept under `key`, or null when there is none or none can be read.
export function kept(key) {
  const read = readKept(key);
  return read === null ? null : read.value;
}

// False when the browser refuses.
export function keep(key, text) {
  try {
    window.localStorage.setItem(key, text);
    return true;
  } catch (e) {
    return false;
  }
}

export function forget(key) {
  try {
    window.localStorage.removeItem(key);
    return true;
  } catch (e) {
    return false;
  }
}

// The text kept under `key` for this tab only (it lasts across the tab's
// reloads), or null; false when the browser refuses to keep it.
export function keptForTab(key) {
  try {
    return window.sessionStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

export function keepForTab(key, text) {
  try {
    window.sessionStorage.setItem(key, text);
    return true;
  } catch (e) {
    return false;
  }
}

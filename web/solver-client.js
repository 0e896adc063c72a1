// The page's side of the exact solver's worker (solver.js, made from
// solver-worker.js and solver_main.cpp): started the first time the player
// asks for the perfect advice or a review, never on the first visit. One
// job at a time: a new one stops the worker on any job still running (its
// answer would come too late to matter) and starts it again.
let worker = null;
let running = null;  // {id, handlers, resolve, reject}
let nextId = 1;

function stop() {
  if (worker !== null) worker.terminate();
  worker = null;
  if (running !== null) running.reject(new Error('stopped'));
  running = null;
}

function started() {
  if (worker !== null) return worker;
  worker = new Worker('solver.js');
  worker.onmessage = ({ data }) => {
    if (running === null || data.id !== running.id) return;
    const job = running;
    if (data.type === 'done') {
      running = null;
      job.resolve(job.answer);
    } else if (data.type === 'error') {
      running = null;
      job.reject(new Error(data.message));
    } else {
      if (data.type === 'hint') job.answer = data;
      const handler = job.handlers[data.type];
      if (handler) handler(data);
    }
  };
  // Not fetched (offline before its first use) or not compiled.
  worker.onerror = (event) => {
    event.preventDefault();
    const job = running;
    running = null;
    worker.terminate();
    worker = null;
    if (job !== null) job.reject(new Error('the solver did not start'));
  };
  return worker;
}

function run(message, handlers) {
  if (running !== null) stop();
  const id = nextId++;
  return new Promise((resolve, reject) => {
    running = { id, handlers, resolve, reject, answer: null };
    started().postMessage({ id, ...message });
  });
}

// The perfect hint for the position the columns `moves` ("4453") lead to:
// {column, score, bytes (--hint=best's words in code page 437)}.
// `handlers.progress({done, total})` as the search goes on.
export const hint = (moves, lang, handlers = {}) => run({ type: 'hint', moves, lang }, handlers);

// The review of a record line: `handlers.move({move, scores})` for each
// move (0-based) as it is scored, `handlers.text({bytes})` for the lines of
// --analyse as they come, `handlers.progress`.
export const review = (line, lang, handlers = {}) => run({ type: 'review', line, lang }, handlers);

// Whatever runs stops.
export const cancel = stop;

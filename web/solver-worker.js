// The solver's worker (put before the compiled solver, solver_main.cpp, in
// one script): takes one job at a time from the page, {id, type: 'hint',
// moves, lang} or {id, type: 'review', line, lang}, and posts back what the
// solver says as it goes, each message with the job's id, then
// {id, type: 'done'}. Jobs that come before the WebAssembly is ready wait.
const solverJobs = [];
let solverReady = false;
let solverJob = null;

function solverPost(message) {
  postMessage(Object.assign({ id: solverJob }, message));
}

function solverRun() {
  while (solverReady && solverJobs.length > 0) {
    const job = solverJobs.shift();
    solverJob = job.id;
    if (job.type === 'hint') ccall('vintorlaPerfectHint', null, ['string', 'string'], [job.moves, job.lang]);
    else if (job.type === 'review') ccall('vintorlaReview', null, ['string', 'string'], [job.line, job.lang]);
    solverPost({ type: 'done' });
  }
}

Module.onRuntimeInitialized = () => {
  solverReady = true;
  solverRun();
};

self.onmessage = (event) => {
  solverJobs.push(event.data);
  solverRun();
};

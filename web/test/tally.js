// The run of a test file's tests: each body gives its faults (none: it
// passed); a line per test, the faults under it, and the closing
// "N passed, N failed". Shared by the server and offline tests.
'use strict';

// Runs `tests` ({name, body}) in order, each as run(body) (a wrapper may set
// things up around it), then ends the process: status 1 if any failed.
async function runAndExit(what, tests, run, cleanUp) {
  let passed = 0;
  let failed = 0;
  try {
    for (const t of tests) {
      let faults;
      try {
        faults = await run(t.body);
      } catch (error) {
        faults = [String(error && error.stack || error)];
      }
      if (faults.length === 0) {
        ++passed;
        console.log(`PASS ${t.name}`);
      } else {
        ++failed;
        console.log(`FAIL ${t.name}`);
        for (const fault of faults) console.log(`     ${fault}`);
      }
    }
  } catch (error) {
    console.log(`${what} could not run: ${error && error.stack || error}`);
    ++failed;
  } finally {
    await cleanUp();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

// For a failure before any test could start.
function couldNotRun(what, error) {
  console.log(`${what} could not run: ${error && error.stack || error}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
}

module.exports = { couldNotRun, runAndExit };

// The control of the whole run: start-up dialogue and the turn loop.
#pragma once

namespace vintorla {

struct Run;

// Plays exactly one game on the run's state and returns. A failure report
// (run.console.reported) also ends it.
void runGame(Run& run);

}  // namespace vintorla

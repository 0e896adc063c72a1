// One invocation of the program once its options are read: a game, with its
// record appended when --record asks, or a recorded game replayed.
#pragma once

#include <iosfwd>

#include "console/seed_channel.h"
#include "game/options.h"
#include "game/recorder.h"
#include "game/run.h"
#include "solver/solver.h"

namespace vintorla {

// Everything an invocation keeps, created once by main (or by a test).
struct Program {
    Run run;
    GameRecorder recorder;      // hears the game for --record and --replay
    RecordFile recordFile;
    SeedWatch seedWatch;        // the seed file as a recorded game leaves it
    GameRecord replayed;        // the record --replay plays
    MemoryFile replayedSeed;    // its seed file
};

// The one solver of the program, its opening book loaded at the first call:
// here, so that only a program that solves holds its room.
Solver& programSolver();

// --hint=best's column for the side in the game's position, with that
// solver, and its score.
Column perfectHint(const Position& position, Side side, int& score);

// Plays as the settings ask: the game reads `input` (a replay types its own
// lines) and writes `output`; a record or replay that goes wrong says so
// in one line on `errors`. The exit status: the game's own (0, or 1 after
// a failure report); 2 when the record file cannot be opened or is the
// seed file, the seed file cannot be recorded, or the replayed record
// cannot be had, each before the game starts and creating no file; 1 when
// the record cannot be written, when the seed file changed during the game
// (no record is then written: it would not replay), or when the replay
// parts from its record.
int runRequested(Program& program, const RunSettings& settings, std::istream& input, std::ostream& output,
                 std::ostream& errors);

}  // namespace vintorla

// Everything one run of the program keeps, created once by main (or by a
// test that wants a fresh run).
#pragma once

#include <iosfwd>

#include "console/console.h"
#include "console/seed_channel.h"
#include "game/events.h"
#include "game/game_state.h"
#include "game/options.h"
#include "game/random_column.h"
#include "opponent/side_state.h"

// The console, the seed file's channel and the draw's variables come from
// DrawState.
struct Run : DrawState {
    RunSettings settings;
    GameState game;
    SideState computer;  // its random source is this run's seed file
    SideState human;     // the hint's: the same move for the human, whose random source never draws
    GameListener* listener = nullptr;  // told what happens; nobody in the terminal program
    // --hint=best's: the perfect column for the human and its score; none
    // otherwise, and then the solver is not part of the program at all.
    Column (*perfectHint)(const Position& position, int& score) = nullptr;
};

// A fresh run on these streams, played with these settings.
void startRun(Run& run, std::istream& input, std::ostream& output, const RunSettings& settings = {});

// The run's seed file as a side's random source.
RandomColumnSource randomColumnOf(Run& run);

// A random source that draws nothing: the column stays 0, and the run goes on.
RandomColumnSource noRandomColumn();

// Plays one game and ends the run: the channel closed, the last line ended.
// Returns the exit status: 0 for a normal end, 1 after a failure report.
int runProgram(Run& run);

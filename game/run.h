// Everything one run of the program keeps, created once by main (or by a
// test that wants a fresh run).
#pragma once

#include <iosfwd>

#include "console/console.h"
#include "console/seed_channel.h"
#include "board/game_state.h"
#include "game/events.h"
#include "game/options.h"
#include "game/random_column.h"
#include "opponent/search_memory.h"

struct Run {
    RunSettings settings;
    Console console;
    FileChannel channel;
    GameState game;
    RandomState random;
    SearchMemory searches;
    GameListener* listener = nullptr;  // told what happens; nobody in the terminal program
};

// A fresh run on these streams, played with these settings.
void startRun(Run& run, std::istream& input, std::ostream& output, const RunSettings& settings = {});

// Plays one game and ends the run: the channel closed, the last line ended.
// Returns the exit status: 0 for a normal end, 1 after a failure report.
int runProgram(Run& run);

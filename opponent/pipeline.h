// The computer's move: the searches in their fixed order, gated by the level.
#pragma once

#include <array>
#include <cstdint>

#include "board/game_state.h"

struct SearchMemory;

// The last step, when no search has chosen: a column drawn by whoever keeps
// the random sequence (the game, with its seed file). `draw(owner)` leaves a
// column with room in ChosenColumn; false when the run has ended with a
// failure report.
struct RandomColumnSource {
    bool (*draw)(void* owner);
    void* owner;
};

// Precondition: ChosenColumn is 0, DifficultyLevel at least 1 and the board
// not full. Leaves in ChosenColumn a column 1..7 with room. May set
// ComputerTurns to 4, add to the searches' memory and call the random
// column. False when the random column has ended the run.
bool chooseComputerMove(GameState& game, SearchMemory& memory, RandomColumnSource randomColumn);

// How many times each step, by its number, has run (passed its gates), for
// the tests that must reach every step of the move.
using StepRuns = std::array<std::int64_t, 16>;

// chooseComputerMove, counting the steps that run into `runs`.
bool chooseComputerMoveCounted(GameState& game, SearchMemory& memory, RandomColumnSource randomColumn,
                               StepRuns& runs);

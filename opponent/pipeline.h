// The computer's move: the searches in their fixed order, gated by the level.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "opponent/side_state.h"

// Precondition: `chosen` is 0, the side's level at least 1 and the board not full.
// Leaves in `chosen` a column 1..7 with room (0 only when the side's random
// source draws none). Rewrites the side's flags, may set its turns to 4, add
// to its memory and call its random source. False when the random column
// has ended the run.
bool chooseComputerMove(const Position& position, SideState& side, Column& chosen);

// How many times each step, by its number, has run (passed its gates), for
// the tests that must reach every step of the move.
using StepRuns = std::array<std::int64_t, 16>;

// chooseComputerMove, counting the steps that run into `runs`.
bool chooseComputerMoveCounted(const Position& position, SideState& side, Column& chosen, StepRuns& runs);

// chooseComputerMove, also giving the number of the step that wrote the
// choice last (the one whose column is played), 0 when none did.
bool chooseComputerMoveExplained(const Position& position, SideState& side, Column& chosen, int& choosingStep);

// The computer's move: the searches in their fixed order, gated by the level.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/board.h"
#include "opponent/side_state.h"

// For a side whose level is at least 1, on a board that is not full: a
// column 1..7 with room, or nothing when no step chooses one and the side's
// random source draws none (which the game's does only when it has ended
// the run). Rewrites the side's flags, may set its turns to 4, add to its
// memory and call its random source.
std::optional<Column> chooseComputerMove(const Position& position, SideState& side);

// How many times each step, by its number, has run (passed its gates), for
// the tests that must reach every step of the move.
using StepRuns = std::array<std::int64_t, 16>;

// chooseComputerMove, counting the steps that run into `runs`.
std::optional<Column> chooseComputerMoveCounted(const Position& position, SideState& side, StepRuns& runs);

// chooseComputerMove, also giving the number of the step that wrote the
// choice last (the one whose column is played), 0 when none did.
std::optional<Column> chooseComputerMoveExplained(const Position& position, SideState& side, int& choosingStep);

// The computer's move: the searches in their fixed order, gated by the level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "board/board.h"
#include "opponent/move_reason.h"
#include "opponent/side_state.h"

namespace vintorla {

// For a side whose level is at least 1, on a board that is not full: a
// column 1..7 with room, or nothing when no step chooses one and the side's
// random source draws none (which the game's does only when it has ended
// the run). Rewrites the side's flags, may set its turns to 4, add to its
// memory and call its random source.
std::optional<Column> chooseComputerMove(const Position& position, SideState& side);

// The steps of the move, in the order they run: defence first (what the
// human could do next, the computer takes first), then the attack, for the
// computer. None: no step chose.
enum class MoveStep {
    None,
    ColumnHazards,       // both flag arrays, against the human's replies; chooses nothing
    HumanFour,           // blocks the human's four
    HumanDoubleThreat,   // takes the human's double-threat square first
    OpeningRule,         // on top of the human's early middle move, once a game
    HumanStackedThreat,  // takes the human's stacked threat square first
    HumanForcingMove,    // takes the human's forcing move first
    OwnDoubleThreat,     // replaces any choice
    OwnFour,             // replaces any choice
    StackFill,           // toward the computer's own stacked threat
    OwnStackedThreat,
    OwnForcingMove,
    OwnLine,
    HumanLine,
    RandomColumn,        // the last resort
};
inline constexpr int MOVE_STEP_COUNT = static_cast<int>(MoveStep::RandomColumn) + 1;

// How many times each step has run (passed its gates), for the tests that
// must reach every step of the move.
using StepRuns = std::array<std::int64_t, MOVE_STEP_COUNT>;

inline std::int64_t& runsOf(StepRuns& runs, MoveStep step) { return runs[static_cast<std::size_t>(step)]; }

// chooseComputerMove, counting the steps that run into `runs`.
std::optional<Column> chooseComputerMoveCounted(const Position& position, SideState& side, StepRuns& runs);

// chooseComputerMove, also giving the step that wrote the choice last (the
// one whose column is played), None when none did.
std::optional<Column> chooseComputerMoveExplained(const Position& position, SideState& side, MoveStep& choosingStep);

// The reason --why gives for a move by the step that chose its column: its
// row's own; the random column's when no step chose.
Reason reasonOf(MoveStep choosingStep);

}  // namespace vintorla

// What --hint and --why tell the player: the computer's own move worked out
// for the human, and the reason of each move the computer makes.
#pragma once

#include "board/board.h"
#include "game/events.h"
#include "opponent/side_state.h"

// The column the computer would play in the side's place: its unchanged
// move (on the position with the sides exchanged for Side::Human), with the
// side's own state, whose random source must draw nothing
// (NO_RANDOM_COLUMN). 0 when no search chooses one: no column stands out.
// The board must not be full.
Column hintedColumn(const Position& position, Side side, SideState& state);

// The reason of a move by the number of the step that chose its column
// (chooseComputerMoveExplained); the random column's for any other number.
Reason reasonOfStep(int step);

// What --hint tells the player: the computer's own move worked out for the
// human. (The reason --why gives is the choosing step's own, in its row of
// the move's table.)
#pragma once

#include "board/board.h"
#include "opponent/side_state.h"

// The column the computer would play in the human's place: its unchanged
// move on the position with the sides exchanged, with the human's own
// state, whose random source must draw nothing (noRandomColumn). 0 when no
// search chooses one: no column stands out. Precondition: the board is not
// full.
Column hintedColumn(const Position& position, SideState& human);

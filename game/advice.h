// What --hint tells the player: the computer's own move worked out for the
// human. (The reason --why gives is the choosing step's own, in its row of
// the move's table.)
#pragma once

#include "board/board.h"
#include "opponent/side_state.h"

namespace vintorla {

// The column the computer would play in the side's place: its unchanged
// move (on the position with the sides exchanged for Side::Human), with the
// side's own state, whose random source must draw nothing
// (NO_RANDOM_COLUMN). 0 when no search chooses one: no column stands out.
// The board must not be full.
Column hintedColumn(const Position& position, Side side, SideState& state);

}  // namespace vintorla

// Two moves ahead: a move that forces a block and then allows a stacked threat.
#pragma once

#include <optional>

#include "board/board.h"

namespace vintorla {

struct SearchMemory;

// Tries each move m of the piece that threatens an immediate win w; after
// the other side blocks at w, asks the stacked threat search (record mode,
// so it may add to knownStackColumns) for a move k. Answers m, or k when m
// is flagged unsafe and k is not; none when no m gives an answer. The
// position and unsafe are only read.
std::optional<Column> findForcingStackMove(SearchMemory& memory, const Position& position, Side piece,
                                           const UnsafeColumns& unsafe);

}  // namespace vintorla

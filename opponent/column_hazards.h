// The hazard flags: which columns the computer should not fill.
#pragma once

#include "board/board.h"

namespace vintorla {

struct SearchMemory;

/*
 * For each column with room, one hypothetical drop, then the answering
 * side's double threat, stacked threat (check mode) and immediate win are
 * sought; the column is flagged when one of them answers that very column.
 *
 *   pass 1: drop the other side's piece, answer with `piece`  -> unsafe[c]
 *   pass 2: drop `piece`, answer with the other side's piece  -> reserved[c]
 *
 * The flags are rewritten in place while the searches read them, so later
 * columns see the values already written for earlier ones. A full column
 * keeps its old flags. The position is only read.
 */
void computeColumnHazards(SearchMemory& memory, const Position& position, Side piece, UnsafeColumns& unsafe,
                          ReservedColumns& reserved);

}  // namespace vintorla
